/*
 * Each estimate runs its stages in a fixed order over shared members. Binning fills the four
 * grids, the heaviest cells are picked from the weight grid, their median sets the threshold for a
 * flood fill, and the resulting clusters land in hypotheses_, which the later stages thin out and
 * rescore in place. The last stage turns the scores into shares that sum to 1, and the blending of
 * positions relies on that. The next estimate overwrites the grids and lists, so one object cannot
 * serve two estimates at the same time.
 */
#include "engine/evidence/HypothesisSet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/model/FloorMapSet.h"
#include "engine/model/NumericConversions.h"
#include "engine/model/StableSort.h"

namespace {

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// One added turn is enough because the callers pass atan2 results, which lie between -pi and pi:
// -0.5 becomes about 5.783.
float intoPositiveTurn(float angle) { return angle < 0.0f ? angle + twoPi : angle; }

// The absolute bound serves values near 0 and the relative one large values: around 1000 a
// difference just under 0.01 still counts as equal. NaN equals nothing.
bool nearlyEqual(float a, float b) {
    const float difference = std::fabs(a - b);
    return difference <= 1e-5f || difference < 1e-5f * std::max(std::fabs(a), std::fabs(b));
}

// Positions and counts must match exactly, but the sums get a tolerance: the same cluster grown
// from another seed adds its cells in another order and rounds differently.
bool sameHypothesis(const Hypothesis& a, const Hypothesis& b) {
    return a.pose.x == b.pose.x && a.pose.y == b.pose.y && nearlyEqual(a.weightSum, b.weightSum) &&
           nearlyEqual(a.peakWeight, b.peakWeight) && nearlyEqual(a.cosSum, b.cosSum) &&
           nearlyEqual(a.sinSum, b.sinSum) && nearlyEqual(a.score, b.score) && a.particleCount == b.particleCount &&
           a.cellCount == b.cellCount && a.pose.floorIndex == b.pose.floorIndex;
}

}  // namespace

int bestHypothesis(const std::vector<Hypothesis>& hypotheses) {
    int best = -1;
    float bestScore = 0.0f;
    for (std::size_t k = 0; k < hypotheses.size(); ++k) {
        if (hypotheses[k].score > bestScore) {
            bestScore = hypotheses[k].score;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// The particles and floor maps are held by reference and must outlive this object. The grids take
// the x cell as their row and the y cell as their column, so a flat index is x cell *
// coarseHeight_ + y cell.
HypothesisSet::HypothesisSet(std::vector<Particle>& particles, const FloorMapSet& floorMaps)
    : floorCount_(static_cast<std::uint32_t>(floorMaps.floors().size())),
      particles_(particles),
      coarseWidth_(saturatingCast<std::uint32_t>(floorMaps.mapWidth() / cellSize)),
      coarseHeight_(saturatingCast<std::uint32_t>(floorMaps.mapHeight() / cellSize)),
      weightGrids_(floorCount_, static_cast<std::int32_t>(coarseWidth_), static_cast<std::int32_t>(coarseHeight_)),
      cosGrids_(floorCount_, static_cast<std::int32_t>(coarseWidth_), static_cast<std::int32_t>(coarseHeight_)),
      sinGrids_(floorCount_, static_cast<std::int32_t>(coarseWidth_), static_cast<std::int32_t>(coarseHeight_)),
      countGrids_(floorCount_, static_cast<std::int32_t>(coarseWidth_), static_cast<std::int32_t>(coarseHeight_)),
      topCells_(topCellCount),
      floorMaps_(floorMaps) {
    const std::size_t coarseCells = std::size_t{coarseWidth_} * coarseHeight_;
    hypotheses_.reserve(topCellCount);
    keptHypotheses_.reserve(topCellCount);
    peakValues_.reserve(topCellCount);
    headings_.reserve(coarseCells);
    grownCells_.reserve(coarseCells);
    // A cell is expanded at most once and pushes at most 8 neighbours, and the seed adds one more
    // entry, so the fill never outgrows this.
    growStack_.reserve(8 * coarseCells + 1);
}

// Only the pose is snapped; the spreads still describe the clusters before the move.
PositionEstimate HypothesisSet::positionEstimate() {
    PositionEstimate estimate = rawEstimate();
    estimate.pose = floorMaps_.snapOnOwnFloor(estimate.pose);
    return estimate;
}

PositionEstimate HypothesisSet::rawEstimate() {
    accumulateParticles();
    selectTopCells();
    // The median needs at least one cell. With none, hypotheses_ stays empty from the binning step
    // and the default estimate is returned.
    if (!topCells_.empty()) {
        setGrowThreshold();
        growHypotheses();
        removeDuplicates();
        scoreAndSelect();
    }

    PositionEstimate estimate;
    const int best = bestHypothesis(hypotheses_);
    if (hypotheses_.empty() || best < 0) return estimate;

    const FloorIndex floor = hypotheses_[static_cast<std::size_t>(best)].pose.floorIndex;
    float x = 0.0f, y = 0.0f, sinTotal = 0.0f, cosTotal = 0.0f, weightTotal = 0.0f;
    for (const auto& hypothesis : hypotheses_) {
        if (hypothesis.pose.floorIndex != floor) continue;
        // The scores already sum to 1, so no division follows: shares 0.75 at x 4.5 and 0.25 at x
        // 7.5 give 5.25.
        x += hypothesis.score * hypothesis.pose.x;
        y += hypothesis.score * hypothesis.pose.y;
        sinTotal += hypothesis.sinSum;
        cosTotal += hypothesis.cosSum;
        weightTotal += hypothesis.weightSum;
    }
    estimate.pose.floorIndex = floor;
    estimate.pose.x = x;
    estimate.pose.y = y;
    estimate.pose.z = 0.0f;
    // Summed cosines and sines average headings across the wrap, so 350 and 10 degrees give 0 and
    // not 180. Each particle counts alike here, whatever its weight, and dividing both sums by the
    // same positive total leaves the angle unchanged.
    estimate.pose.yaw = intoPositiveTurn(std::atan2(sinTotal / weightTotal, cosTotal / weightTotal));
    estimate.spread =
        makeEstimateSpread(computePositionSpread(), hypotheses_[static_cast<std::size_t>(best)].yawSpread);
    return estimate;
}

void HypothesisSet::accumulateParticles() {
    hypotheses_.clear();
    const std::size_t cellsPerFloor = std::size_t{coarseWidth_} * coarseHeight_;
    cellSums_.assign(floorCount_ * cellsPerFloor, CellSums{});

    // One pass in list order adds to each cell in the same order as a pass per floor would.
    // A coordinate's coarse cell is its truncation when it lies in (-1, size): NaN, infinities and
    // coordinates beyond the binned cells have none. The grid's sizes are read once.
    const std::uint32_t floorCount = floorCount_;
    const std::int64_t width = coarseWidth_;
    const std::int64_t height = coarseHeight_;
    const auto widthAsFloat = static_cast<float>(width);
    const auto heightAsFloat = static_cast<float>(height);
    for (const auto& particle : particles_) {
        const FloorIndex floorIndex = particle.pose.floorIndex;
        // The raw weight decides whether a particle takes part, while the normalised weight is
        // what gets summed.
        if (particle.weight == 0.0f || !floorIndex.isBelow(floorCount)) continue;
        const float column = particle.pose.x / cellSize;
        const float row = particle.pose.y / cellSize;
        if (!(column > -1.0f && column < widthAsFloat && row > -1.0f && row < heightAsFloat)) continue;
        // Truncation goes towards 0, so an x of -2 gives -0.67 and lands in cell 0 together with
        // the x values from 0 to 3.
        const auto i = static_cast<std::int64_t>(column);
        const auto j = static_cast<std::int64_t>(row);
        // A size that does not fit the float exactly may round up past the last index.
        if (i >= width || j >= height) continue;
        // The motion step's cosine and sine while the yaw is still the one it moved along.
        const bool turnCurrent = particle.yawTurnCurrent();
        const float yaw = particle.pose.yaw;
        const float cosine = turnCurrent ? particle.turnCosine : std::cos(yaw);
        const float sine = turnCurrent ? particle.turnSine : std::sin(yaw);
        // The layout within a floor matches the row-major grids, which lets the copy below run
        // over flat indices: with a height of 10, cell (2, 3) is 23.
        CellSums& sums = cellSums_[floorIndex.value() * cellsPerFloor + static_cast<std::size_t>(i * height + j)];
        sums.weight += particle.normalizedWeight;
        sums.cosine += cosine;
        sums.sine += sine;
        sums.count += 1.0f;
    }
    for (std::uint32_t floor = 0; floor < floorCount_; ++floor) {
        const CellSums* sums = cellSums_.data() + floor * cellsPerFloor;
        float* weights = weightGrids_[floor].data();
        float* cosines = cosGrids_[floor].data();
        float* sines = sinGrids_[floor].data();
        float* counts = countGrids_[floor].data();
        for (std::size_t cell = 0; cell < cellsPerFloor; ++cell) {
            weights[cell] = sums[cell].weight;
            cosines[cell] = sums[cell].cosine;
            sines[cell] = sums[cell].sine;
            counts[cell] = sums[cell].count;
        }
    }
}

void HypothesisSet::selectTopCells() {
    // Zero-valued placeholders keep the list at full length, so its last value is the bar to beat
    // from the start and only positive cells get in.
    topCells_.assign(topCellCount, TopCell{});
    const std::size_t cellCount = static_cast<std::size_t>(coarseWidth_) * coarseHeight_;
    for (std::uint32_t floor = 0; floor < floorCount_; ++floor) {
        const float* cells = weightGrids_[floor].data();
        for (std::size_t c = 0; c < cellCount; ++c) {
            const float value = cells[c];
            if (!(value > topCells_.back().value)) continue;
            // The list stays in descending order. An equal value goes behind those already there,
            // so the earlier floor or cell wins a tie, and the removal at the end restores the
            // length.
            const auto position = std::find_if(topCells_.begin(), topCells_.end(),
                                               [value](const TopCell& cell) { return cell.value < value; });
            topCells_.insert(position, TopCell{FloorIndex{floor}, static_cast<std::uint32_t>(c), value});
            topCells_.pop_back();
        }
    }
    // Placeholders that no cell displaced must go, or they would pull the median down and seed
    // clusters.
    std::erase_if(topCells_, [](const TopCell& cell) { return cell.value == 0.0f; });
}

// Half the median of the seed values is the bar for a cell to join a cluster. Seeds of 0.1, 0.2,
// 0.4 and 0.5 have the median 0.3 and give 0.15, so the 0.1 seed will grow nothing.
void HypothesisSet::setGrowThreshold() {
    std::vector<float>& values = peakValues_;
    values.clear();
    for (const auto& cell : topCells_) values.push_back(cell.value);
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    medianPeak_ = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0f;
    growThreshold_ = medianPeak_ * growFraction_;
}

// Every seed is grown on its own, so two seeds inside one cluster usually yield it twice;
// removeDuplicates then drops the repeat.
void HypothesisSet::growHypotheses() {
    for (const auto& cell : topCells_) {
        // Undoes the flat index: with a height of 10, 23 becomes (2, 3).
        const std::uint32_t i = coarseHeight_ == 0 ? 0 : cell.cellIndex / coarseHeight_;
        const std::uint32_t j = coarseHeight_ == 0 ? cell.cellIndex : cell.cellIndex % coarseHeight_;
        const Hypothesis hypothesis = growHypothesis(i, j, cell.floorIndex);
        if (hypothesis.cellCount != 0) hypotheses_.push_back(hypothesis);
    }
}

// Flood fill with an explicit stack, from the seed through all eight directions over cells above
// the threshold. The pose is the centre of the heaviest cell met, not a weighted mean of the
// cluster.
Hypothesis HypothesisSet::growHypothesis(std::uint32_t i, std::uint32_t j, FloorIndex floorIndex) {
    const FloatGrid& weights = weightGrids_[floorIndex.value()];
    const FloatGrid& cosines = cosGrids_[floorIndex.value()];
    const FloatGrid& sines = sinGrids_[floorIndex.value()];
    const FloatGrid& counts = countGrids_[floorIndex.value()];
    const auto linear = [this](std::uint32_t a, std::uint32_t b) { return std::size_t{a} * coarseHeight_ + b; };

    // Cleared for each seed, so a cluster does not depend on which seeds were grown before it.
    visited_.assign(std::size_t{coarseWidth_} * coarseHeight_, false);
    grownCells_.clear();
    Hypothesis result;
    float peak = weights(i, j);
    std::uint32_t peakI = i, peakJ = j;
    double particleTotal = 0.0;

    std::vector<std::pair<std::uint32_t, std::uint32_t>>& stack = growStack_;
    stack.assign(1, {i, j});
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        const float weight = weights(a, b);
        // A cell can be pushed by several neighbours before it is popped, so the visited test here
        // is what keeps it from being added twice.
        if (!(weight > growThreshold_) || visited_[linear(a, b)]) continue;
        result.weightSum += weight;
        result.cosSum += cosines(a, b);
        result.sinSum += sines(a, b);
        result.cellCount += 1;
        particleTotal += counts(a, b);
        // On equal weights the cell met first stays the peak, and the seed comes before the
        // others.
        if (weight > peak) {
            peak = weight;
            peakI = a;
            peakJ = b;
        }
        visited_[linear(a, b)] = true;
        grownCells_.push_back(linear(a, b));
        for (int da = -1; da <= 1; ++da) {
            for (int db = -1; db <= 1; ++db) {
                if (da == 0 && db == 0) continue;
                // Signed 64-bit arithmetic makes the neighbour before cell 0 come out as -1
                // instead of wrapping to a huge index.
                const std::int64_t na = std::int64_t{a} + da;
                const std::int64_t nb = std::int64_t{b} + db;
                if (na < 0 || na >= coarseWidth_ || nb < 0 || nb >= coarseHeight_) continue;
                const auto ua = static_cast<std::uint32_t>(na);
                const auto ub = static_cast<std::uint32_t>(nb);
                if (!visited_[linear(ua, ub)]) stack.emplace_back(ua, ub);
            }
        }
    }
    if (result.cellCount == 0) return Hypothesis{};

    // The 1.5 is half of cellSize and must change with it: cell 2 has its centre at 7.5.
    result.pose = FloorPose{floorIndex, cellSize * static_cast<float>(peakI) + 1.5f,
                            cellSize * static_cast<float>(peakJ) + 1.5f, 0.0f, 0.0f};
    result.peakWeight = peak;
    result.particleCount = static_cast<std::uint64_t>(particleTotal);
    // In row-major order, as a scan of the whole grid would meet them, so the sums add alike.
    std::sort(grownCells_.begin(), grownCells_.end());
    result.yawSpread = computeYawSpread(floorIndex, grownCells_, result.cellCount);
    return result;
}

// Returns the mean squared angle between each cell's mean heading and the cluster's, in square
// radians with no root taken. Cells count equally however many particles they hold.
float HypothesisSet::computeYawSpread(FloorIndex floorIndex, const std::vector<std::size_t>& cells,
                                      std::uint64_t cellCount) {
    const float* cosines = cosGrids_[floorIndex.value()].data();
    const float* sines = sinGrids_[floorIndex.value()].data();
    const float* counts = countGrids_[floorIndex.value()].data();
    headings_.clear();
    float sinTotal = 0.0f, cosTotal = 0.0f;
    for (const std::size_t cell : cells) {
        // The count is not 0 here, as a cell above the positive threshold has received at least
        // one particle.
        const float meanCos = cosines[cell] / counts[cell];
        const float meanSin = sines[cell] / counts[cell];
        headings_.push_back(intoPositiveTurn(std::atan2(meanSin, meanCos)));
        sinTotal += meanSin;
        cosTotal += meanCos;
    }
    const float n = static_cast<float>(cellCount);
    const float mean = intoPositiveTurn(std::atan2(sinTotal / n, cosTotal / n));
    float accumulated = 0.0f;
    for (const float heading : headings_) {
        float d = std::fmod(std::fabs(heading - mean), twoPi);
        // Takes the shorter way round: headings 6.2 and 0.1 differ by 6.1, which becomes about
        // 0.183.
        if (d > std::numbers::pi_v<float>) d = twoPi - d;
        accumulated += d * d;
    }
    return accumulated / n;
}

// Sorting brings repeats next to each other, so comparing with the last kept one is enough.
void HypothesisSet::removeDuplicates() {
    stableSortInPlace(hypotheses_, [](const Hypothesis& a, const Hypothesis& b) {
        // The ordering compares exactly, since a tolerance would not be transitive and the sort
        // needs a consistent order.
        if (a.weightSum != b.weightSum) return a.weightSum < b.weightSum;
        if (a.cellCount != b.cellCount) return a.cellCount < b.cellCount;
        if (a.pose.floorIndex != b.pose.floorIndex) return a.pose.floorIndex < b.pose.floorIndex;
        if (a.pose.x != b.pose.x) return a.pose.x < b.pose.x;
        return a.pose.y < b.pose.y;
    });
    std::vector<Hypothesis>& kept = keptHypotheses_;
    kept.clear();
    for (const auto& hypothesis : hypotheses_) {
        if (kept.empty() || !sameHypothesis(kept.back(), hypothesis)) kept.push_back(hypothesis);
    }
    // Swapping keeps the capacity of both lists for the next estimate.
    hypotheses_.swap(kept);
}

void HypothesisSet::scoreAndSelect() {
    for (auto& hypothesis : hypotheses_)
        hypothesis.score = static_cast<float>(0.6 * static_cast<double>(hypothesis.weightSum) +
                                              0.4 * static_cast<double>(hypothesis.particleCount));
    // The particle count dominates when weight sums are small: with a weight sum of 0.5, 24
    // particles score 9.9 and are dropped, while 25 score 10.3 and stay.
    std::erase_if(hypotheses_, [this](const Hypothesis& h) { return h.score < minScore_; });
    // Without this return the best index below would be -1.
    if (hypotheses_.empty()) return;

    const FloorIndex bestFloor = hypotheses_[static_cast<std::size_t>(bestHypothesis(hypotheses_))].pose.floorIndex;
    std::erase_if(hypotheses_, [bestFloor](const Hypothesis& h) { return h.pose.floorIndex != bestFloor; });

    float total = 0.0f;
    for (const auto& hypothesis : hypotheses_) total += hypothesis.score;
    stableSortInPlace(hypotheses_, [](const Hypothesis& a, const Hypothesis& b) { return a.score > b.score; });
    float share = 0.0f;
    std::size_t keep = 0;
    // Keeps the strongest clusters until their shares reach massShare_, including the one that
    // crosses it. Scores 60, 30 and 10 give 0.6 and then 0.9, so two stay, and they are rescaled
    // to about 0.667 and 0.333.
    while (keep < hypotheses_.size()) {
        share += hypotheses_[keep].score / total;
        ++keep;
        if (share >= massShare_) break;
    }
    hypotheses_.resize(keep);

    // Every kept hypothesis is on one floor, so the floor's total is the total of all kept.
    float keptTotal = 0.0f;
    for (const auto& hypothesis : hypotheses_) keptTotal += hypothesis.score;
    for (auto& hypothesis : hypotheses_) hypothesis.score /= keptTotal;
}

// Needs at least one hypothesis, which rawEstimate ensures by returning early when there is no
// best one.
float HypothesisSet::computePositionSpread() const {
    // A lone cluster has no distance to a mean, so its spread comes from its cell count: 1 cell
    // gives about 1.95 and 4 cells about 3.91.
    if (hypotheses_.size() == 1)
        return static_cast<float>(
            2.0 * std::sqrt(3.0 * static_cast<double>(hypotheses_.front().cellCount) / std::numbers::pi));
    float meanX = 0.0f, meanY = 0.0f;
    for (const auto& hypothesis : hypotheses_) {
        meanX += hypothesis.pose.x;
        meanY += hypothesis.pose.y;
    }
    meanX /= static_cast<float>(hypotheses_.size());
    meanY /= static_cast<float>(hypotheses_.size());
    float greatest = 0.0f;
    for (const auto& hypothesis : hypotheses_)
        greatest = std::max(greatest, std::hypot(hypothesis.pose.x - meanX, hypothesis.pose.y - meanY));
    // Twice the greatest distance from the unweighted mean of the peaks: two peaks 6 m apart give
    // a spread of 6.
    return 2.0f * greatest;
}
