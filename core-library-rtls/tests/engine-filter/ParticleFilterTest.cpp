// The particle filter on the generated sample building.
#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

#include "SampleModel.h"
#include "engine/filter/InfoThread.h"
#include "engine/filter/ParticleFilter.h"
#include "engine/evidence/SignalLevel.h"

namespace {

// Runs the whole particle filter on a generated building whose true positions are known. The suite
// loads the model once and shares it, while each test builds its own filter, so no filter state
// passes between tests. A typical test spreads the particles with reinitialise or startAtPose,
// feeds sets through runSet and then reads the particles, the estimate or the counters. The
// heading check and the sensor switch test need special maps or files and so work without the
// shared building.
class ParticleFilterTest : public SampleModelSuite {
protected:
    // One set's reading: a BLE scan of every beacon heard as at (x, y) on the floor, with the
    // generator's BLE propagation.
    static PhoneSensorReading bleReadingAt(std::uint64_t time, std::uint32_t floor, float x, float y) {
        PhoneSensorReading reading;
        reading.timestamp = time;
        for (const auto& beacon : sample->building.beacons) {
            const float rssi = kSampleBlePropagation.rssi(beacon, floor, x, y);
            // A beacon at -100 dBm or weaker counts as unheard and is left out of the scan, so the
            // number of readings depends on the place.
            if (rssi <= -100.0f) continue;
            RadioScanReading scan;
            scan.valid = true;
            scan.identifier = beacon.identifier;
            scan.level = signalLevel(static_cast<std::int32_t>(std::lround(rssi)));
            reading.ble.readings.push_back(scan);
        }
        return reading;
    }

    // Sets every activity flag before the readings are processed, so nothing is left over from the
    // set before. Only the BLE flags follow bleNew; an empty reading with false runs a step
    // without any sensor. The readings must go in before step, which works on them.
    static void runSet(ParticleFilter& filter, const PhoneSensorReading& reading, bool bleNew) {
        filter.setCompassActive(false);
        filter.setWifiActive(false);
        filter.setWifiForestActive(false);
        filter.setBleActive(bleNew);
        filter.setBleForestActive(bleNew);
        filter.setAltimeterActive(false);
        filter.setPathLikelihoodActive(false);
        filter.setPathRebuild(false);
        filter.setGnssActive(false);
        filter.setVisualOdometryActive(false);
        filter.setPedometerActive(false);
        filter.processReadings(reading);
        filter.step();
    }
};

TEST_F(ParticleFilterTest, ParticleCountIsATenthOfTheWalkableArea) {
    const ParticleFilter filter(model, 0);
    const float area = static_cast<float>(model->floorMapSet.countPassableCells()) * 0.25f;
    // The area is cut to whole square metres before the division and the quotient is cut again: 65
    // 432.75 gives 65 432, then 6543 particles. A cell counts as 0.25 square metres.
    const auto expected = static_cast<std::uint32_t>(static_cast<float>(static_cast<std::int32_t>(area)) / 10.0f);
    EXPECT_EQ(filter.particleCount(), std::clamp(expected, 5000u, 20000u));
    // Shows that the building is large enough for the area to decide the count; at the lower limit
    // of 5000 the check above would pass for any small area.
    EXPECT_GT(filter.particleCount(), 5000u);
    EXPECT_TRUE(filter.particles().empty()) << "no particle before the first set";
}

TEST_F(ParticleFilterTest, ReinitialisationIsReproducibleAndOnPassableCells) {
    ParticleFilter first(model, 0);
    ParticleFilter second(model, 0);
    first.reinitialise();
    second.reinitialise();
    // The second call must give the same particles as a single one, so reinitialise may not carry
    // its random state on from the call before.
    second.reinitialise();
    ASSERT_EQ(first.particles().size(), first.particleCount());
    for (std::size_t k = 0; k < first.particles().size(); ++k) {
        const FloorPose& a = first.particles()[k].pose;
        const FloorPose& b = second.particles()[k].pose;
        ASSERT_TRUE(a.floorIndex == b.floorIndex && a.x == b.x && a.y == b.y && a.yaw == b.yaw) << k;
        ASSERT_TRUE(model->floorMapSet.isPassable(a.floorIndex, a.x, a.y)) << k;
        ASSERT_EQ(a.z, 5.0f * static_cast<float>(a.floorIndex.value())) << "z is the floor's level height";
    }
    EXPECT_EQ(first.resampleCount(), 0u);
}

TEST_F(ParticleFilterTest, FirstSetInjectsMostParticlesThenTheRatioDecays) {
    ParticleFilter filter(model, 0);
    filter.reinitialise();
    runSet(filter, PhoneSensorReading{}, false);
    // The ratio starts at 1 and moves 30% of the way towards 0.03 in each set: 0.3 * 0.03 + 0.7 *
    // 1 = 0.709, then 0.5053 after the next set.
    EXPECT_NEAR(filter.injectionRatio(), 0.709, 1e-9);
    runSet(filter, PhoneSensorReading{}, false);
    EXPECT_NEAR(filter.injectionRatio(), 0.3 * 0.03 + 0.7 * 0.709, 1e-9);
}

TEST_F(ParticleFilterTest, StartAtPoseGathersTheParticles) {
    for (const bool yawKnown : {true, false}) {
        ParticleFilter filter(model, 0);
        filter.startAtPose(FloorIndex{1}, yawKnown, 30.0f, 30.0f, 0.5f, 2.0f);
        EXPECT_EQ(filter.resampleCount(), 3u);
        EXPECT_EQ(filter.estimate().pose.x, 30.0f);
        // A known yaw is spread by an eighth of a turn to either side, an unknown one by half a
        // turn, which covers all headings.
        const float yawSpread = yawKnown ? std::numbers::pi_v<float> / 4 : std::numbers::pi_v<float>;
        float widestYaw = 0.0f;
        for (const Particle& particle : filter.particles()) {
            ASSERT_EQ(particle.pose.floorIndex, FloorIndex{1});
            ASSERT_LE(std::fabs(particle.pose.x - 30.0f), 2.0f);
            ASSERT_LE(std::fabs(particle.pose.y - 30.0f), 2.0f);
            // The particles get z = 0 here even on floor 1, unlike after reinitialise, where z is
            // the level height.
            ASSERT_EQ(particle.pose.z, 0.0f);
            // The plain difference works because the yaws are not wrapped: around 0.5 an unknown
            // yaw runs from about -2.64 to 3.64.
            widestYaw = std::max(widestYaw, std::fabs(particle.pose.yaw - 0.5f));
            ASSERT_EQ(particle.weight, 1e-5f);
        }
        EXPECT_LE(widestYaw, yawSpread);
        // The lower bound catches a spread that is too narrow, which the upper bound alone would
        // accept.
        EXPECT_GT(widestYaw, 0.9f * yawSpread);
    }
}

TEST_F(ParticleFilterTest, BleScansFindTheFloorAndTheSpot) {
    ParticleFilter filter(model, 0);
    filter.reinitialise();
    for (std::uint64_t second = 1; second <= 12; ++second) {
        runSet(filter, bleReadingAt(second * 1000, 2, 60.0f, 45.0f), true);
    }
    EXPECT_GT(filter.bleMatched(), 5);
    // The sets are one second apart, so this is the radio constant for a one-second interval.
    EXPECT_NEAR(filter.flatteningConstants().ble, 1.556f, 1e-4f);
    const FloorPose& pose = filter.estimate().pose;
    EXPECT_EQ(pose.floorIndex, FloorIndex{2});
    EXPECT_LT(std::hypot(pose.x - 60.0f, pose.y - 45.0f), 6.0f);
    EXPECT_TRUE(filter.isConverged());
}

TEST_F(ParticleFilterTest, TwoScansAtOneSetTimeKeepTheWeightsFinite) {
    ParticleFilter filter(model, 0);
    filter.reinitialise();
    runSet(filter, bleReadingAt(5000, 0, 20.0f, 30.0f), true);
    runSet(filter, bleReadingAt(5000, 0, 20.0f, 30.0f), true);
    // Both scans carry the time 5000, so the interval is zero. The constant must then fall back to
    // 0.0001, as a division by that interval would make the weights infinite or NaN.
    EXPECT_EQ(filter.flatteningConstants().ble, 0.0001f);
    for (const Particle& particle : filter.particles()) {
        ASSERT_TRUE(std::isfinite(particle.weight) && std::isfinite(particle.normalizedWeight));
    }
    EXPECT_TRUE(std::isfinite(filter.estimate().pose.x));
}

TEST_F(ParticleFilterTest, RadioMaxLeavesTheParticlesAlone) {
    ParticleFilter filter(model, 0);
    filter.reinitialise();
    runSet(filter, PhoneSensorReading{}, false);
    // This has to be a copy, since the comparison below needs the particles as they were before
    // the radio-max set.
    const std::vector<Particle> before = filter.particles();
    filter.setRadioMaxMode();
    EXPECT_EQ(filter.resampleCount(), 3u);
    runSet(filter, bleReadingAt(9000, 1, 90.0f, 30.0f), true);
    for (std::size_t k = 0; k < before.size(); ++k) {
        ASSERT_EQ(before[k].pose.x, filter.particles()[k].pose.x);
    }
    // The estimate comes from the scan at x = 90 on floor 1 although the particles have not moved.
    EXPECT_EQ(filter.estimate().pose.floorIndex, FloorIndex{1});
    EXPECT_LT(std::fabs(filter.estimate().pose.x - 90.0f), 6.0f);
    EXPECT_FALSE(filter.isYawConverged());
    filter.updateAccuracy();
    EXPECT_EQ(filter.accuracy(), 12.5f);
}

TEST_F(ParticleFilterTest, SmoothingResetsOnAFloorChangeAndFollowsWithGainPointThree) {
    ParticleFilter filter(model, 0);
    // With a spread of zero all particles lie on the given position, so the estimate starts at
    // exactly 20.
    filter.startAtPose(FloorIndex{0}, true, 20.0f, 30.0f, 0.0f, 0.0f);
    filter.updateAccuracy();
    filter.smoothEstimate();  // the first converged estimate resets the smoothers
    EXPECT_EQ(filter.estimate().pose.x, 20.0f);
    // smoothEstimate does not record the pose itself here; the caller stores it, and the next call
    // compares its floor with it.
    filter.setLastConvergedPose(filter.estimate().pose);

    filter.estimate().pose.x = 30.0f;
    filter.smoothEstimate();
    // The gain of 0.3 moves the smoothed x from 20 towards 30: 20 + 0.3 * 10 = 23.
    EXPECT_FLOAT_EQ(filter.estimate().pose.x, 23.0f);
    filter.setLastConvergedPose(filter.estimate().pose);

    filter.estimate().pose = FloorPose{FloorIndex{1}, 50.0f, 30.0f, 0.0f, 0.0f};
    filter.smoothEstimate();
    // Had the smoothing carried on across the floors, x would be 23 + 0.3 * 27 = 31.1, a place
    // between two unrelated positions.
    EXPECT_EQ(filter.estimate().pose.x, 50.0f) << "another floor: reported unsmoothed once";
}

TEST_F(ParticleFilterTest, SmoothedPositionFarFromAnyWalkableCellKeepsTheLastConvergedOne) {
    ParticleFilter filter(model, 0);
    filter.startAtPose(FloorIndex{0}, true, 20.0f, 30.0f, 0.0f, 0.0f);
    filter.smoothEstimate();
    // The pose must be stored before the estimate is pushed away, because it is what the last call
    // falls back to for both x and y.
    filter.setLastConvergedPose(filter.estimate().pose);
    filter.estimate().pose.x = 500.0f;  // the smoothed x, 164 m, lies well past the building's edge
    filter.smoothEstimate();
    EXPECT_EQ(filter.estimate().pose.x, 20.0f);
    EXPECT_EQ(filter.estimate().pose.y, 30.0f);
}

TEST(HeadingCheckTest, BitTStandsForHeadingTQuarterTurnsPlusAQuarter) {
    FloorGrid grid = FloorGrid::Zero(4, 4);
    // The row follows y and the column follows x. The map keeps only a pointer to the grid, so the
    // grid has to outlive it.
    grid(1, 2) = 1u << 2;  // heading π only, the cell of x 2..3 and y 1..2
    FloorMap map;
    map.cellSize = 1.0f;
    map.grid = &grid;
    // The maxima are the last valid indices and the counts are one more, here 3 and 4.
    map.rowMax = 3.0f;
    map.columnMax = 3.0f;
    map.rowCount = 4.0f;
    map.columnCount = 4.0f;
    constexpr float pi = std::numbers::pi_v<float>;
    const struct {
        float x, y, yaw;
        bool allowed;
    } cases[] = {
        {2.5f, 1.5f, pi, true},
        {2.5f, 1.5f, pi + 0.3f, true},
        {2.5f, 1.5f, -pi, true},
        {2.5f, 1.5f, -pi - 0.3f, true},
        {2.5f, 1.5f, 0.0f, false},
        {2.5f, 1.5f, pi / 2, false},
        {2.5f, 1.5f, std::numeric_limits<float>::quiet_NaN(), false},
        {1.5f, 1.5f, pi, false},  // a cell that allows nothing
        {2.5f, 9.0f, pi, false},  // above the grid
        {-3.0f, 1.5f, pi, false},
    };
    for (const auto& c : cases) {
        // A yaw 0.3 off π still takes the bit for π, being nearer to it than to the next quarter
        // turn, and -π wraps to the same bit. NaN and positions outside the grid are refused.
        EXPECT_EQ(headingAllowedOn(map, FloorPose{FloorIndex{0}, c.x, c.y, 0.0f, c.yaw}), c.allowed)
            << c.x << ", " << c.y << ", " << c.yaw;
    }
}

TEST(ParticleFilterSwitchesTest, OneFloorAndMissingRadioModelsSwitchSensorsOff) {
    SampleBuildingOptions options = SampleBuildingOptions::small();
    options.floorCount = 1;
    const SampleModel sample(options);
    // The file has to go before load, which decides whether there is a Wi-Fi radio model. The
    // floor path is a prefix, so the name is appended without a separator.
    std::filesystem::remove(sample.building.floorPaths[0] + "mu.wifi");
    const auto model = sample.load();
    ParticleFilter filter(model.get(), 0);
    EXPECT_FALSE(filter.sensorSwitches().wifiFloorClassifier);
    EXPECT_FALSE(filter.sensorSwitches().bleFloorClassifier);
    EXPECT_FALSE(filter.sensorSwitches().wifi);
    EXPECT_TRUE(filter.sensorSwitches().ble);
    filter.toggleWifi();
    // A toggle cannot switch on a sensor whose model is absent, whereas BLE goes off and on again.
    EXPECT_FALSE(filter.sensorSwitches().wifi) << "no Wi-Fi radio model to turn on";
    filter.toggleBle();
    EXPECT_FALSE(filter.sensorSwitches().ble);
    filter.toggleBle();
    EXPECT_TRUE(filter.sensorSwitches().ble);
    filter.setUseBleFloorClassifier(true);
    EXPECT_FALSE(filter.sensorSwitches().bleFloorClassifier) << "no forest";
}

}  // namespace
