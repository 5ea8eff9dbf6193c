#pragma once

// Builds forest files in memory for tests: single-leaf trees that always vote one class,
// and one-split trees over an ordered feature.

#include <cstdint>
#include <cstring>
#include <vector>

class ForestBytes {
public:
    explicit ForestBytes(std::uint64_t featureCount) : featureCount(featureCount) {}

    void addLeaf(double vote) { trees.push_back({{0}, {0}, {0}, {vote}}); }

    // Feature values above threshold go right and vote rightClass, others vote leftClass.
    void addSplit(std::uint64_t feature, double threshold, double leftClass, double rightClass)
    {
        trees.push_back({{1, 0, 0}, {2, 0, 0}, {feature, 0, 0}, {threshold, leftClass, rightClass}});
    }

    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> out;
        put(out, std::uint64_t{0});             // response column
        put(out, std::uint64_t{trees.size()});  // tree count
        put(out, featureCount);
        for (std::uint64_t k = 0; k < featureCount; ++k)
            out.push_back(1);  // every feature ordered
        put(out, std::uint64_t{0});  // saved variable count: split variables stay as saved
        put(out, std::int32_t{1});   // classification
        put(out, std::uint64_t{0});  // class values
        for (const auto& tree : trees) {
            put(out, std::uint64_t{2});
            putList(out, tree.left);
            putList(out, tree.right);
            putList(out, tree.splitVariables);
            putList(out, tree.splitValues);
        }
        return out;
    }

private:
    struct TreeLists {
        std::vector<std::uint64_t> left;
        std::vector<std::uint64_t> right;
        std::vector<std::uint64_t> splitVariables;
        std::vector<double> splitValues;
    };

    template <typename T>
    static void put(std::vector<std::uint8_t>& out, T value)
    {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        out.insert(out.end(), raw, raw + sizeof(T));
    }

    template <typename T>
    static void putList(std::vector<std::uint8_t>& out, const std::vector<T>& list)
    {
        put(out, std::uint64_t{list.size()});
        for (const T& value : list)
            put(out, value);
    }

    std::uint64_t featureCount;
    std::vector<TreeLists> trees;
};
