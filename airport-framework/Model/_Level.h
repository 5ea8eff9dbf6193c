#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Model/EntityOrdering.h"
#include "platform/store/ManagedProperties.h"

namespace palvexa {

class _Building;
class _Coordinate;

// One level (floor) of a building.
class _Level : public platform::ManagedEntity<_Level> {
public:
    static constexpr const char* entityName = "_Level";
    using ManagedEntity::ManagedEntity;

    platform::Attribute<std::int64_t> idLevel{*this, "idLevel"};
    platform::Attribute<std::int64_t> orbenaID{*this, "orbenaID"};  // the positioning kit's floor
    platform::Attribute<std::optional<std::string>> name{*this, "name"};
    platform::Attribute<bool> isDefault{*this, "isDefault"};
    platform::Attribute<std::optional<std::string>> kindOfLevel{*this, "kindOfLevel"};  // "A", "D" or "B"

    platform::ToOne<_Building> building{*this, "building"};
    platform::ToOne<_Coordinate> llbbox{*this, "llbbox"};
    platform::ToOne<_Coordinate> urbbox{*this, "urbbox"};

    // Copies one level object of the airport answer; does not save.
    void saveOrUpdateFromService(const nlohmann::json& level);
};

// Levels order by `idLevel` (the other comparisons: EntityOrdering.h).
inline bool operator<(const _Level& a, const _Level& b) { return a.idLevel() < b.idLevel(); }

}  // namespace palvexa
