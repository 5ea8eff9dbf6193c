#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/EntityOrdering.h"
#include "platform/store/ManagedProperties.h"

namespace palvexa {

class _Airport;
class _Coordinate;
class _Level;

// One building of an airport: a passenger terminal (category "TERMINAL") or another building.
class _Building : public platform::ManagedEntity<_Building> {
public:
    static constexpr const char* entityName = "_Building";
    using ManagedEntity::ManagedEntity;
    using Level = _Level;

    platform::Attribute<std::int64_t> idBuilding{*this, "idBuilding"};
    platform::Attribute<std::int64_t> orbenaID{*this, "orbenaID"};  // the positioning kit's building, -1 for none
    platform::Attribute<std::optional<std::string>> name{*this, "name"};
    platform::Attribute<std::optional<std::string>> shortName{*this, "shortName"};
    platform::Attribute<std::optional<std::string>> category{*this, "category"};
    platform::Attribute<std::optional<std::string>> color{*this, "color"};                  // "#RRGGBBAA"
    platform::Attribute<std::optional<std::string>> fontColor{*this, "fontColor"};          // "#RRGGBBAA"
    platform::Attribute<std::optional<std::string>> searchGroup{*this, "searchGroup"};      // ids joined by "|"
    platform::Attribute<std::optional<platform::Value::Data>> bounds{*this, "bounds"};      // GeoJSON MultiPolygon
    platform::Attribute<std::optional<platform::Value::Data>> geofence{*this, "geofence"};  // GeoJSON MultiPolygon
    platform::Attribute<std::int64_t> order{*this, "order"};
    platform::Attribute<std::int64_t> defaultLevel{*this, "defaultLevel"};
    platform::Attribute<std::int64_t> numberOfLevels{*this, "numberOfLevels"};
    platform::Attribute<std::optional<std::string>> groupID{*this, "groupID"};

    platform::ToOne<_Airport> airport{*this, "airport"};
    platform::ToMany<_Level> levels{*this, "levels"};
    platform::ToOne<_Coordinate> centroid{*this, "centroid"};
    platform::ToOne<_Coordinate> llbbox{*this, "llbbox"};
    platform::ToOne<_Coordinate> urbbox{*this, "urbbox"};

    void addLevelsObject(const std::shared_ptr<_Level>& level);

    // The building's level with that id, or none.
    std::shared_ptr<_Level> levelFrom(std::int64_t id) const;
    // The ids of the buildings searched together with this one, as `searchGroup` lists them
    // (parts that are not decimal integers are skipped).
    std::vector<std::int64_t> associatedBuilding() const;

    // Copies one building object of the airport answer and its levels; does not save.
    void saveOrUpdateFromService(const nlohmann::json& building);
    // One MultiPolygon geometry holding the polygons of every geometry of a GeoJSON collection, or an
    // empty object when the collection has none.
    static nlohmann::json geometryCollectionToMultiPolygon(const nlohmann::json& geoColl);

private:
    void updateCentroid(const nlohmann::json& centre, platform::ManagedObjectContext& context);
};

// Buildings order by `order` (the other comparisons: EntityOrdering.h).
inline bool operator<(const _Building& a, const _Building& b) { return a.order() < b.order(); }

}  // namespace palvexa
