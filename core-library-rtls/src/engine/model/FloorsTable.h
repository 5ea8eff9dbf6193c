#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "engine/model/FloorTypes.h"

// One floor of the building configuration's "floors" list.
struct FloorInfo {
    float levelHeight = 0.0f;
    float scale = 0.0f;
    FloorIndex index;  // position in the "floors" list
    FloorId id;
};

using FloorsTable = std::map<FloorId, FloorInfo>;

// The entry for `id`. An empty table answers an all-zero FloorInfo (index 0);
// a non-empty table without the id answers nothing, and callers skip the floor.
std::optional<FloorInfo> floorInfoById(const FloorsTable& table, FloorId id);

// The first entry, in ascending id order, whose index is `index`; same empty-table
// and not-found rules as floorInfoById.
std::optional<FloorInfo> floorInfoByIndex(const FloorsTable& table, FloorIndex index);
