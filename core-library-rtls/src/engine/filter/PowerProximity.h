#pragma once

// Positioning for a building described only by its beacons: one smoothed signal level per
// known beacon, and the position of the beacon heard best.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/filter/ExpSmoother.h"
#include "engine/evidence/PhoneSensorReading.h"

struct BeaconRecord {
    std::int16_t id = 0;
    std::int16_t floorId = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::int64_t mac = 0;
};

struct PowerProximityModel {
    // Reads the beacons file; a missing file gives a model that is not loaded.
    // Throws the JSON reader's errors on malformed content.
    explicit PowerProximityModel(const std::string& path);
    PowerProximityModel() = default;

    bool loaded = false;
    std::vector<BeaconRecord> beacons;           // file order, duplicates kept
    std::map<std::int64_t, BeaconRecord> byMac;  // the first beacon of each mac
    std::string path;
};

// Fills beacons and byMac from a parsed beacons file.
void readBeacons(const nlohmann::json& document, PowerProximityModel& model);

class PowerProximityEstimator {
public:
    static constexpr std::int32_t kStatusPositioning = 1;
    static constexpr std::int32_t kStatusOutOfBuilding = 3;

    // The model must outlive the estimator.
    explicit PowerProximityEstimator(const PowerProximityModel* model);

    void update(const PhoneSensorReading& reading);

    std::int32_t floorId = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::uint16_t areaIdentifier = 0;
    std::int32_t status = 0;

    const std::map<std::int64_t, ExpSmoother>& levels() const { return levels_; }
    std::uint16_t missCount() const { return missCount_; }

private:
    std::uint16_t missCount_ = 0;
    std::map<std::int64_t, ExpSmoother> levels_;
    const PowerProximityModel* model_;
    bool heardKnownBeacon_ = false;
    float silentLevel_ = 255.0f;
    std::uint8_t maxMissCount_ = 15;
    float smoothingGain_ = 0.025f;
};
