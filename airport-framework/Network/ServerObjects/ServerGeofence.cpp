/*
 * Decodes geofence features into flat records and can print them as one line. For each feature,
 * the properties fill the plain fields, the rule list yields the frequency, and the time period
 * yields optional start and end bounds. The outline is checked level by level and stored as the
 * bytes of a newly written GeoJSON text. An error in any feature leaves decode as an exception, so
 * no partial answer comes out.
 */
#include "Network/ServerObjects/ServerGeofence.h"

namespace palvexa {

namespace {

// Start and end of a "date" or "time" list: one entry is only an end, two or more a start and end.
std::pair<std::optional<std::string>, std::optional<std::string>> bounds(const nlohmann::json& period,
                                                                         const char* key) {
    // The key must exist, though null or an empty list gives no bounds. ["08:00", "20:00"] gives
    // both, ["20:00"] only the end, and entries past the second are checked as strings but not
    // used.
    const auto& list = strict::member(period, key);
    if (list.is_null()) return {};
    std::vector<std::string> texts;
    for (const auto& text : strict::asArray(list, key)) texts.push_back(strict::asString(text, key));
    if (texts.empty()) return {};
    if (texts.size() == 1) return {std::nullopt, texts[0]};
    return {texts[0], texts[1]};
}

// Exactly four levels of arrays with numbers innermost, numbers as 64-bit floating point.
nlohmann::json multipolygonCoordinates(const nlohmann::json& value, int depth = 4) {
    // Depth counts the array levels still to open: 4 at the multipolygon, 3 at a polygon, 2 at a
    // ring, 1 at a position, 0 at a number. A number found too early or an array found too deep
    // throws. Empty arrays pass at each level.
    if (depth == 0) return strict::asNumber(value, "coordinates");
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : strict::asArray(value, "coordinates"))
        out.push_back(multipolygonCoordinates(item, depth - 1));
    return out;
}

}  // namespace

ServerGeofence::GeofenceFromServer ServerGeofence::GeofenceFromServer::fromJson(const nlohmann::json& json) {
    const auto& feature = strict::asObject(json, "geofence");
    const auto& properties = strict::object(feature, "properties");
    GeofenceFromServer geofence;
    geofence.id = strict::integer(properties, "id");
    geofence.name = strict::string(properties, "name");
    geofence.building = strict::integer(properties, "building");
    geofence.level = strict::integer(properties, "level");
    geofence.poi_id = strict::nullableString(properties, "poi_id");
    geofence.message = strict::nullableString(properties, "message");
    std::vector<std::string> ruleValues;
    for (const auto& element : strict::array(properties, "rules")) {
        const auto& rule = strict::asObject(element, "rule");
        // The value is dropped; the call is there for its check, as a rule without a string id
        // throws.
        strict::string(rule, "id");
        ruleValues.push_back(strict::string(rule, "value"));
    }
    if (ruleValues.empty()) throw GeoServerError(GeoServerError::Case::frecuency);
    // The first rule decides the frequency, yet the later ones have still been read and can fail
    // the feature.
    geofence.frequency = ruleValues.front();
    const auto& period = strict::object(properties, "time_period");
    std::tie(geofence.startDate, geofence.endDate) = bounds(period, "date");
    std::tie(geofence.startTime, geofence.endTime) = bounds(period, "time");
    geofence.category = strict::string(properties, "category");

    const auto& geometry = strict::object(feature, "geometry");
    // Rebuilding leaves out other geometry keys and writes whole coordinates as floating point, so
    // 2 becomes 2.0 in the text.
    const nlohmann::json rebuilt{{"type", strict::string(geometry, "type")},
                                 {"coordinates", multipolygonCoordinates(strict::member(geometry, "coordinates"))}};
    const std::string text = rebuilt.dump();
    geofence.geometry.assign(text.begin(), text.end());
    return geofence;
}

ServerGeofence ServerGeofence::decode(const std::string& body) {
    const auto json = strict::parse(body);
    const auto& object = strict::asObject(json, "geofencing");
    ServerGeofence answer;
    for (const auto& feature : strict::array(object, "features")) {
        answer.features.push_back(GeofenceFromServer::fromJson(feature));
    }
    answer.type = strict::string(object, "type");
    return answer;
}

std::string ServerGeofence::description() const {
    std::string text = "ServerGeofence(type: " + type + ", features: [";
    for (std::size_t i = 0; i < features.size(); ++i) {
        const auto& feature = features[i];
        text += (i ? ", " : "") + std::to_string(feature.id) + " \"" + feature.name + "\" building " +
                std::to_string(feature.building) + " level " + std::to_string(feature.level) + " every " +
                feature.frequency;
    }
    return text + "])";
}

}  // namespace palvexa
