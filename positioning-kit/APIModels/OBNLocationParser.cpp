/*
 * Builds one JSON object per location and serializes it to bytes, either alone or as a batch split
 * into indoor and outdoor arrays. Both entry points go through createLocationDictionary, which
 * picks the indoor or outdoor keys by the position's isIndoor. The batch sorts by the same test,
 * so an object's keys fit the array it lands in. Nothing is kept between calls.
 */
#include "APIModels/OBNLocationParser.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {
const nlohmann::json kUnknown = -1;  // the body's value for an unknown number

// The shortest decimal form of a float, so 3.2f is written 3.2.
nlohmann::json floatNumber(float value) {
    // The JSON library writes a non-finite number as null, so it is replaced before it enters the
    // object.
    if (!std::isfinite(value)) return kUnknown;
    char buffer[32];
    // Widening 3.2f straight to double would give 3.2000000476837158; going through the shortest
    // text and back gives 3.2. One byte of the buffer is held back because to_chars writes no
    // terminator and strtod needs one.
    auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *written.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

nlohmann::json doubleNumber(double value) {
    if (!std::isfinite(value)) return kUnknown;
    return value;
}

// Millisecond times are written as whole numbers.
nlohmann::json timestampNumber(double value) {
    if (!std::isfinite(value)) return kUnknown;
    // Below 9e15, which is under 2^53, whole doubles are exact and fit int64_t. So 1700000000000.0
    // is written without a ".0", while a time with a fraction stays a floating-point number.
    if (value == std::trunc(value) && std::fabs(value) < 9e15) return static_cast<int64_t>(value);
    return value;
}

// The empty text and "-1" both count as no identifier.
bool isKnownIdentifier(const std::string& identifier) { return !identifier.empty() && identifier != "-1"; }

std::vector<uint8_t> bytesOf(const nlohmann::json& json) {
    std::string text = json.dump(2);
    return {text.begin(), text.end()};
}
}  // namespace

nlohmann::json OBNLocationParser::createLocationDictionary(const OBNLocation& location,
                                                           const std::optional<std::string>& sessionId) {
    const auto& position = location.position;
    nlohmann::json object;
    object["timestamp"] = timestampNumber(location.timestamp);
    object["device_id"] = location.deviceId.value_or("-1");
    object["lat"] = position ? doubleNumber(position->coordinate().latitude) : kUnknown;
    object["lng"] = position ? doubleNumber(position->coordinate().longitude) : kUnknown;
    object["accuracy"] = floatNumber(location.accuracy);
    object["timestamp_session"] = sessionId.value_or("-1");

    // A location without a position takes the outdoor branch, with lat and lng already set to -1.
    if (position && position->isIndoor()) {
        object["building_id"] = isKnownIdentifier(position->buildingIdentifier) ? position->buildingIdentifier : "-1";
        const auto& cartesian = position->cartesianCoordinate;
        object["x"] = cartesian ? doubleNumber(cartesian->x) : kUnknown;
        object["y"] = cartesian ? doubleNumber(cartesian->y) : kUnknown;
        object["level_id"] = position->floorIdentifier.empty() ? "-1" : position->floorIdentifier;
        object["yaw"] = location.cartesianBearing ? floatNumber(location.cartesianBearing->degrees()) : kUnknown;
    } else {
        // Outdoors the building goes into a one-element array and the key is left out when it is
        // unknown, whereas the indoor branch writes "-1".
        if (position && isKnownIdentifier(position->buildingIdentifier))
            object["building_ids"] = nlohmann::json::array({position->buildingIdentifier});
        object["snr"] = 0;
        // Outdoor yaw comes from the bearing, indoor yaw from cartesianBearing; both are in
        // degrees.
        object["yaw"] = location.bearing ? floatNumber(location.bearing->degrees()) : kUnknown;
    }
    return object;
}

std::vector<uint8_t> OBNLocationParser::parseRealtimeLocationToJson(const OBNLocation& location,
                                                                    const std::optional<std::string>& sessionId) {
    return bytesOf(createLocationDictionary(location, sessionId));
}

std::vector<uint8_t> OBNLocationParser::parseRealtimeLocationsToJson(
    const std::vector<std::shared_ptr<OBNLocation>>& locations, const std::optional<std::string>& sessionId) {
    nlohmann::json indoor = nlohmann::json::array();
    nlohmann::json outdoor = nlohmann::json::array();
    for (const auto& location : locations) {
        if (!location) continue;
        // This must stay the same test as in createLocationDictionary, or objects would land in
        // the array of the other kind.
        bool isIndoor = location->position && location->position->isIndoor();
        (isIndoor ? indoor : outdoor).push_back(createLocationDictionary(*location, sessionId));
    }
    // Starting from an explicit object makes an empty batch serialize as {}; a default-constructed
    // value would give null.
    nlohmann::json body = nlohmann::json::object();
    if (!indoor.empty()) body["indoor_position"] = std::move(indoor);
    if (!outdoor.empty()) body["outdoor_position"] = std::move(outdoor);
    return bytesOf(body);
}
