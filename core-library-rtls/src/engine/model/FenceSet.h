#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/model/BuildingSettings.h"
#include "engine/model/Fence.h"
#include "engine/model/MapTransform.h"

// The building's fences from fences.json, in building metres once transformed.
struct FenceSet {
    bool hasRadioMetadata = false;  // some fence states a radio flag or a weight factor
    std::vector<Fence> fences;
    MapTransform transform;
};

// Appends every fence of the parsed array. A fence that fails part-way is not
// appended and its error propagates (the loader catches it and keeps the earlier ones).
void readFences(FenceSet& set, const nlohmann::json& json);

// Converts every vertex into building metres (x east, y down from the north edge).
void transformFences(FenceSet& set, const BuildingSettings& settings);

// Copies of the matching fences, in file order.
std::vector<Fence> fencesWithRadioMetadata(const FenceSet& set);
std::vector<Fence> gpsFences(const FenceSet& set);
std::vector<Fence> wifiFences(const FenceSet& set);
std::vector<Fence> bleFences(const FenceSet& set);
std::vector<Fence> noWifiFences(const FenceSet& set);
std::vector<Fence> noBleFences(const FenceSet& set);
