/*
 * Derives the width of a feature row from the highest column in use; an empty index gives 0.
 */
#include "engine/model/FloorClassifier.h"

#include <algorithm>

std::uint64_t FloorClassifier::featureColumnCount() const {
    std::uint64_t count = 0;
    for (const auto& [identifier, column] : featureIndex) {
        count = std::max<std::uint64_t>(count, static_cast<std::uint64_t>(column) + 1);
    }
    return count;
}
