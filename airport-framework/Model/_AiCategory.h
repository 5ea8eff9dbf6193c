#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Network/ServerObjects/ServerCategory.h"
#include "platform/store/ManagedProperties.h"

namespace palvexa {

class _Subcategory;

// One category of the POI catalogue, shared by all airports.
class _AiCategory : public platform::ManagedEntity<_AiCategory> {
public:
    static constexpr const char* entityName = "_AiCategory";
    using ManagedEntity::ManagedEntity;

    platform::Attribute<std::int64_t> idCat{*this, "idCat"};
    platform::Attribute<std::optional<std::string>> name{*this, "name"};
    platform::Attribute<bool> featured{*this, "featured"};
    platform::Attribute<std::int64_t> featuredOrder{*this, "featuredOrder"};
    platform::Attribute<double> lastUpdate{*this, "lastUpdate"};  // seconds since 1970-01-01T00:00:00Z

    platform::ToMany<_Subcategory> subcategories{*this, "subcategories"};

    void addSubcategoriesObject(const std::shared_ptr<_Subcategory>& subcategory);

    // Copies the catalogue's category and inserts or updates its subcategories; does not save.
    void saveOrUpdateFromService(const ServerCategory& category);
};

}  // namespace palvexa
