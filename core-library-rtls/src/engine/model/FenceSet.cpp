/*
 * Reads fences from parsed JSON, places them on the building's map and picks them out by their
 * metadata. Reading fills in latitude and longitude only; x and y stay 0 until transformFences has
 * run, so that call must come before any test in metres. The selecting functions share one filter
 * and differ only in their predicate.
 */
#include "engine/model/FenceSet.h"

#include "engine/model/JsonValues.h"
#include "engine/model/ModelLoadError.h"

using nlohmann::json;

namespace {

// Compares with strings: a JSON boolean true is not equal to "true" and gives Unset, as does any
// other value.
TriState triStateOf(const json& value) {
    if (value == "true") {
        return TriState::Yes;
    }
    if (value == "false") {
        return TriState::No;
    }
    return TriState::Unset;
}

bool isStated(TriState flag) { return flag != TriState::Unset; }

// An absent key leaves the flag at its default, so a fence that says nothing stays apart from one
// that says "false".
void readFlag(const json& metadata, const char* key, TriState& flag) {
    if (metadata.is_object() && metadata.contains(key)) {
        flag = triStateOf(metadata[key]);
    }
}

void readFence(FenceSet& set, const json& object) {
    if (!object.is_object()) {
        throw ModelLoadError("fences.json: a fence must be an object");
    }
    Fence fence;
    const json& metadata = object.at("trainer_metadata");
    readFlag(metadata, "passable", fence.metadata.passable);
    readFlag(metadata, "use_gps", fence.metadata.useGps);
    readFlag(metadata, "use_rf_wifi", fence.metadata.useRfWifi);
    readFlag(metadata, "use_rf_ble", fence.metadata.useRfBle);
    if (isStated(fence.metadata.useRfWifi) || isStated(fence.metadata.useRfBle)) {
        set.hasRadioMetadata = true;
    }
    if (metadata.is_object() && metadata.contains("weight_factor")) {
        set.hasRadioMetadata = true;
        fence.metadata.weightFactorState = 0;
        fence.metadata.weightFactor = floatValue(metadata["weight_factor"], "fences.json: weight_factor");
    }
    const json& geometry = object.at("geometric");
    if (!geometry.is_array()) {
        throw ModelLoadError("fences.json: \"geometric\" must be a list of vertices");
    }
    for (const json& vertex : geometry) {
        FencePoint point;
        point.latitude = vertex.at(0).get<double>();
        point.longitude = vertex.at(1).get<double>();
        fence.points.push_back(point);
    }
    fence.floorId = truncatedFloorIdValue(object.at("floor_id"), "fences.json: floor_id");
    // Appended last, so a throw in any step above leaves the list without a half-read fence.
    set.fences.push_back(std::move(fence));
}

template <typename Predicate>
std::vector<Fence> select(const FenceSet& set, Predicate keep) {
    std::vector<Fence> selected;
    for (const Fence& fence : set.fences) {
        if (keep(fence.metadata)) {
            selected.push_back(fence);
        }
    }
    return selected;
}

}  // namespace

void readFences(FenceSet& set, const json& json) {
    // Null and {} both mean a building without fences; a non-empty object is refused below.
    if (json.is_null() || (json.is_object() && json.empty())) {
        return;
    }
    if (!json.is_array()) {
        throw ModelLoadError("fences.json: the file must hold a list of fences");
    }
    for (const auto& object : json) {
        readFence(set, object);
    }
}

// Reads latitude and longitude and writes only x and y, so a second run with other settings starts
// again from the file's coordinates.
void transformFences(FenceSet& set, const BuildingSettings& settings) {
    set.transform.setParameters(settings.latitude, settings.longitude, settings.width, settings.height,
                                settings.orientation);
    set.transform.prepare();
    for (Fence& fence : set.fences) {
        for (FencePoint& point : fence.points) {
            const MapPoint mapped = set.transform.toMap(point.latitude, point.longitude);
            // Narrowed to float and widened again on storing: the vertices carry single precision
            // although the fields are doubles.
            point.x = static_cast<float>(mapped.x);
            // Flips the axis to y down: with a height of 50, a mapped y of 10 becomes 40.
            point.y = static_cast<float>(settings.height - mapped.y);
        }
    }
}

std::vector<Fence> fencesWithRadioMetadata(const FenceSet& set) {
    return select(set, [](const TrainerMetadata& m) {
        return isStated(m.useRfWifi) || isStated(m.useRfBle) || hasWeightFactor(m);
    });
}

// Both flags must be stated as "true"; a fence that leaves passable unset is not selected.
std::vector<Fence> gpsFences(const FenceSet& set) {
    return select(set,
                  [](const TrainerMetadata& m) { return m.passable == TriState::Yes && m.useGps == TriState::Yes; });
}

std::vector<Fence> wifiFences(const FenceSet& set) {
    return select(set, [](const TrainerMetadata& m) { return m.useRfWifi == TriState::Yes; });
}

std::vector<Fence> bleFences(const FenceSet& set) {
    return select(set, [](const TrainerMetadata& m) { return m.useRfBle == TriState::Yes; });
}

// A fence with the flag unset is in neither this selection nor that of wifiFences.
std::vector<Fence> noWifiFences(const FenceSet& set) {
    return select(set, [](const TrainerMetadata& m) { return m.useRfWifi == TriState::No; });
}

std::vector<Fence> noBleFences(const FenceSet& set) {
    return select(set, [](const TrainerMetadata& m) { return m.useRfBle == TriState::No; });
}
