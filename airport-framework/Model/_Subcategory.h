#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/ManagedProperties.h"

namespace palvexa {

class _AiCategory;
class _Poi;

// One subcategory of a category; its POIs may belong to several airports.
class _Subcategory : public platform::ManagedEntity<_Subcategory> {
public:
    static constexpr const char* entityName = "_Subcategory";
    using ManagedEntity::ManagedEntity;

    platform::Attribute<std::int64_t> idSubcat{*this, "idSubcat"};
    platform::Attribute<std::optional<std::string>> name{*this, "name"};

    platform::ToOne<_AiCategory> category{*this, "category"};
    platform::ToMany<_Poi> pois{*this, "pois"};

    void addPoisObject(const std::shared_ptr<_Poi>& poi);
};

}  // namespace palvexa
