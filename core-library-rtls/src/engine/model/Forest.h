#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/model/Tree.h"

class ByteReader;

// A random forest of classification trees as saved by the ranger library.
class Forest {
public:
    virtual ~Forest() = default;
    Forest(const Forest&) = delete;
    Forest& operator=(const Forest&) = delete;

    // Loads a forest file into this empty forest. Throws std::runtime_error when the
    // file cannot be opened or is not a classification forest, and ModelLoadError
    // when it is truncated or its trees are inconsistent.
    void loadForest(const std::string& path);
    // The same over bytes already in memory; `label` names the file in errors.
    void loadForestBytes(std::span<const std::uint8_t> bytes, const std::string& label);

    const std::vector<std::unique_ptr<Tree>>& trees() const { return trees_; }
    std::uint64_t treeCount() const { return treeCount_; }
    std::uint64_t responseIndex() const { return responseIndex_; }
    std::uint64_t variableCount() const { return variableCount_; }
    const std::vector<bool>& orderedVariables() const { return orderedVariables_; }

protected:
    Forest() = default;
    // Reads what follows the ordered flags for this tree type.
    virtual void readBody(ByteReader& reader) = 0;

    std::uint64_t treeCount_ = 500;
    std::uint64_t responseIndex_ = 0;
    std::uint64_t variableCount_ = 0;
    std::vector<bool> orderedVariables_;
    std::vector<std::unique_ptr<Tree>> trees_;
};

class ForestClassification : public Forest {
public:
    ForestClassification() = default;

    const std::vector<double>& classValues() const { return classValues_; }

protected:
    void readBody(ByteReader& reader) override;

private:
    std::vector<double> classValues_;
};
