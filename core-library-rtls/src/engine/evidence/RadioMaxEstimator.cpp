/*
 * Each step sums the radio maps cell by cell, adds a bump around the GNSS fix, takes the strongest
 * cell as the pose and passes it through the still rule. When no sum can be built, the fix itself
 * is the answer, or else the previous pose. The last pose, the time of last motion and the poses
 * gathered while still carry over between steps, so results depend on the order of calls.
 */
#include "engine/evidence/RadioMaxEstimator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/model/NumericConversions.h"

RadioMaxEstimator::RadioMaxEstimator(float cellsPerMetre) : cellsPerMetre_(cellsPerMetre) {}

PositionEstimate RadioMaxEstimator::step(FloorValueGrids& sum, const RadioMaxInputs& inputs) {
    sum.grids.clear();
    sum.rows = -1;
    sum.columns = -1;
    if (inputs.wifiMaps != nullptr) addMaps(sum, *inputs.wifiMaps);
    if (inputs.bleMaps != nullptr) addMaps(sum, *inputs.bleMaps);
    if (inputs.fix) addGnssBlob(sum, *inputs.fix);

    // addGnssBlob may just have replaced lastPose_ with the fix, so it has to run before this
    // choice.
    const FloorPose best = sum.empty() ? lastPose_ : bestCell(sum);
    const FloorPose reported = applyStillRule(best, inputs.motionProbability, inputs.odometryTimestamp);
    return PositionEstimate{reported, spread_};
}

void RadioMaxEstimator::addMaps(FloorValueGrids& sum, const FloorValueGrids& maps) {
    if (sum.empty()) {
        sum = maps;
        return;
    }
    if (sum.size() != maps.size() || sum.rows != maps.rows || sum.columns != maps.columns) {
        // Maps of different shapes cannot be summed.
        sum.grids.clear();
        sum.rows = 0;
        sum.columns = 0;
        return;
    }
    for (std::size_t floor = 0; floor < sum.size(); ++floor) sum[floor] += maps[floor];
}

void RadioMaxEstimator::addGnssBlob(FloorValueGrids& sum, const RadioMaxFix& fix) {
    // Without maps, or after a shape mismatch, there is no grid to add to; the fix goes into
    // lastPose_, which step then takes as the best pose.
    if (sum.empty()) {
        lastPose_ = FloorPose{fix.defaultFloorIndex, fix.x, fix.y, 0.0f, fix.yaw};
        return;
    }
    const float s = cellsPerMetre_;
    const std::int64_t c0 = saturatingCast<std::int32_t>(s * fix.x);
    // Row 0 is the top while y points up: with 100 rows and 2 cells per metre, y = 20 gives row
    // 60. The 64-bit type keeps the sums with g below from overflowing.
    const std::int64_t r0 = saturatingCast<std::int32_t>(static_cast<float>(sum.rows) - s * fix.y);
    const std::int64_t g = saturatingCast<std::int32_t>(s * fix.accuracy);
    // g is a divisor below, so an accuracy of less than one cell adds nothing.
    if (g <= 0) return;
    const std::int64_t firstColumn = std::max<std::int64_t>(c0 - g, 0);
    const std::int64_t endColumn = std::min<std::int64_t>(c0 + g, sum.columns - 1);
    const std::int64_t firstRow = std::max<std::int64_t>(r0 - g, 0);
    const std::int64_t endRow = std::min<std::int64_t>(r0 + g, sum.rows - 1);

    // A coarser fix gives a lower, wider bump: g = 10 peaks near 0.89 and fades to about 0.29 at
    // 10 cells, while g = 20 peaks near 0.45.
    const float peak = 9.0f / static_cast<float>(g);
    const float width = static_cast<float>(g) / 1.5f;
    const float twoWidthSquared = 2.0f * width * width;
    const auto addTo = [&](FloatGrid& grid) {
        for (std::int64_t row = firstRow; row < endRow; ++row) {
            for (std::int64_t column = firstColumn; column < endColumn; ++column) {
                const auto dc = static_cast<float>(column - c0);
                const auto dr = static_cast<float>(row - r0);
                const float d = std::max(std::sqrt(dc * dc + dr * dr), 1.0f);
                grid(row, column) += peak * std::exp(-(d * d) / twoWidthSquared);
            }
        }
    };
    if (fix.onDefaultFloor) {
        if (fix.defaultFloorIndex.isBelow(sum.size())) addTo(sum[fix.defaultFloorIndex.value()]);
        return;
    }
    for (auto& grid : sum.grids) addTo(grid);
}

FloorPose RadioMaxEstimator::bestCell(const FloorValueGrids& sum) const {
    // Column by column, each from the top row down; only a strictly larger cell wins, and a
    // floor must beat 0 and every earlier floor.
    float best = 0.0f;
    std::optional<FloorPose> pose;
    for (std::size_t floor = 0; floor < sum.size(); ++floor) {
        const FloatGrid& grid = sum[floor];
        if (grid.size() == 0) continue;
        Eigen::Index bestRow = 0, bestColumn = 0;
        float floorBest = grid(0, 0);
        for (Eigen::Index column = 0; column < grid.cols(); ++column) {
            for (Eigen::Index row = 0; row < grid.rows(); ++row) {
                if (grid(row, column) > floorBest) {
                    floorBest = grid(row, column);
                    bestRow = row;
                    bestColumn = column;
                }
            }
        }
        if (floorBest > best) {
            best = floorBest;
            // Inverts the mapping of addGnssBlob: row 60 of 100 at 2 cells per metre gives y = 20
            // again.
            pose = FloorPose{FloorIndex{static_cast<std::uint32_t>(floor)},
                             static_cast<float>(bestColumn) / cellsPerMetre_,
                             static_cast<float>(sum.rows - bestRow) / cellsPerMetre_, 0.0f, 0.0f};
        }
    }
    return pose.value_or(FloorPose{});
}

FloorPose RadioMaxEstimator::applyStillRule(const FloorPose& pose, float motionProbability,
                                            std::uint64_t odometryTimestamp) {
    // Negated so that a NaN probability counts as moving.
    if (!(motionProbability < stillMotionProbability)) {
        lastMovingTime_ = odometryTimestamp;
        if (!history_.empty()) {
            history_.clear();
            frozenPose_ = FloorPose{};
        }
        lastPose_ = pose;
        return lastPose_;
    }
    // A clock that went back counts as no time still, not as a very long one.
    const std::uint64_t stillFor = odometryTimestamp > lastMovingTime_ ? odometryTimestamp - lastMovingTime_ : 0;
    // With the last motion at 1000 ms, a set at 16000 can freeze and one at 15999 cannot. An empty
    // history has nothing to average, so the pose is collected first.
    if (stillFor > freezeAfterMs && !history_.empty()) {
        // A no-pose value means the mean is still to be taken; once set, it is held until motion
        // clears it.
        if (isNoPose(frozenPose_)) frozenPose_ = modeAndMean();
        lastPose_ = frozenPose_;
        return lastPose_;
    }
    if (!isNoPose(pose)) history_.push_back(pose);
    lastPose_ = pose;
    return lastPose_;
}

// Needs a non-empty history, as n is a divisor. The mean covers the poses of every floor, while
// the floor goes by majority; on a tie the first in map order stays.
FloorPose RadioMaxEstimator::modeAndMean() const {
    std::map<FloorIndex, std::size_t> floorCounts;
    float xTotal = 0.0f, yTotal = 0.0f;
    for (const auto& pose : history_) {
        ++floorCounts[pose.floorIndex];
        xTotal += pose.x;
        yTotal += pose.y;
    }
    FloorIndex floor{0};
    std::size_t mostSeen = 0;
    for (const auto& [index, count] : floorCounts) {
        if (count > mostSeen) {
            mostSeen = count;
            floor = index;
        }
    }
    const auto n = static_cast<float>(history_.size());
    return FloorPose{floor, xTotal / n, yTotal / n, 0.0f, 0.0f};
}
