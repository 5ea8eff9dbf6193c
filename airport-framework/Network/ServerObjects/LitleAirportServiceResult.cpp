/*
 * Decodes the body into buildings with their level maps and optional geofences, then reads the
 * airport code. Reading goes through the strict helpers, whose exceptions pass straight through,
 * so one bad building fails the whole result. A geofence is kept twice: as plain nested
 * coordinates and as the platform geometry read from them.
 */
#include "Network/ServerObjects/LitleAirportServiceResult.h"

#include "Network/ServerObjects/StrictJson.h"
#include "platform/map/NTGeoJSONGeometryReader.h"

namespace palvexa {
namespace {

// The element type is whatever leaf returns, so nesting calls builds nested vectors: numbers into
// a position, positions into a ring, rings into a polygon, and polygons into the four-level
// Coordinates.
template <typename Leaf>
auto listOf(const nlohmann::json& value, Leaf leaf) {
    std::vector<decltype(leaf(value))> out;
    for (const auto& item : strict::asArray(value, "coordinates")) out.push_back(leaf(item));
    return out;
}

BuildingLite::Geofence geofenceFrom(const nlohmann::json& json) {
    const auto& object = strict::asObject(json, "geofence");
    const auto position = [](const nlohmann::json& v) {
        return listOf(v, [](const auto& n) { return strict::asNumber(n, "coordinates"); });
    };
    const auto ring = [&](const nlohmann::json& v) { return listOf(v, position); };
    const auto polygon = [&](const nlohmann::json& v) { return listOf(v, ring); };
    BuildingLite::Geofence geofence{listOf(strict::member(object, "coordinates"), polygon),
                                    strict::string(object, "type"), nullptr};
    const nlohmann::json geometry{{"coordinates", geofence.coordinates}, {"type", geofence.type}};
    // The cast gives null when the reader returns another kind of geometry, so users of the
    // geofence must test the pointer; coordinates and type stay filled either way.
    geofence.geometry = std::dynamic_pointer_cast<platform::NTMultiPolygonGeometry>(
        platform::NTGeoJSONGeometryReader().readGeometry(geometry.dump()));
    return geofence;
}

BuildingLite buildingFrom(const nlohmann::json& json) {
    const auto& object = strict::asObject(json, "building");
    BuildingLite building{strict::string(object, "id"), strict::string(object, "orbena_id"), {}, std::nullopt};
    for (const auto& [floor, level] : strict::object(object, "levels").items()) {
        building.levels[floor] = strict::asString(level, "levels");
    }
    // A missing or null geofence leaves the building without one, but a present geofence that does
    // not read throws.
    if (const auto found = object.find("geofence"); found != object.end() && !found->is_null()) {
        building.geofence = geofenceFrom(*found);
    }
    return building;
}

}  // namespace

LitleAirportServiceResult LitleAirportServiceResult::decode(const std::string& body) {
    const auto json = strict::parse(body);
    const auto& object = strict::asObject(json, "mapping");
    LitleAirportServiceResult result;
    for (const auto& building : strict::array(object, "buildings")) result.buildings.push_back(buildingFrom(building));
    result.icao_code = strict::string(object, "icao_code");
    return result;
}

}  // namespace palvexa
