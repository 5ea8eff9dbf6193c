/*
 * Trains a random forest classifier on byte-valued features and returns it in the saved-forest
 * layout. Each tree gets its own bootstrap sample and grows from the root down, choosing at each
 * node the best threshold among a few randomly drawn features. All trees draw from one generator
 * in sequence, so the result depends on the seed and on the order of the draws.
 */
#include "ForestTrainer.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace {

// A default-constructed Split has found = false, which grow takes as "make this node a leaf".
struct Split {
    std::size_t feature = 0;
    double threshold = 0.0;
    double impurity = 0.0;
    bool found = false;
};

// Grows one tree into its own tree_, so each builder serves for a single build. It keeps
// references to the data, options and generator, which must outlive it.
class TreeBuilder {
public:
    TreeBuilder(const TrainingSet& data, const ForestOptions& options, std::mt19937_64& random)
        : data_(data), options_(options), random_(random) {}

    SavedTree build(std::vector<std::size_t> samples) {
        // The root must exist before grow writes to node 0.
        addNode();
        grow(0, std::move(samples), 0);
        return tree_;
    }

private:
    // The four arrays run in parallel and must grow together. A leaf keeps both children at 0,
    // which no split can produce because node 0 is the root.
    std::size_t addNode() {
        tree_.leftChildren.push_back(0);
        tree_.rightChildren.push_back(0);
        tree_.splitVariables.push_back(0);
        tree_.splitValues.push_back(0.0);
        return tree_.splitValues.size() - 1;
    }

    std::uint32_t majority(const std::vector<std::size_t>& samples) const {
        std::vector<std::size_t> counts(data_.classCount, 0);
        for (std::size_t sample : samples) {
            ++counts[data_.labels[sample]];
        }
        // max_element returns the first maximum, so a tie goes to the lowest label; an empty
        // sample list gives 0.
        return static_cast<std::uint32_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    }

    double gini(const std::vector<std::size_t>& counts, std::size_t total) const {
        if (total == 0) {
            return 0.0;
        }
        double sum = 0.0;
        for (std::size_t count : counts) {
            const double share = static_cast<double>(count) / static_cast<double>(total);
            sum += share * share;
        }
        // Weighted by the number of samples so that the two sides of a split can simply be added.
        // Counts 3 and 1 give (1 - 0.625) * 4 = 1.5.
        return (1.0 - sum) * static_cast<double>(total);
    }

    Split bestSplit(const std::vector<std::size_t>& samples) {
        const std::size_t featureCount = data_.rows.front().size();
        // The square root is rounded down: 56 features mean 7 attempts. Draws are independent, so
        // a feature can come up twice and fewer distinct ones be tried.
        const auto tried = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(featureCount)));
        Split best;
        for (std::size_t attempt = 0; attempt < tried; ++attempt) {
            const std::size_t feature = random_() % featureCount;
            std::vector<std::size_t> sorted = samples;
            std::sort(sorted.begin(), sorted.end(),
                      [&](std::size_t a, std::size_t b) { return data_.rows[a][feature] < data_.rows[b][feature]; });
            std::vector<std::size_t> leftCounts(data_.classCount, 0);
            std::vector<std::size_t> rightCounts(data_.classCount, 0);
            for (std::size_t sample : sorted) {
                ++rightCounts[data_.labels[sample]];
            }
            // Moves one sample at a time from right to left, so the counts are updated rather than
            // recounted. Stopping before the last sample keeps the right side non-empty.
            for (std::size_t i = 0; i + 1 < sorted.size(); ++i) {
                ++leftCounts[data_.labels[sorted[i]]];
                --rightCounts[data_.labels[sorted[i]]];
                const std::uint8_t here = data_.rows[sorted[i]][feature];
                const std::uint8_t next = data_.rows[sorted[i + 1]][feature];
                // Equal values cannot be separated by a threshold, so a cut is considered only
                // where the value changes.
                if (here == next) {
                    continue;
                }
                const double impurity = gini(leftCounts, i + 1) + gini(rightCounts, sorted.size() - i - 1);
                if (!best.found || impurity < best.impurity) {
                    // Values 10 and 13 give a threshold of 11.5. Candidates compete only with each
                    // other, so the best one is used even if it does not improve on the parent.
                    best = {feature, (here + next) / 2.0, impurity, true};
                }
            }
        }
        return best;
    }

    void grow(std::size_t node, std::vector<std::size_t> samples, std::uint32_t depth) {
        const std::uint32_t label = majority(samples);
        // Also true for an empty list, without touching samples[0], so bestSplit never sees one.
        const bool pure = std::all_of(samples.begin(), samples.end(),
                                      [&](std::size_t s) { return data_.labels[s] == data_.labels[samples[0]]; });
        const Split split = (pure || samples.size() < options_.minNodeSize || depth >= options_.maxDepth)
                                ? Split{}
                                : bestSplit(samples);
        if (!split.found) {
            // A leaf stores its class label in the slot where an inner node keeps its threshold.
            tree_.splitValues[node] = label;
            return;
        }
        std::vector<std::size_t> left;
        std::vector<std::size_t> right;
        for (std::size_t sample : samples) {
            (data_.rows[sample][split.feature] > split.threshold ? right : left).push_back(sample);
        }
        // Children always follow their parent, as the engine's loader requires.
        const std::size_t leftNode = addNode();
        const std::size_t rightNode = addNode();
        tree_.leftChildren[node] = leftNode;
        tree_.rightChildren[node] = rightNode;
        tree_.splitVariables[node] = split.feature + 1;  // column 0 is the response
        tree_.splitValues[node] = split.threshold;
        grow(leftNode, std::move(left), depth + 1);
        grow(rightNode, std::move(right), depth + 1);
    }

    const TrainingSet& data_;
    const ForestOptions& options_;
    std::mt19937_64& random_;
    SavedTree tree_;
};

}  // namespace

SavedForest trainForest(const TrainingSet& data, const ForestOptions& options) {
    std::mt19937_64 random(options.seed);
    const std::size_t featureCount = data.rows.empty() ? 0 : data.rows.front().size();
    SavedForest forest;
    forest.responseIndex = 0;
    // One entry more than there are features, because the response takes column 0.
    forest.orderedVariables.assign(featureCount + 1, true);
    forest.savedVariableCount = featureCount + 1;
    forest.treeType = 1;
    for (std::uint32_t label = 0; label < data.classCount; ++label) {
        forest.classValues.push_back(label);
    }
    for (std::uint32_t t = 0; t < options.treeCount; ++t) {
        std::vector<std::size_t> bootstrap(data.rows.size());
        for (std::size_t& sample : bootstrap) {
            // Drawn with replacement, so some rows repeat and others are left out. Without rows
            // this loop does not run, and each tree becomes a single leaf with label 0.
            sample = random() % data.rows.size();
        }
        forest.trees.push_back(TreeBuilder(data, options, random).build(std::move(bootstrap)));
    }
    return forest;
}
