#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/FloorMap.h"
#include "engine/model/FloorPose.h"
#include "engine/model/KISS.h"

// The engine's geometric view of the building: every floor's grid, the list of
// every passable cell, snapping onto passable cells and drawing allowed headings.
class FloorMapSet {
public:
    // Appends a floor. The grid must outlive the set. Throws ModelLoadError when the
    // grid or the floor count exceeds what a PassableCell can address.
    void addFloorMap(float cellSize, const FloorGrid& grid, float columnCount, float rowCount);
    void addFloorMap(float cellSize, const FloorGrid&& grid, float columnCount, float rowCount) = delete;
    // Recomputes the building extent from floor 0.
    void updateExtent();

    const std::vector<FloorMap>& floors() const { return floors_; }
    const std::vector<PassableCell>& passableCells() const { return passableCells_; }
    std::int16_t widthCells() const { return widthCells_; }
    std::int16_t heightCells() const { return heightCells_; }

    // xMax / yMax of floor 0; -1 without floors.
    float mapWidth() const { return mapWidth_; }
    float mapHeight() const { return mapHeight_; }
    float firstCellSize() const;
    std::uint64_t countPassableCells() const;

    // The pose itself when it lies on a passable cell of `map`; otherwise the first
    // passable point on rings of one cell spacing, nearest first, reaching less than
    // `radius`; the all-zero pose when there is none.
    FloorPose snapToPassable(const FloorMap& map, const FloorPose& pose, float radius) const;
    // snapToPassable on the pose's own floor with a 10 m radius. Throws
    // std::out_of_range for a floor index the set does not have.
    FloorPose snapOnOwnFloor(const FloorPose& pose) const;
    // Whether (x, y) lies on a passable cell of the floor; false for a floor the set does not have.
    bool isPassable(FloorIndex floorIndex, float x, float y) const;
    // Whether some floor has a passable cell within `radius` of (x, yDown), y measured downwards.
    bool isNearPassable(float x, float yDown, float radius) const;
    // One allowed heading (radians) of the cell under (x, y), 0 when not passable.
    // Throws std::out_of_range for a floor index the set does not have.
    double randomHeading(FloorIndex floorIndex, KISS& generator, float x, float y) const;

private:
    std::vector<FloorMap> floors_;
    std::vector<PassableCell> passableCells_;
    std::int16_t widthCells_ = 1;
    std::int16_t heightCells_ = 1;
    float mapWidth_ = -1.0f;
    float mapHeight_ = -1.0f;
};
