#pragma once

// Per-thread scratch state of the particle filter: the large per-set tables (likelihood
// maps, forest inputs) live here, keyed by calling thread and building, so no two threads
// ever share them.

#include <cstdint>
#include <map>
#include <thread>
#include <vector>

#include "engine/model/Data.h"
#include "engine/evidence/FloorValueGrids.h"

// The sizes of a loaded building that a new InfoThread needs.
struct BuildingInfo {
    std::int32_t floorCount = 0;
    std::int32_t wifiFeatureCount = 0;
    std::int32_t bleFeatureCount = 0;
};

struct BuildingModel;

// The sizes of a loaded building model.
BuildingInfo buildingInfoOf(const BuildingModel& model);

// A GNSS fix in engine axes (y up).
struct GnssFix {
    float x = 0.0f;
    float y = 0.0f;
    float yaw = 0.0f;
    float accuracy = 0.0f;
};

struct InfoThread {
    explicit InfoThread(const BuildingInfo& info);

    FloorValueGrids wifiMaps;
    FloorValueGrids bleMaps;
    FloorValueGrids radioMaxSum;
    std::vector<float> wifiFloorProbabilities;
    std::vector<float> bleFloorProbabilities;
    DataChar wifiForestInput;
    DataChar bleForestInput;
    float compassValue = 0.0f;
    GnssFix gnssFix;
    bool gnssOnDefaultFloor = false;
    std::int16_t gnssFenceFloorId = 0;
};

// Building key -> sizes; emptied and refilled by every particle-filter load.
std::map<std::uint64_t, BuildingInfo>& buildingsInfo();

// The calling thread's state for the building. Without a buildingsInfo entry it writes a
// message and builds the state from `fallback` (the filter's own model), so a set never
// runs without its tables.
InfoThread& infoThreadFor(std::thread::id thread, std::uint64_t buildingKey, const BuildingInfo& fallback);

// Drops every thread's state; the engine does so when it stops.
void clearInfoThreads();
