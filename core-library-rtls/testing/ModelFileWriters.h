#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/FloorGrid.h"

// Encoders of the model folder's binary files, the inverse of the engine's readers.

// A floor grid file; with a cell size it is the second version.
std::vector<std::uint8_t> encodeMapFile(const FloorGrid& grid, const float* cellSize);

// One transmitter's expected levels over a floor; 255 cells are not stored.
struct RadioMapRecord {
    std::uint64_t identifier = 0;
    FloorGrid levels;  // rows x columns, 255 where nothing is expected
};

std::vector<std::uint8_t> encodeRadioMapFile(std::int32_t rows, std::int32_t columns, float cellSize, float spread,
                                             const std::vector<RadioMapRecord>& records);

// A classification tree as saved: children 0/0 mark a leaf, whose split value is its class.
struct SavedTree {
    std::vector<std::uint64_t> leftChildren;
    std::vector<std::uint64_t> rightChildren;
    std::vector<std::uint64_t> splitVariables;  // as saved, counting the response column
    std::vector<double> splitValues;
};

struct SavedForest {
    std::uint64_t responseIndex = 0;
    std::vector<bool> orderedVariables;
    std::uint64_t savedVariableCount = 0;
    std::int32_t treeType = 1;
    std::vector<double> classValues;
    std::vector<SavedTree> trees;
};

std::vector<std::uint8_t> encodeForestFile(const SavedForest& forest);
