/*
 * Turns a location-request envelope into a JSON document, with the device and session as text at
 * the top and the full request nested under the metadata. Enumerator numbers become names through
 * lookup tables with a fallback text, and repeated fields become arrays of one-key objects. The
 * functions only read the message and keep no state beyond one constant table.
 */
#include "Location/Internal/Log/OBNLoggerMetadataGenerator.h"

#include <map>
#include <string>

using nlohmann::json;

namespace {

// Names of enumerators the schema knows; a value it does not know has the schema's own fallback text.
std::string nameIn(const std::map<int, std::string>& names, int value, const std::string& unknown) {
    // A miss is not an error: in the interval table 2 gives "BLE_SCAN", while 7 has no row and
    // gives the caller's fallback text.
    auto found = names.find(value);
    return found == names.end() ? unknown : found->second;
}

std::string providerName(int value) {
    return nameIn({{0, "UNKNOWN"}, {1, "CLOUD"}, {2, "INPHONE"}, {3, "HYBRID"}, {4, "BATTERY_SAVER"}, {5, "SUPPORT"}},
                  value, "GBP_UNRECOGNIZED_ENUMERATOR_VALUE");
}

std::string intervalName(int value) {
    return nameIn({{0, "UNKNOWN"},
                   {1, "LOCATION_UPDATE"},
                   {2, "BLE_SCAN"},
                   {3, "OUTDOOR_BURST"},
                   {4, "REALTIME_UPLOAD"},
                   {5, "OUTDOOR_LOCATION_COMPUTE"},
                   {6, "OUTDOOR_LOCATION_UPDATE"}},
                  value, "GPB_UNRECOGNIZED_ENUMERATOR_VALUE");
}

std::string motionModeName(int value) {
    return nameIn({{0, "UNKNOWN_MOTION_MODE"},
                   {1, "BY_FOOT"},
                   {2, "BY_CAR"},
                   {3, "RADIOMAX"},
                   {4, "VEHICLE_VISUAL_ODOMETRY"},
                   {5, "WALK_VISUAL_ODOMETRY"}},
                  value, "GPB_UNRECOGNIZED_ENUMERATOR_VALUE");
}

std::string featureName(int value) {
    // Built on the first call and shared by later ones. The numbers have gaps, so a number inside
    // the range can still have no row.
    static const std::map<int, std::string> names = {{0, "UNKNOWN"},
                                                     {1, "BLE"},
                                                     {2, "GYRO"},
                                                     {3, "COMPASS"},
                                                     {11, "DEAD_RECKONING"},
                                                     {12, "ACTIVE_LOCATION_PROVIDER"},
                                                     {13, "PHONE_IN_HAND"},
                                                     {16, "WIFI_CONNECTED_TO_NETWORK"},
                                                     {17, "POWER_SAVE"},
                                                     {20, "WIFI_VIRTUAL_MAC_SUPPORT"},
                                                     {21, "GPS"},
                                                     {22, "AIRPLANE_MODE_ENABLED"},
                                                     {24, "WIFI_SENSOR_STATE"}};
    // Two kinds of miss are kept apart. A number the schema does not define gives the unrecognized
    // text; one it defines but the table lacks, gives "UNSUPPORTED_FEATURE". A feature added to
    // the schema therefore shows as unsupported until it gets a row above.
    if (!OBNMFeature::Features_IsValid(value)) return "GBP_UNRECOGNIZED_ENUMERATOR_VALUE";
    return nameIn(names, value, "UNSUPPORTED_FEATURE");
}

json featureValue(const OBNMFeature& feature) {
    // The text value wins when both fields are set, and a feature with neither is written as
    // false, so the JSON type can differ from one feature to the next.
    if (feature.has_svalue()) return feature.svalue();
    if (feature.has_active()) return feature.active();
    return false;
}

json locationRequestObject(const OBNMLocationRequest& request) {
    // Created as an array so that a request without features writes [] and not null; the same
    // holds for the two arrays below.
    json features = json::array();
    // One object per entry keeps the order and any repeats, which a single object would merge.
    // Feature 1 with active set to true and no text adds {"BLE": true}.
    for (const auto& feature : request.features())
        features.push_back({{featureName(feature.feature()), featureValue(feature)}});
    json intervals = json::array();
    for (const auto& interval : request.intervals())
        intervals.push_back({{intervalName(interval.type()), interval.interval()}});
    json filters = json::array();
    for (const auto& filter : request.beaconfilters()) filters.push_back({{"proximityUuid", filter.proximityuuid()}});
    // Protobuf returns a default instance for a sub-message that is not set, so both objects are
    // written with default values, not left out.
    const auto& outdoor = request.outdoorparams();
    const auto& consumer = request.deviceconsumer();
    // The geofence switch goes out as the number 1 or 0, unlike the outdoor-position switch beside
    // it, so the two are not interchangeable for a reader that checks types.
    return {
        {"features", features},
        {"buildingIdentifier", request.buildingidentifier()},
        {"provider", providerName(request.provider())},
        {"intervals", intervals},
        {"outdoorParams",
         {{"minNumberSatelliteToRunDetector", outdoor.minnumbersatellitetorundetector()},
          {"minSnrToUseSatellite", outdoor.minsnrtousesatellite()},
          {"minPercentageToDetectOutdoor", outdoor.minpercentagetodetectoutdoor()},
          {"enableOutdoorPositions", outdoor.enableoutdoorpositions()},
          {"useGeofencesInBuildingSelector", outdoor.usegeofencesinbuildingselector() ? 1 : 0}}},
        {"deviceConsumer",
         {{"deviceVendor", consumer.devicevendor()},
          {"sdkVersion", consumer.sdkversion()},
          {"osVersion", consumer.osversion()},
          {"appIdentifier", consumer.appidentifier()}}},
        {"beaconFilters", filters},
        {"batterySaver", request.batterysaver()},
        {"smallDisplacementUpdate", request.smalldisplacementupdate()},
        {"motionMode", motionModeName(request.motionmode())},
        {"modelIdentifier", request.modelidentifier()},
        {"modelTrainingDate", request.modeltrainingdate()},
    };
}

}  // namespace

// The device and session appear twice: as decimal text at the top and as the message's own values
// under the metadata. A session stamp of 5000 gives "5000" above and 5000 below.
json OBNLoggerMetadataGenerator::parseMessageToDictWithMessage(const OBNMOrbenaMessage& message) {
    return {
        {"device_id", std::to_string(static_cast<long long>(message.mac()))},
        {"timestamp_session", std::to_string(static_cast<long long>(message.timestampsession()))},
        {"metadata",
         {{"mac", message.mac()},
          {"timestamp", message.timestamp()},
          {"timestampSession", message.timestampsession()},
          {"locationRequest", locationRequestObject(message.locationrequest())}}},
    };
}
