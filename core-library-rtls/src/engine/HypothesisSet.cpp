/*
 * Condenses the weighted particles into one position with a spread. The particles are binned into
 * coarse cells per floor, the heaviest cells are grown into connected regions, and these
 * hypotheses are deduplicated, scored and cut down to the best ones on a single floor. The
 * estimate blends the survivors and is then snapped on its floor. The steps share the grids, the
 * cell list and the hypothesis list as members, each reading what the one before left there, so
 * they must run in the order rawEstimate gives.
 */
#include "engine/HypothesisSet.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "engine/FloorMapSet.h"
#include "engine/NumericConversions.h"
#include "engine/StableSort.h"

namespace {

constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// Moves an atan2 result from -pi..pi to 0..2 pi: -pi/2 becomes 3 pi/2. One addition is enough for
// that range, but not for arbitrary angles.
float intoPositiveTurn(float angle)
{
    return angle < 0.0f ? angle + twoPi : angle;
}

// Coarse cell index of a coordinate, or nothing when it lies beyond the binned cells.
std::optional<std::uint32_t> coarseIndex(float metres, std::uint32_t cellCount)
{
    const auto index = truncatedIndex(metres / HypothesisSet::cellSize, cellCount);
    return index ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(*index)) : std::nullopt;
}

bool nearlyEqual(float a, float b)
{
    const float difference = std::fabs(a - b);
    return difference <= 1e-5f || difference < 1e-5f * std::max(std::fabs(a), std::fabs(b));
}

// Positions, counts and floor must match exactly. The sums get a tolerance because the same region
// grown from another seed adds its cells in another order, which changes the rounding.
bool sameHypothesis(const Hypothesis& a, const Hypothesis& b)
{
    return a.pose.x == b.pose.x && a.pose.y == b.pose.y && nearlyEqual(a.weightSum, b.weightSum) &&
           nearlyEqual(a.peakWeight, b.peakWeight) && nearlyEqual(a.cosSum, b.cosSum) &&
           nearlyEqual(a.sinSum, b.sinSum) && nearlyEqual(a.score, b.score) &&
           a.particleCount == b.particleCount && a.cellCount == b.cellCount &&
           a.pose.floorIndex == b.pose.floorIndex;
}

}  // namespace

// Returns -1 when the list is empty or no score is above zero, so callers must check before
// indexing. On a tie the first one wins.
int bestHypothesis(const std::vector<Hypothesis>& hypotheses)
{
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

HypothesisSet::HypothesisSet(std::vector<Particle>& particles, const FloorMapSet& floorMaps)
    : floorCount(static_cast<std::uint32_t>(floorMaps.floors().size())),
      particles(particles),
      coarseWidth(saturatingCast<std::uint32_t>(floorMaps.mapWidth() / cellSize)),
      coarseHeight(saturatingCast<std::uint32_t>(floorMaps.mapHeight() / cellSize)),
      weightGrids(floorCount, static_cast<std::int32_t>(coarseWidth), static_cast<std::int32_t>(coarseHeight)),
      cosGrids(floorCount, static_cast<std::int32_t>(coarseWidth), static_cast<std::int32_t>(coarseHeight)),
      sinGrids(floorCount, static_cast<std::int32_t>(coarseWidth), static_cast<std::int32_t>(coarseHeight)),
      countGrids(floorCount, static_cast<std::int32_t>(coarseWidth), static_cast<std::int32_t>(coarseHeight)),
      topCells(topCellCount),
      floorMaps(floorMaps)
{
    const std::size_t coarseCells = std::size_t{coarseWidth} * coarseHeight;
    // Buffers are reserved once here and reused by each estimate, to avoid allocating on every
    // call.
    hypotheses.reserve(topCellCount);
    keptHypotheses.reserve(topCellCount);
    peakValues.reserve(topCellCount);
    headings.reserve(coarseCells);
    grownCells.reserve(coarseCells);
    // A cell is expanded at most once and pushes at most eight neighbours, so with the seed this
    // bound is never exceeded.
    growStack.reserve(8 * coarseCells + 1);
}

// Only the final pose is snapped; the spread still describes the hypotheses before snapping. When
// nothing was found, the default pose goes through the same call.
PositionEstimate HypothesisSet::positionEstimate()
{
    PositionEstimate estimate = rawEstimate();
    estimate.pose = floorMaps.snapOnOwnFloor(estimate.pose);
    return estimate;
}

PositionEstimate HypothesisSet::rawEstimate()
{
    accumulateParticles();
    selectTopCells();
    // The median in setGrowThreshold needs at least one value. With no top cells the hypotheses
    // stay empty, as accumulateParticles cleared them, and a default estimate is returned.
    if (!topCells.empty()) {
        setGrowThreshold();
        growHypotheses();
        removeDuplicates();
        scoreAndSelect();
    }

    PositionEstimate estimate;
    const int best = bestHypothesis(hypotheses);
    if (hypotheses.empty() || best < 0)
        return estimate;

    const FloorIndex floor = hypotheses[static_cast<std::size_t>(best)].pose.floorIndex;
    float x = 0.0f, y = 0.0f, sinTotal = 0.0f, cosTotal = 0.0f, weightTotal = 0.0f;
    for (const auto& hypothesis : hypotheses) {
        if (hypothesis.pose.floorIndex != floor)
            continue;
        // The scores sum to 1 after scoreAndSelect, so this is a weighted mean without a division:
        // scores 0.75 and 0.25 at x = 10 and 14 give 11.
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
    // The heading comes from summed cosines and sines, not from averaged angles, so 350 and 10
    // degrees meet at 0 and not at 180. Dividing both by the same positive total leaves the angle
    // unchanged.
    estimate.pose.yaw = intoPositiveTurn(std::atan2(sinTotal / weightTotal, cosTotal / weightTotal));
    estimate.spread = makeEstimateSpread(computePositionSpread(), hypotheses[static_cast<std::size_t>(best)].yawSpread);
    return estimate;
}

void HypothesisSet::accumulateParticles()
{
    hypotheses.clear();
    weightGrids.fill(0.0f);
    cosGrids.fill(0.0f);
    sinGrids.fill(0.0f);
    countGrids.fill(0.0f);

    // One pass in list order adds to each cell in the same order as a pass per floor would.
    for (const auto& particle : particles) {
        const FloorIndex floorIndex = particle.pose.floorIndex;
        // Particles without weight, on an unknown floor or, below, outside the binned cells add to
        // no grid, so they influence neither position nor heading.
        if (particle.weight == 0.0f || !floorIndex.isBelow(floorCount))
            continue;
        const std::uint32_t floor = floorIndex.value();
        const auto i = coarseIndex(particle.pose.x, coarseWidth);
        const auto j = coarseIndex(particle.pose.y, coarseHeight);
        if (!i || !j)
            continue;
        // The yaw read once, before any grid is written, so one call gives its cosine and sine.
        const float yaw = particle.pose.yaw;
        const float cosine = std::cos(yaw);
        const float sine = std::sin(yaw);
        // Cells are laid out by x first: with a height of 20, i = 2 and j = 5 give 45.
        // growHypotheses undoes this with a division and a remainder, so both must change
        // together.
        const std::size_t cell = std::size_t{*i} * coarseHeight + *j;
        weightGrids[floor].data()[cell] += particle.normalizedWeight;
        // Cosine and sine are added unweighted: each particle in a cell counts the same for the
        // heading, and only the weight grid carries its weight.
        cosGrids[floor].data()[cell] += cosine;
        sinGrids[floor].data()[cell] += sine;
        countGrids[floor].data()[cell] += 1.0f;
    }
}

// Keeps a list of fixed length, sorted from heaviest to lightest, while scanning all floors, so
// floors compete for the same places.
void HypothesisSet::selectTopCells()
{
    topCells.assign(topCellCount, TopCell{});
    const std::size_t cellCount = static_cast<std::size_t>(coarseWidth) * coarseHeight;
    for (std::uint32_t floor = 0; floor < floorCount; ++floor) {
        const float* cells = weightGrids[floor].data();
        for (std::size_t c = 0; c < cellCount; ++c) {
            const float value = cells[c];
            // The last entry is the lightest one kept, so most comparisons end here. Written as a
            // negation, the test also skips NaN.
            if (!(value > topCells.back().value))
                continue;
            // The new cell goes before the first strictly lighter one, so equal cells stay in scan
            // order: 5 put into 9, 5, 5, 0 gives 9, 5, 5, 5 once the last is dropped.
            const auto position = std::find_if(topCells.begin(), topCells.end(),
                                               [value](const TopCell& cell) { return cell.value < value; });
            topCells.insert(position, TopCell{FloorIndex{floor}, static_cast<std::uint32_t>(c), value});
            topCells.pop_back();
        }
    }
    // Places still at zero are removed, so the list can be shorter than topCellCount, or empty.
    std::erase_if(topCells, [](const TopCell& cell) { return cell.value == 0.0f; });
}

// The threshold is a fraction of the median peak, which a single very heavy cell hardly moves:
// peaks 2, 4, 6, 10 give a median of 5. The values are sorted in a separate buffer so topCells
// keeps its order.
void HypothesisSet::setGrowThreshold()
{
    std::vector<float>& values = peakValues;
    values.clear();
    for (const auto& cell : topCells)
        values.push_back(cell.value);
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    medianPeak = values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0f;
    growThreshold = medianPeak * growFraction;
}

void HypothesisSet::growHypotheses()
{
    for (const auto& cell : topCells) {
        const std::uint32_t i = coarseHeight == 0 ? 0 : cell.cellIndex / coarseHeight;
        const std::uint32_t j = coarseHeight == 0 ? cell.cellIndex : cell.cellIndex % coarseHeight;
        const Hypothesis hypothesis = growHypothesis(i, j, cell.floorIndex);
        // A seed that does not exceed the threshold itself grows no cells and is left out.
        if (hypothesis.cellCount != 0)
            hypotheses.push_back(hypothesis);
    }
}

// Flood fill from the seed over all eight neighbours, taking cells above the threshold. It uses
// its own stack instead of recursion, so a large region cannot exhaust the call stack.
Hypothesis HypothesisSet::growHypothesis(std::uint32_t i, std::uint32_t j, FloorIndex floorIndex)
{
    const FloatGrid& weights = weightGrids[floorIndex.value()];
    const FloatGrid& cosines = cosGrids[floorIndex.value()];
    const FloatGrid& sines = sinGrids[floorIndex.value()];
    const FloatGrid& counts = countGrids[floorIndex.value()];
    const auto linear = [this](std::uint32_t a, std::uint32_t b) { return std::size_t{a} * coarseHeight + b; };

    // The marks are cleared for each seed, so two seeds in one region both grow all of it.
    // removeDuplicates later merges the copies.
    visited.assign(std::size_t{coarseWidth} * coarseHeight, false);
    grownCells.clear();
    Hypothesis result;
    float peak = weights(i, j);
    std::uint32_t peakI = i, peakJ = j;
    double particleTotal = 0.0;

    std::vector<std::pair<std::uint32_t, std::uint32_t>>& stack = growStack;
    stack.assign(1, {i, j});
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        const float weight = weights(a, b);
        // A cell is marked when taken off the stack, not when pushed, so it can wait there several
        // times; this check keeps it from being summed twice.
        if (!(weight > growThreshold) || visited[linear(a, b)])
            continue;
        result.weightSum += weight;
        result.cosSum += cosines(a, b);
        result.sinSum += sines(a, b);
        result.cellCount += 1;
        particleTotal += counts(a, b);
        // Only a strictly heavier cell moves the peak, so among equal cells the one reached first
        // stays, starting with the seed.
        if (weight > peak) {
            peak = weight;
            peakI = a;
            peakJ = b;
        }
        visited[linear(a, b)] = true;
        grownCells.push_back(linear(a, b));
        for (int da = -1; da <= 1; ++da) {
            for (int db = -1; db <= 1; ++db) {
                if (da == 0 && db == 0)
                    continue;
                // Signed 64-bit arithmetic makes the neighbour of index 0 come out as -1, which
                // the range check rejects, instead of wrapping to a huge unsigned value.
                const std::int64_t na = std::int64_t{a} + da;
                const std::int64_t nb = std::int64_t{b} + db;
                if (na < 0 || na >= coarseWidth || nb < 0 || nb >= coarseHeight)
                    continue;
                const auto ua = static_cast<std::uint32_t>(na);
                const auto ub = static_cast<std::uint32_t>(nb);
                if (!visited[linear(ua, ub)])
                    stack.emplace_back(ua, ub);
            }
        }
    }
    if (result.cellCount == 0)
        return Hypothesis{};

    // The position is that of the heaviest cell, not the centre of the region. Yaw stays 0 here,
    // because the heading is taken later from the cosine and sine sums.
    result.pose = FloorPose{floorIndex, cellSize * static_cast<float>(peakI) + 1.5f,
                            cellSize * static_cast<float>(peakJ) + 1.5f, 0.0f, 0.0f};
    result.peakWeight = peak;
    result.particleCount = static_cast<std::uint64_t>(particleTotal);
    // In row-major order, as a scan of the whole grid would meet them, so the sums add alike.
    std::sort(grownCells.begin(), grownCells.end());
    result.yawSpread = computeYawSpread(floorIndex, grownCells, result.cellCount);
    return result;
}

// Mean squared deviation of the cells' headings from their common mean, in square radians. Each
// cell counts once however many particles it holds. The list must not be empty and each cell needs
// a particle, since both counts are divisors.
float HypothesisSet::computeYawSpread(FloorIndex floorIndex, const std::vector<std::size_t>& cells,
                                      std::uint64_t cellCount)
{
    const float* cosines = cosGrids[floorIndex.value()].data();
    const float* sines = sinGrids[floorIndex.value()].data();
    const float* counts = countGrids[floorIndex.value()].data();
    headings.clear();
    float sinTotal = 0.0f, cosTotal = 0.0f;
    for (const std::size_t cell : cells) {
        const float meanCos = cosines[cell] / counts[cell];
        const float meanSin = sines[cell] / counts[cell];
        headings.push_back(intoPositiveTurn(std::atan2(meanSin, meanCos)));
        sinTotal += meanSin;
        cosTotal += meanCos;
    }
    const float n = static_cast<float>(cellCount);
    const float mean = intoPositiveTurn(std::atan2(sinTotal / n, cosTotal / n));
    float accumulated = 0.0f;
    for (const float heading : headings) {
        // Takes the shorter way round the circle: 6.2 against a mean of 0.1 differs by 6.1, which
        // becomes about 0.18.
        float d = std::fmod(std::fabs(heading - mean), twoPi);
        if (d > std::numbers::pi_v<float>)
            d = twoPi - d;
        accumulated += d * d;
    }
    return accumulated / n;
}

// Sorting brings copies of one region next to each other, so comparing with the last kept entry is
// enough.
void HypothesisSet::removeDuplicates()
{
    stableSortInPlace(hypotheses, [](const Hypothesis& a, const Hypothesis& b) {
        // The order compares exactly, because near equality is not transitive and would not give
        // the sort a consistent order.
        if (a.weightSum != b.weightSum)
            return a.weightSum < b.weightSum;
        if (a.cellCount != b.cellCount)
            return a.cellCount < b.cellCount;
        if (a.pose.floorIndex != b.pose.floorIndex)
            return a.pose.floorIndex < b.pose.floorIndex;
        if (a.pose.x != b.pose.x)
            return a.pose.x < b.pose.x;
        return a.pose.y < b.pose.y;
    });
    std::vector<Hypothesis>& kept = keptHypotheses;
    kept.clear();
    for (const auto& hypothesis : hypotheses) {
        if (kept.empty() || !sameHypothesis(kept.back(), hypothesis))
            kept.push_back(hypothesis);
    }
    // Swapping hands the old list's storage to the scratch buffer for the next call.
    hypotheses.swap(kept);
}

void HypothesisSet::scoreAndSelect()
{
    // A weight sum of 0.5 with 20 particles scores 0.3 + 8 = 8.3, so the particle count usually
    // dominates when the weights are small fractions.
    for (auto& hypothesis : hypotheses)
        hypothesis.score = static_cast<float>(0.6 * static_cast<double>(hypothesis.weightSum) +
                                              0.4 * static_cast<double>(hypothesis.particleCount));
    std::erase_if(hypotheses, [this](const Hypothesis& h) { return h.score < minScore; });
    if (hypotheses.empty())
        return;

    // The floor is copied out before the erase below moves the elements. The index is valid only
    // if some score is above zero, as bestHypothesis otherwise returns -1.
    const FloorIndex bestFloor = hypotheses[static_cast<std::size_t>(bestHypothesis(hypotheses))].pose.floorIndex;
    std::erase_if(hypotheses, [bestFloor](const Hypothesis& h) { return h.pose.floorIndex != bestFloor; });

    float total = 0.0f;
    for (const auto& hypothesis : hypotheses)
        total += hypothesis.score;
    stableSortInPlace(hypotheses, [](const Hypothesis& a, const Hypothesis& b) { return a.score > b.score; });
    float share = 0.0f;
    std::size_t keep = 0;
    while (keep < hypotheses.size()) {
        share += hypotheses[keep].score / total;
        // Counting before the test keeps the hypothesis that reaches the share: with shares 0.5,
        // 0.3, 0.2 and a limit of 0.7, two stay. If rounding keeps the sum below the limit, all
        // stay.
        ++keep;
        if (share >= massShare)
            break;
    }
    hypotheses.resize(keep);

    // Every kept hypothesis is on one floor, so the floor's total is the total of all kept.
    float keptTotal = 0.0f;
    for (const auto& hypothesis : hypotheses)
        keptTotal += hypothesis.score;
    // Rescales the survivors to sum to 1, which rawEstimate relies on: scores 6 and 2 become 0.75
    // and 0.25.
    for (auto& hypothesis : hypotheses)
        hypothesis.score /= keptTotal;
}

float HypothesisSet::computePositionSpread() const
{
    // A single hypothesis has no distance to others, so its size stands in: the diameter of a
    // circle whose area is three times the cell count, about 3.9 for 4 cells.
    if (hypotheses.size() == 1)
        return static_cast<float>(2.0 * std::sqrt(3.0 * static_cast<double>(hypotheses.front().cellCount) /
                                                  std::numbers::pi));
    // Otherwise the result is twice the greatest distance from the unweighted mean position: x =
    // 10 and 14 at the same y give a mean of 12 and a spread of 4. The list must not be empty,
    // which rawEstimate checks first.
    float meanX = 0.0f, meanY = 0.0f;
    for (const auto& hypothesis : hypotheses) {
        meanX += hypothesis.pose.x;
        meanY += hypothesis.pose.y;
    }
    meanX /= static_cast<float>(hypotheses.size());
    meanY /= static_cast<float>(hypotheses.size());
    float greatest = 0.0f;
    for (const auto& hypothesis : hypotheses)
        greatest = std::max(greatest, std::hypot(hypothesis.pose.x - meanX, hypothesis.pose.y - meanY));
    return 2.0f * greatest;
}
