/*
 * Turns the beacons of the airport's first terminal into one GeoJSON text: it converts each plan
 * position to longitude and latitude and looks up its floor index among the first building's level
 * ids, where an index without a level throws.
 */
#include "SampleBeacons.h"

#include <cstdio>

#include <nlohmann/json.hpp>

using nlohmann::json;

std::string sampleBeaconFeatures(const SampleAirport& airport) {
    const SampleBuilding& terminal = airport.terminal;
    const auto& levels = airport.buildings.front().levelIds;
    json features = json::array();
    for (std::size_t i = 0; i < terminal.beacons.size(); ++i) {
        const SampleTransmitter& beacon = terminal.beacons[i];
        const GeoPoint place = geographicOf(terminal, beacon.x, beacon.y);
        json properties{{"id", i + 1},
                        {"floor_id", levels.at(beacon.floorIndex)},
                        {"major", std::to_string(beacon.major)},
                        {"minor", std::to_string(beacon.minor)},
                        {"type", "ibeacon"},
                        {"uuid", terminal.beaconProximityUuid}};
        // Indexes 4, 9, 14 and so on get no time. The others read the index as seconds: beacon 75
        // is heard at minute 01, second 15.
        if (i % 5 != 4) {
            char heard[32];
            std::snprintf(heard, sizeof heard, "2026-12-17T09:%02zu:%02zuZ", i / 60 % 60, i % 60);
            properties["last_listened"] = heard;
        }
        features.push_back({{"type", "Feature"},
                            {"properties", properties},
                            {"geometry", {{"type", "Point"}, {"coordinates", {place.longitude, place.latitude}}}}});
    }
    return json{{"type", "FeatureCollection"}, {"features", features}}.dump();
}
