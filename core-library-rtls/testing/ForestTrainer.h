#pragma once

#include <cstdint>
#include <vector>

#include "ModelFileWriters.h"

// Labelled scans: one row of signal levels per scan (255 = not heard), labelled
// with the floor index it was taken on.
struct TrainingSet {
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<std::uint32_t> labels;
    std::uint32_t classCount = 0;
};

struct ForestOptions {
    std::uint32_t treeCount = 20;
    std::uint32_t maxDepth = 12;
    std::uint32_t minNodeSize = 4;
    std::uint64_t seed = 1;
};

// A small random forest (bootstrap samples, a random subset of features per split,
// Gini impurity) saved the way the engine loads it: response column 0, ordered
// variables, classes 0 .. classCount − 1.
SavedForest trainForest(const TrainingSet& data, const ForestOptions& options);
