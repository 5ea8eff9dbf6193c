/*
 * Builds the record of one position and converts records to and from JSON. A new record takes its
 * place from a location and the rest of its state from the process clock, the user defaults and
 * the bundle. Lists travel as one object with a "data" array, and reading goes through the strict
 * accessors, so one bad record fails the whole list instead of being skipped.
 */
#include "Position/PositionPostObject.h"

#include <cmath>

#include "Network/ServerObjects/StrictJson.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/UserDefaults.h"

namespace palvexa {

PositionPostObject PositionPostObject::make(const InLocation& location, const std::string& icao, bool routingMode,
                                            bool routingModule) {
    PositionPostObject record;
    // Copied unchecked, unlike the precision below; hasFiniteCoordinate is the test for it.
    record.coordinate = {location.lon, location.lat};
    // A precision that is not a number would make the whole batch unreadable.
    const double accuracy = location.accurancy.value_or(0);
    record.coordinate_precision = std::isfinite(accuracy) ? accuracy : 0;
    record.airport_code = icao;
    // From here on an absent building and building 0 look the same, both "0"; the level behaves
    // likewise.
    record.building_id = std::to_string(location.buildingID.value_or(0));
    record.level = std::to_string(location.floorLevel.value_or(0));
    record.date = platform::dates::iso8601String(platform::clock().secondsSince1970());
    record.routing_mode = routingMode;
    record.routing_module = routingModule;
    record.pmr_enabled = platform::UserDefaults::standard().integer(kReducedMobilityKey) != 0;
    record.app_id = currentAppId();
    return record;
}

std::string PositionPostObject::currentAppId() {
    const std::string identifier = platform::Bundle::main().identifier();
    return identifier.empty() ? kNoAppId : identifier;
}

// JSON has no NaN or infinity: the library dumps them as null, which does not read back as a
// number.
bool PositionPostObject::hasFiniteCoordinate() const {
    return std::isfinite(coordinate[0]) && std::isfinite(coordinate[1]);
}

nlohmann::json PositionPostObject::toJson() const {
    return {{"coordinate", coordinate},
            {"coordinate_precision", coordinate_precision},
            {"airport_code", airport_code},
            {"building_id", building_id},
            {"level", level},
            {"date", date},
            {"routing_mode", routing_mode},
            {"routing_module", routing_module},
            {"pmr_enabled", pmr_enabled},
            {"app_id", app_id}};
}

PositionPostObject PositionPostObject::fromJson(const nlohmann::json& json) {
    strict::asObject(json, "position");
    PositionPostObject record;
    const auto& coordinate = strict::array(json, "coordinate");
    // Checked before the indexing below, which relies on both elements being there.
    if (coordinate.size() != 2) throw DecodingError("coordinate needs longitude and latitude");
    record.coordinate = {strict::asNumber(coordinate[0], "longitude"), strict::asNumber(coordinate[1], "latitude")};
    record.coordinate_precision =
        strict::asNumber(strict::member(json, "coordinate_precision"), "coordinate_precision");
    record.airport_code = strict::string(json, "airport_code");
    record.building_id = strict::string(json, "building_id");
    record.level = strict::string(json, "level");
    record.date = strict::string(json, "date");
    record.routing_mode = strict::boolean(json, "routing_mode");
    record.routing_module = strict::boolean(json, "routing_module");
    record.pmr_enabled = strict::boolean(json, "pmr_enabled");
    record.app_id = currentAppId();
    return record;
}

std::string positionListJson(const std::vector<PositionPostObject>& records) {
    // Made an array explicitly, as a default value is null: no records must give {"data":[]}, not
    // {"data":null}.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& record : records) list.push_back(record.toJson());
    return nlohmann::json{{"data", std::move(list)}}.dump();
}

std::vector<PositionPostObject> decodePositionList(const std::string& text) {
    const auto json = strict::parse(text);
    strict::asObject(json, "positions");
    // Local until the end, so a throw at the third record also discards the first two and the
    // caller gets all or nothing.
    std::vector<PositionPostObject> records;
    for (const auto& record : strict::array(json, "data")) records.push_back(PositionPostObject::fromJson(record));
    return records;
}

}  // namespace palvexa
