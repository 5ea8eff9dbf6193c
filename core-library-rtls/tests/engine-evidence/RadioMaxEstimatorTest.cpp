/*
 * Drives the radio-max estimator step by step with small score maps and checks the pose it
 * reports. Each step adds up the WiFi, BLE and position-fix scores in a sum grid owned by the
 * caller and turns the best cell into metres. The estimator itself remembers the last pose and a
 * history of poses seen while standing still, so the order of the steps and their timestamps
 * decide the result. When there is nothing to sum, it falls back on the fix or on the last pose.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/evidence/RadioMaxEstimator.h"

namespace {

// A motion probability of 0.5 counts as moving and the 0.1 used by still() as standing. The maps
// are passed by pointer, so they have to outlive the step. Times are in milliseconds.
RadioMaxInputs moving(const FloorValueGrids* wifi, std::uint64_t time) {
    RadioMaxInputs inputs;
    inputs.wifiMaps = wifi;
    inputs.motionProbability = 0.5f;
    inputs.odometryTimestamp = time;
    return inputs;
}

RadioMaxInputs still(const FloorValueGrids* wifi, std::uint64_t time) {
    RadioMaxInputs inputs = moving(wifi, time);
    inputs.motionProbability = 0.1f;
    return inputs;
}

FloorValueGrids peakAt(std::uint32_t floors, std::uint32_t floor, int row, int column) {
    FloorValueGrids maps(floors, 4, 4);
    maps[floor](row, column) = 1.0f;
    return maps;
}

}  // namespace

TEST(RadioMaxEstimator, ArgmaxScansColumnsAndPrefersTheLowerFloor) {
    // At two cells per metre, x is column / 2 and y is (rows - row) / 2. Cell (2, 0) of a 3 x 3
    // map is therefore at (0, 0.5), and cell (1, 1) at (0.5, 1).
    RadioMaxEstimator estimator(2.0f);
    FloorValueGrids sum;
    FloorValueGrids maps(2, 3, 3);
    maps[0](0, 1) = 5.0f;
    maps[0](2, 0) = 5.0f;  // column 0 is scanned first
    maps[1](1, 1) = 5.0f;  // a tie with floor 0

    PositionEstimate estimate = estimator.step(sum, moving(&maps, 0));
    EXPECT_EQ(estimate.pose.floorIndex, FloorIndex{0});
    EXPECT_FLOAT_EQ(estimate.pose.x, 0.0f);
    EXPECT_FLOAT_EQ(estimate.pose.y, 0.5f);
    EXPECT_FLOAT_EQ(estimate.spread[0], 25.0f);
    EXPECT_FLOAT_EQ(estimate.spread[8], 2.86f);

    maps[1](1, 1) = 6.0f;
    estimate = estimator.step(sum, moving(&maps, 0));
    EXPECT_EQ(estimate.pose.floorIndex, FloorIndex{1});
    EXPECT_FLOAT_EQ(estimate.pose.x, 0.5f);
    EXPECT_FLOAT_EQ(estimate.pose.y, 1.0f);

    FloorValueGrids negative(1, 2, 2);
    negative.fill(-1.0f);
    EXPECT_TRUE(isNoPose(estimator.step(sum, moving(&negative, 0)).pose)) << "a floor must beat 0";
}

TEST(RadioMaxEstimator, WifiAndBleMapsAreSummed) {
    RadioMaxEstimator estimator(1.0f);
    FloorValueGrids sum;
    FloorValueGrids wifi(1, 4, 4), ble(1, 4, 4);
    wifi[0](0, 0) = 0.6f;
    wifi[0](3, 3) = 0.5f;
    ble[0](3, 3) = 0.5f;
    // The single WiFi peak of 0.6 at (0, 0) loses to (3, 3), where 0.5 from each map adds up to
    // 1.0. That cell lies at x = 3 and y = 4 - 3 = 1.
    RadioMaxInputs inputs = moving(&wifi, 0);
    inputs.bleMaps = &ble;
    const PositionEstimate estimate = estimator.step(sum, inputs);
    EXPECT_FLOAT_EQ(estimate.pose.x, 3.0f);
    EXPECT_FLOAT_EQ(estimate.pose.y, 1.0f);

    // Maps of different shapes cannot be summed: the last pose is reported again.
    FloorValueGrids odd(1, 2, 2);
    // A value of 9 would win if this map were used, and the reported x would be 0. The sum is left
    // empty as well.
    odd[0](0, 0) = 9.0f;
    inputs.bleMaps = &odd;
    const PositionEstimate fallback = estimator.step(sum, inputs);
    EXPECT_FLOAT_EQ(fallback.pose.x, 3.0f);
    EXPECT_EQ(sum.rows, 0);
}

TEST(RadioMaxEstimator, AFixWithoutRadioIsReportedOnTheDefaultFloor) {
    RadioMaxEstimator estimator(4.0f);
    FloorValueGrids sum;
    RadioMaxInputs inputs = moving(nullptr, 0);
    // Without maps the fix is passed through in metres, so the 4 cells per metre do not scale it.
    // The flag is false, yet the floor is still the one given in the fix.
    inputs.fix = RadioMaxFix{3.0f, 4.0f, 0.5f, 5.0f, FloorIndex{1}, false};
    const PositionEstimate estimate = estimator.step(sum, inputs);
    EXPECT_EQ(estimate.pose.floorIndex, FloorIndex{1});
    EXPECT_FLOAT_EQ(estimate.pose.x, 3.0f);
    EXPECT_FLOAT_EQ(estimate.pose.y, 4.0f);
    EXPECT_FLOAT_EQ(estimate.pose.yaw, 0.5f);
}

TEST(RadioMaxEstimator, TheGnssBlobPeaksAroundTheFix) {
    RadioMaxEstimator estimator(1.0f);
    FloorValueGrids sum;
    FloorValueGrids wifi(2, 20, 20);
    RadioMaxInputs inputs = moving(&wifi, 0);
    inputs.fix = RadioMaxFix{10.0f, 10.0f, 0.0f, 4.0f, FloorIndex{1}, true};
    const PositionEstimate estimate = estimator.step(sum, inputs);

    // Cells within one cell of the fix share the peak value; the scan meets column 9 first.
    const float peak = 9.0f / 4.0f * std::exp(-1.0f / (2.0f * std::pow(4.0f / 1.5f, 2.0f)));
    EXPECT_FLOAT_EQ(sum[1](10, 10), peak);
    EXPECT_FLOAT_EQ(sum[1](10, 9), peak);
    EXPECT_LT(sum[1](12, 12), peak);
    // The fix is at column 10 and the box reaches 4 cells, so it covers columns 6 to 13: the start
    // is included and the end is not.
    EXPECT_EQ(sum[1](10, 14), 0.0f) << "the box ends before c0 + g";
    EXPECT_GT(sum[1](10, 6), 0.0f) << "the box starts at c0 - g";
    EXPECT_EQ(sum[0].maxCoeff(), 0.0f) << "scored on the default floor alone";
    EXPECT_EQ(estimate.pose.floorIndex, FloorIndex{1});
    EXPECT_FLOAT_EQ(estimate.pose.x, 9.0f);
    EXPECT_FLOAT_EQ(estimate.pose.y, 10.0f);

    // Without the flag the other floor is scored too.
    inputs.fix->onDefaultFloor = false;
    estimator.step(sum, inputs);
    EXPECT_FLOAT_EQ(sum[0](10, 10), peak);
}

TEST(RadioMaxEstimator, FreezesOnTheMeanAfterFifteenStillSeconds) {
    RadioMaxEstimator estimator(1.0f);
    FloorValueGrids sum;
    const FloorValueGrids first = peakAt(2, 1, 3, 1);   // x 1, y 1, floor 1
    const FloorValueGrids second = peakAt(2, 1, 3, 3);  // x 3, y 1, floor 1
    const FloorValueGrids third = peakAt(2, 0, 0, 2);   // x 2, y 4, floor 0

    estimator.step(sum, moving(&first, 1000));
    EXPECT_FLOAT_EQ(estimator.step(sum, still(&first, 5000)).pose.x, 1.0f);
    EXPECT_FLOAT_EQ(estimator.step(sum, still(&second, 10000)).pose.x, 3.0f);
    // Standing is timed from the last moving step at 1000, so this is 14.999 s and the pose still
    // follows the map.
    EXPECT_FLOAT_EQ(estimator.step(sum, still(&third, 15999)).pose.x, 2.0f) << "15 s still is not yet enough";
    EXPECT_EQ(estimator.stillHistory().size(), 3u);

    // Now exactly 15 s have passed. The history holds x 1, 3, 2 and y 1, 1, 4, both with mean 2,
    // and floor 1 twice against floor 0 once. The freezing step adds no pose of its own: a second
    // y of 4 would make the mean 2.5.
    const PositionEstimate frozen = estimator.step(sum, still(&third, 16000));
    EXPECT_EQ(frozen.pose.floorIndex, FloorIndex{1}) << "the floor seen most often";
    EXPECT_FLOAT_EQ(frozen.pose.x, 2.0f);
    EXPECT_FLOAT_EQ(frozen.pose.y, 2.0f);
    const PositionEstimate later = estimator.step(sum, still(&second, 30000));
    EXPECT_FLOAT_EQ(later.pose.x, frozen.pose.x);
    EXPECT_FLOAT_EQ(later.pose.y, frozen.pose.y);

    // One moving step clears the history and lets the pose follow the maps again.
    const PositionEstimate moved = estimator.step(sum, moving(&second, 31000));
    EXPECT_FLOAT_EQ(moved.pose.x, 3.0f);
    EXPECT_TRUE(estimator.stillHistory().empty());
}

TEST(RadioMaxEstimator, AClockGoingBackDoesNotFreeze) {
    RadioMaxEstimator estimator(1.0f);
    FloorValueGrids sum;
    const FloorValueGrids first = peakAt(1, 0, 3, 1);
    const FloorValueGrids second = peakAt(1, 0, 3, 3);
    estimator.step(sum, moving(&first, 50000));
    estimator.step(sum, still(&first, 51000));
    // The time is earlier than the last moving step, and an unsigned difference would wrap to a
    // huge standing time. A freeze would report the history's x of 1, not the 3 of the current
    // map.
    EXPECT_FLOAT_EQ(estimator.step(sum, still(&second, 1000)).pose.x, 3.0f);
}
