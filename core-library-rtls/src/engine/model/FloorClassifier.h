#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/model/Forest.h"

// One radio kind's floor classifier: a forest and the feature column of each
// transmitter identifier.
struct FloorClassifier {
    std::unique_ptr<ForestClassification> forest = std::make_unique<ForestClassification>();
    std::map<std::uint64_t, std::int32_t> featureIndex;
    bool loaded = false;  // both the forest and its feature index were read

    // Columns a feature row needs: one past the highest feature index. A repeated
    // identifier in the index file makes this larger than the number of entries.
    std::uint64_t featureColumnCount() const;
};
