/*
 * Converts a position to and from JSON, with the status carried as its number. Writing leaves
 * absent optional fields out, and reading takes a missing one as absent, so neither side needs a
 * placeholder. The local helpers cover the optional number and boolean; the remaining fields go
 * through the strict helpers.
 */
#include "Model/InLocation.h"

#include <string>

#include "Network/ServerObjects/StrictJson.h"

namespace palvexa {
namespace {

// A missing key and an explicit null both count as absent; any other value has to pass
// strict::asNumber.
std::optional<double> optionalNumber(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return strict::asNumber(*found, key);
}

std::optional<bool> optionalBoolean(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    // A number such as 1 is not taken as true: get<bool>() is reached just by a real JSON boolean.
    if (!found->is_boolean()) throw DecodingError(std::string(key) + " is not a boolean");
    return found->get<bool>();
}

}  // namespace

std::optional<InLocation::Status> InLocation::statusFromRaw(std::int64_t rawValue) {
    switch (rawValue) {
        case 0:
            return Status::outdoor;
        case 1:
            return Status::inside;
        case 2:
            return Status::indoor;
        default:
            return std::nullopt;
    }
}

nlohmann::json InLocation::toJson() const {
    nlohmann::json json{{"lon", lon}, {"lat", lat}, {"isIndoor", isIndoor}, {"status", static_cast<int>(status)}};
    if (buildingID) json["buildingID"] = *buildingID;
    if (floorLevel) json["floorLevel"] = *floorLevel;
    if (indoorLocHighQuality) json["indoorLocHighQuality"] = *indoorLocHighQuality;
    if (accurancy) json["accurancy"] = *accurancy;
    return json;
}

InLocation InLocation::fromJson(const nlohmann::json& json) {
    strict::asObject(json, "location");
    InLocation location;
    location.lon = strict::asNumber(strict::member(json, "lon"), "lon");
    location.lat = strict::asNumber(strict::member(json, "lat"), "lat");
    location.isIndoor = strict::boolean(json, "isIndoor");
    location.buildingID = strict::optionalInteger(json, "buildingID");
    location.floorLevel = strict::optionalInteger(json, "floorLevel");
    location.indoorLocHighQuality = optionalBoolean(json, "indoorLocHighQuality");
    location.accurancy = optionalNumber(json, "accurancy");
    // The number is checked before it becomes a Status, so 3 is refused instead of being cast to a
    // value without an enumerator.
    const auto status = statusFromRaw(strict::integer(json, "status"));
    if (!status) throw DecodingError("status is not 0, 1 or 2");
    location.status = *status;
    return location;
}

}  // namespace palvexa
