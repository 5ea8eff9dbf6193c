/*
 * Copies positions and bounds between the map kit's types and plain structs that compare member by
 * member. An absent kit value becomes all zeros and can then no longer be told from a real
 * position at the origin.
 */
#pragma once
// Plain value forms of the map kit's position and bounding box, converting both ways.
#include <optional>

#include "platform/map/NTMapBounds.h"

namespace palvexa {

struct MapPos {
    double x = 0;
    double y = 0;
    double z = 0;

    static MapPos from(const std::optional<platform::NTMapPos>& pos) {
        return pos ? MapPos{pos->getX(), pos->getY(), pos->getZ()} : MapPos{};
    }
    platform::NTMapPos toNTMapPos() const { return {x, y, z}; }
    bool operator==(const MapPos&) const = default;
};

struct MapBounds {
    MapPos min;
    MapPos max;

    // The corners are copied as the kit gives them; nothing here reorders min and max.
    static MapBounds from(const std::optional<platform::NTMapBounds>& bounds) {
        return bounds ? MapBounds{MapPos::from(bounds->getMin()), MapPos::from(bounds->getMax())} : MapBounds{};
    }
    platform::NTMapBounds toNTMapBounds() const { return {min.toNTMapPos(), max.toNTMapPos()}; }
    bool operator==(const MapBounds&) const = default;
};

}  // namespace palvexa
