#pragma once

#include <cstdint>
#include <map>
#include <optional>

// Floor identifiers as the model files and messages carry them. Kept at 32 bits
// so that distinct ids (negative basements included) never fold onto each other.
using FloorId = std::int32_t;

// One floor of the building configuration's "floors" list.
struct FloorInfo {
    float levelHeight = 0.0f;
    float scale = 0.0f;
    std::uint32_t index = 0;  // position in the "floors" list
    FloorId id = 0;
};

using FloorsTable = std::map<FloorId, FloorInfo>;

// The entry for `id`. An empty table answers an all-zero FloorInfo (index 0);
// a non-empty table without the id answers nothing, and callers skip the floor.
std::optional<FloorInfo> floorInfoById(const FloorsTable& table, FloorId id);

// The first entry, in ascending id order, whose index is `index`; same empty-table
// and not-found rules as floorInfoById.
std::optional<FloorInfo> floorInfoByIndex(const FloorsTable& table, std::uint32_t index);
