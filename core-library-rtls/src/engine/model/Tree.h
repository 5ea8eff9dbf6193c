#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/model/Data.h"

// One decision tree of a forest. Node 0 is the root; a node whose children are
// both 0 is a leaf and its split value is the class it yields.
class Tree {
public:
    using ChildLists = std::array<std::vector<std::uint64_t>, 2>;  // left, right

    // The lists must already be validated (see ForestClassification::loadForest).
    Tree(ChildLists childLists, std::vector<std::uint64_t> splitVariables, std::vector<double> splitValues,
         const std::vector<bool>& orderedVariables);
    virtual ~Tree() = default;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    // Walks every row of the table down to its leaf. The result lives in the tree,
    // so two classifications with one tree must not overlap.
    void classifyRows(const Data& table) const;
    std::uint64_t leafOf(std::uint64_t row) const { return leafByRow_.at(row); }
    // The class the tree yields for a row of the last classification.
    double predictionOf(std::uint64_t row) const { return splitValues_[leafOf(row)]; }

    const ChildLists& childLists() const { return childLists_; }
    const std::vector<std::uint64_t>& splitVariables() const { return splitVariables_; }
    const std::vector<double>& splitValues() const { return splitValues_; }
    std::uint64_t nodeCount() const { return splitValues_.size(); }

private:
    std::uint64_t walk(const Data& table, std::uint64_t row) const;

    ChildLists childLists_;
    std::vector<std::uint64_t> splitVariables_;
    std::vector<double> splitValues_;
    const std::vector<bool>& orderedVariables_;
    mutable std::vector<std::uint64_t> leafByRow_;
};

class TreeClassification : public Tree {
public:
    TreeClassification(ChildLists childLists, std::vector<std::uint64_t> splitVariables,
                       std::vector<double> splitValues, const std::vector<bool>& orderedVariables,
                       const std::vector<double>& classValues);

    const std::vector<double>& classValues() const { return classValues_; }

private:
    const std::vector<double>& classValues_;
};
