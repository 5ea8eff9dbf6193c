/*
 * Builds the seed files in memory by filling small models by hand and passing them to the
 * encoders. Each function returns a few variants of one format, so mutations start from both
 * filled and nearly empty models.
 */
#include "FuzzSeeds.h"

#include "FloorPlan.h"
#include "ModelFileWriters.h"

std::vector<std::vector<std::uint8_t>> mapFileSeeds() {
    const FloorPlan plan(12.0f, 6.0f, 0.5f);
    const float cellSize = 0.5f;
    // Only the top right and bottom left cells are passable, since row 0 is the top row and zero
    // means not passable.
    FloorGrid sparse = FloorGrid::Zero(5, 4);
    sparse(0, 3) = 0x11;
    sparse(4, 0) = 0xFF;
    return {encodeMapFile(plan.rasterise(0), &cellSize), encodeMapFile(sparse, &cellSize),
            encodeMapFile(FloorGrid::Zero(2, 2), &cellSize)};
}

std::vector<std::vector<std::uint8_t>> radioMapSeeds() {
    RadioMapRecord first{11, FloorGrid::Constant(4, 5, 255)};
    first.levels(0, 1) = 20;
    first.levels(3, 4) = 90;
    first.levels(3, 0) = 0;
    RadioMapRecord second{12, FloorGrid::Constant(4, 5, 255)};
    second.levels.row(2).setConstant(60);
    // This record keeps the same level in each cell, unlike the two before it.
    RadioMapRecord empty{13, FloorGrid::Constant(4, 5, 255)};
    return {encodeRadioMapFile(4, 5, 1.0f, 4.0f, {first, second, empty}),
            encodeRadioMapFile(4, 5, 0.5f, 2.0f, {second})};
}

std::vector<std::vector<std::uint8_t>> forestSeeds() {
    SavedForest forest;
    forest.orderedVariables = {true, true, false};
    forest.savedVariableCount = 3;
    forest.classValues = {0, 1, 2};
    forest.trees = {SavedTree{{1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {100, 0, 1}},
                    SavedTree{{1, 3, 0, 0, 0}, {2, 4, 0, 0, 0}, {2, 1, 0, 0, 0}, {6, 80, 2, 0, 1}},
                    SavedTree{{0}, {0}, {0}, {2}}};
    // The same trees are written again with no variable marked as ordered and a saved count of
    // zero.
    SavedForest unordered = forest;
    unordered.orderedVariables = {false, false, false};
    unordered.savedVariableCount = 0;
    return {encodeForestFile(forest), encodeForestFile(unordered)};
}
