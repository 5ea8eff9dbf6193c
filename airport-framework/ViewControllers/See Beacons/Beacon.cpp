/*
 * Reads GeoJSON features into Beacon records and writes them back, using the strict readers so
 * that a record is either complete or not produced at all. The list reader passes each feature
 * through the single-feature decode, so both apply the same rules. What encode writes has the
 * nesting and keys that decode looks up.
 */
#include "ViewControllers/See Beacons/Beacon.h"

#include "Network/ServerObjects/StrictJson.h"

namespace palvexa {

namespace {

// A missing key and an explicit null both give no value, so a feature with "uuid": null is written
// back without that key.
std::optional<std::string> optionalString(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return std::nullopt;
    return strict::asString(*found, key);
}

}  // namespace

Beacon Beacon::decode(const nlohmann::json& feature) {
    strict::asObject(feature, "beacon");
    Beacon beacon;
    beacon.type = strict::string(feature, "type");
    const auto& properties = strict::object(feature, "properties");
    beacon.properties.id = strict::integer(properties, "id");
    beacon.properties.floor_id = strict::integer(properties, "floor_id");
    beacon.properties.last_listened = optionalString(properties, "last_listened");
    beacon.properties.major = strict::string(properties, "major");
    beacon.properties.minor = strict::string(properties, "minor");
    beacon.properties.type = strict::string(properties, "type");
    beacon.properties.uuid = optionalString(properties, "uuid");
    // The number of coordinates is not checked here, so code that indexes the vector must test its
    // size first.
    for (const auto& number : strict::array(strict::object(feature, "geometry"), "coordinates")) {
        beacon.geometry.coordinates.push_back(strict::asNumber(number, "coordinates"));
    }
    return beacon;
}

nlohmann::ordered_json Beacon::encode() const {
    // The ordered type keeps insertion order, so the optional members are added at their places
    // between the fixed ones.
    nlohmann::ordered_json props{{"id", properties.id}, {"floor_id", properties.floor_id}};
    if (properties.last_listened) props["last_listened"] = *properties.last_listened;
    props["major"] = properties.major;
    props["minor"] = properties.minor;
    props["type"] = properties.type;
    if (properties.uuid) props["uuid"] = *properties.uuid;
    return {{"type", type}, {"properties", props}, {"geometry", {{"coordinates", geometry.coordinates}}}};
}

std::vector<Beacon> Beacon::decodeFeatureList(const std::string& featureCollection) {
    const auto collection = strict::parse(featureCollection);
    std::vector<Beacon> beacons;
    for (const auto& feature : strict::array(collection, "features")) {
        beacons.push_back(decode(feature));
    }
    return beacons;
}

}  // namespace palvexa
