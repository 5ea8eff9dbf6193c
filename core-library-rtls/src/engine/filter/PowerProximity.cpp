#include "engine/filter/PowerProximity.h"

#include <fstream>

#include "engine/model/ModelFileAccess.h"
#include "engine/model/ModelLoadError.h"

using nlohmann::json;

namespace {

// A missing key or element reads as null, so reading a value from it raises the JSON
// reader's type error instead of reading outside the document.
const json& member(const json& object, const char* key) {
    static const json null;
    if (object.is_object() && !object.contains(key)) {
        return null;
    }
    return object[key];
}

// A whole number of the file. A fractional value is truncated as the JSON reader does; one
// beyond 64 bits fails the load instead of converting out of range.
std::int64_t wholeNumber(const json& value, const char* key) {
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!(number > -9.2e18 && number < 9.2e18)) {
            throw ModelLoadError(std::string("beacons file: \"") + key + "\" is out of range");
        }
    }
    return value.get<std::int64_t>();
}

const json& element(const json& array, std::size_t index) {
    static const json null;
    if (array.is_array() && index >= array.size()) {
        return null;
    }
    return array[index];
}

}  // namespace

PowerProximityModel::PowerProximityModel(const std::string& path) : path(path) {
    if (!fileExists(path)) {
        return;
    }
    loaded = true;
    std::ifstream in(path);
    if (!in) {
        return;
    }
    readBeacons(json::parse(in), *this);
}

void readBeacons(const json& document, PowerProximityModel& model) {
    for (const json& beacon : document) {
        BeaconRecord record;
        record.id = static_cast<std::int16_t>(wholeNumber(member(beacon, "id"), "id"));
        const json& field = element(member(beacon, "custom_fields"), 0);
        if (member(field, "key") != "beacon_mac") {
            continue;
        }
        const std::string value = member(field, "value").get<std::string>();
        if (value.empty()) {
            continue;
        }
        record.mac = std::stoll(value);
        const json& position = member(beacon, "position");
        record.x = member(position, "x").get<float>();
        record.y = member(position, "y").get<float>();
        record.floorId = static_cast<std::int16_t>(wholeNumber(member(position, "floor_id"), "floor_id"));
        model.byMac.emplace(record.mac, record);
        model.beacons.push_back(record);
    }
}

PowerProximityEstimator::PowerProximityEstimator(const PowerProximityModel* model) : model_(model) {
    for (const auto& [mac, record] : model_->byMac) {
        levels_.emplace(mac, ExpSmoother{255.0f, smoothingGain_, 0.0f});
    }
}

void PowerProximityEstimator::update(const PhoneSensorReading& reading) {
    const auto& scan = reading.ble.readings;
    for (auto& [mac, smoother] : levels_) {
        float input = silentLevel_;
        for (const RadioScanReading& heard : scan) {
            if (heard.identifier == static_cast<std::uint64_t>(mac)) {
                input = heard.level;
                heardKnownBeacon_ = true;
                break;
            }
        }
        smoother.update(input);
    }
    if (scan.empty()) {
        heardKnownBeacon_ = false;
    }
    // Without any known beacon there is nothing to report but being out of the building.
    if (levels_.empty()) {
        if (missCount_ < UINT16_MAX) {
            ++missCount_;
        }
        status = missCount_ > maxMissCount_ ? kStatusOutOfBuilding : kStatusPositioning;
        return;
    }
    auto best = levels_.begin();
    for (auto it = levels_.begin(); it != levels_.end(); ++it) {
        if (it->second.value < best->second.value) {
            best = it;
        }
    }
    const BeaconRecord& record = model_->byMac.at(best->first);
    floorId = record.floorId;
    x = record.x;
    y = record.y;
    areaIdentifier = static_cast<std::uint16_t>(record.id);
    // The float smoother stops short of 255 (at 254.9997), so a level within half a step of
    // silence counts as silent; otherwise one beacon heard once would hold the building forever.
    if (best->second.value >= silentLevel_ - 0.5f || !heardKnownBeacon_) {
        // Saturates, so a building silent for a day does not wrap back to positioning.
        if (missCount_ < UINT16_MAX) {
            ++missCount_;
        }
    } else {
        missCount_ = 0;
    }
    status = missCount_ > maxMissCount_ ? kStatusOutOfBuilding : kStatusPositioning;
}
