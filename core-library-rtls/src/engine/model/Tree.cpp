/*
 * Sorts table rows into the leaves of one decision tree, walking each from node 0 until both
 * children are 0. The leaves are kept in leafByRow_, which every classification overwrites and the
 * leaf and prediction getters read, so classify first. The ordered-variable flags and the derived
 * tree's class values are held by reference and must outlive the tree.
 */
#include "engine/model/Tree.h"

#include <cmath>

#include "engine/model/NumericConversions.h"

Tree::Tree(ChildLists childLists, std::vector<std::uint64_t> splitVariables, std::vector<double> splitValues,
           const std::vector<bool>& orderedVariables)
    : childLists_(std::move(childLists)),
      splitVariables_(std::move(splitVariables)),
      splitValues_(std::move(splitValues)),
      orderedVariables_(orderedVariables) {}

void Tree::classifyRows(const Data& table) const {
    leafByRow_.assign(table.rowCount(), 0);
    for (std::uint64_t row = 0; row < table.rowCount(); ++row) {
        leafByRow_[row] = walk(table, row);
    }
}

std::uint64_t Tree::walk(const Data& table, std::uint64_t row) const {
    const auto& left = childLists_[0];
    const auto& right = childLists_[1];
    std::uint64_t node = 0;
    // Children always lie after their parent (checked when loading), so the walk ends.
    while (left[node] != 0 || right[node] != 0) {
        const std::uint64_t variable = splitVariables_[node];
        const double value = table.get(row, variable);
        bool goRight = false;
        if (orderedVariables_[variable]) {
            goRight = value > splitValues_[node];  // NaN goes left
        } else {
            // The split value is the bit set of the levels that go right; level = floor(value) − 1.
            const double level = std::floor(value) - 1.0;
            const auto bits = saturatingCast<std::uint64_t>(std::floor(splitValues_[node]));
            // Split value 5 has bits 0 and 2 set, so values 1 and 3 (levels 0 and 2) go right and
            // 2 goes left. A value below 1 or not a number fails the level test and goes left.
            goRight = level >= 0.0 && bitIsSet(bits, saturatingCast<std::uint64_t>(level));
        }
        node = goRight ? right[node] : left[node];
    }
    return node;
}

TreeClassification::TreeClassification(ChildLists childLists, std::vector<std::uint64_t> splitVariables,
                                       std::vector<double> splitValues, const std::vector<bool>& orderedVariables,
                                       const std::vector<double>& classValues)
    : Tree(std::move(childLists), std::move(splitVariables), std::move(splitValues), orderedVariables),
      classValues_(classValues) {}
