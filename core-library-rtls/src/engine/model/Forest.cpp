/*
 * Decodes a saved forest into checked classification trees. loadForest reads the file and hands
 * its bytes to loadForestBytes, which reads the shared header and then calls the virtual readBody
 * for the rest. One reader passes through both, so the reads must keep the order of the file.
 * readBody relies on the tree count, response index and ordered flags that the header has already
 * set. The flags and trees are appended, so loading expects a forest that holds none yet.
 */
#include "engine/model/Forest.h"

#include <stdexcept>

#include "engine/model/ByteReader.h"
#include "engine/model/ModelFileAccess.h"

namespace {

// Smallest possible tree record: the child list count, two empty child lists,
// and empty split variables and values.
constexpr std::uint64_t kMinTreeBytes = 5 * sizeof(std::uint64_t);

// Each node is either a leaf (both children 0) or has both children inside the tree
// and after itself, so every walk from the root ends at a leaf.
void checkTree(const ByteReader& reader, std::uint64_t treeNumber, const Tree::ChildLists& children,
               const std::vector<std::uint64_t>& splitVariables, std::uint64_t orderedCount) {
    // The caller has already made sure that the child and split lists have equal lengths, so this
    // one count bounds them all.
    const std::uint64_t nodeCount = splitVariables.size();
    const std::string tree = "tree " + std::to_string(treeNumber);
    if (nodeCount == 0) {
        reader.fail(tree + " has no nodes");
    }
    for (std::uint64_t node = 0; node < nodeCount; ++node) {
        const std::uint64_t left = children[0][node];
        const std::uint64_t right = children[1][node];
        // Node 0 is the root and nobody's child, which leaves 0 free to mark a missing child. The
        // split variable of a leaf is not checked.
        if (left == 0 && right == 0) {
            continue;
        }
        // Children must come after their parent, which rules out cycles. In a tree of 5 nodes,
        // node 1 may have children 3 and 4; child 5 lies outside, and a single child, as in 0 and
        // 3, fails because 0 is not after node 1.
        if (left <= node || right <= node || left >= nodeCount || right >= nodeCount) {
            reader.fail(tree + " node " + std::to_string(node) + " has child ids " + std::to_string(left) + ", " +
                        std::to_string(right) + " outside its " + std::to_string(nodeCount) + " nodes");
        }
        if (splitVariables[node] >= orderedCount) {
            reader.fail(tree + " node " + std::to_string(node) + " splits on variable " +
                        std::to_string(splitVariables[node]) + " of " + std::to_string(orderedCount));
        }
    }
}

}  // namespace

void Forest::loadForest(const std::string& path) {
    const auto bytes = readFileBytes(path);
    if (!bytes) {
        throw std::runtime_error("Could not read from input file: " + path + ".");
    }
    loadForestBytes(*bytes, path);
}

void Forest::loadForestBytes(std::span<const std::uint8_t> bytes, const std::string& label) {
    ByteReader reader(bytes, label);
    variableCount_ = 0;  // the forest's own table is empty: prediction tables carry no response column
    responseIndex_ = reader.read<std::uint64_t>("response column index");
    treeCount_ = reader.read<std::uint64_t>("tree count");
    const auto orderedCount = reader.read<std::uint64_t>("ordered flag count");
    std::vector<std::uint8_t> flags;
    reader.readArray<std::uint8_t>(flags, orderedCount, "ordered flags");
    for (std::uint8_t flag : flags) {
        orderedVariables_.push_back(flag != 0);
    }
    readBody(reader);
}

void ForestClassification::readBody(ByteReader& reader) {
    const auto savedVariableCount = reader.read<std::uint64_t>("saved variable count");
    if (reader.read<std::int32_t>("tree type") != 1) {
        throw std::runtime_error("Wrong treetype. Loaded file is not a classification forest.");
    }
    const auto classCount = reader.read<std::uint64_t>("class value count");
    reader.readArray<double>(classValues_, classCount, "class values");
    // The count comes from the file, so it is checked against 40 bytes per tree (five 8-byte
    // counts) before reserve allocates for it.
    reader.requireElements(treeCount_, kMinTreeBytes, "trees");
    trees_.reserve(treeCount_);
    for (std::uint64_t treeNumber = 0; treeNumber < treeCount_; ++treeNumber) {
        const auto listCount = reader.read<std::uint64_t>("child list count");
        if (listCount != 2) {
            reader.fail("tree " + std::to_string(treeNumber) + " has " + std::to_string(listCount) +
                        " child lists instead of 2");
        }
        Tree::ChildLists children;
        for (auto& list : children) {
            reader.readArray<std::uint64_t>(list, reader.read<std::uint64_t>("child count"), "child ids");
        }
        std::vector<std::uint64_t> splitVariables;
        reader.readArray<std::uint64_t>(splitVariables, reader.read<std::uint64_t>("split variable count"),
                                        "split variables");
        std::vector<double> splitValues;
        reader.readArray<double>(splitValues, reader.read<std::uint64_t>("split value count"), "split values");
        const std::uint64_t nodeCount = splitVariables.size();
        // One node number indexes all four lists, so they must agree in length before anything
        // walks them.
        if (children[0].size() != nodeCount || children[1].size() != nodeCount || splitValues.size() != nodeCount) {
            reader.fail("tree " + std::to_string(treeNumber) + " has lists of different lengths");
        }
        // The header step sets variableCount_ to 0, so this applies to a saved count of 1 or more.
        // With response index 2, variable 5 becomes 4 and variable 1 stays. With response index 0,
        // a 0 wraps to the largest 64-bit value, which checkTree rejects on an inner node and
        // ignores on a leaf.
        if (savedVariableCount > variableCount_) {
            // Saved split variables count the response column; prediction rows do not.
            for (auto& variable : splitVariables) {
                if (variable >= responseIndex_) {
                    --variable;
                }
            }
        }
        // The check has to follow the shift, since it compares with the columns of prediction
        // rows, and precede the moves below, which empty the lists.
        checkTree(reader, treeNumber, children, splitVariables, orderedVariables_.size());
        trees_.push_back(std::make_unique<TreeClassification>(std::move(children), std::move(splitVariables),
                                                              std::move(splitValues), orderedVariables_, classValues_));
    }
}
