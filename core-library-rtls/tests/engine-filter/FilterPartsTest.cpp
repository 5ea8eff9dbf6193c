// The filter's small parts: flattening constants, resampling, radio presence and the status.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/filter/GnssSensor.h"
#include "engine/filter/LikelihoodFlattening.h"
#include "engine/filter/PositioningStatus.h"
#include "engine/filter/Resampler.h"

namespace {

// Checks the small calculations around the particle filter with hand-worked inputs and no
// building. Several of them depend on earlier calls: the radio constant needs the last scan time,
// the fix history needs five fixes, and the radio counters need runs of silent sets. Each test
// therefore builds its own objects and makes its calls in a fixed order. The radio status test
// passes the presence counters through StatusInputs into the status, so both are checked together.
TEST(LikelihoodFlatteningTest, RadioConstantFollowsTheScanInterval) {
    struct Case {
        std::uint64_t secondTime;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        {1000, 1.556f, 1e-5f},   // one second apart
        {4000, 0.0358f, 5e-4f},  // four seconds
        {60000, 0.0001f, 0.0f},  // at the limit
        {0, 0.0001f, 0.0f},      // the same set time: no interval
    };
    for (const Case& c : cases) {
        LikelihoodFlattening flattening;
        std::uint64_t last = 0;
        float interval = -1.0f;
        // A last time of zero stands for no earlier scan, so the constant is 0.0001 and the
        // interval 0. The call also stores 10 000 in last, and the next call measures its interval
        // from there.
        EXPECT_EQ(flattening.radioConstant(10'000, last, interval), 0.0001f) << "a first scan";
        EXPECT_EQ(interval, 0.0f);
        const float constant = flattening.radioConstant(10'000 + c.secondTime, last, interval);
        EXPECT_TRUE(std::isfinite(constant));
        // The two cases with tolerance zero must give exactly 0.0001, while the others compare
        // with rounded values.
        EXPECT_NEAR(constant, c.expected, c.tolerance) << c.secondTime;
        EXPECT_EQ(last, 10'000 + c.secondTime);
    }
}

TEST(LikelihoodFlatteningTest, GnssConstantFollowsTheFixAccuracy) {
    const LikelihoodFlattening flattening;
    EXPECT_FLOAT_EQ(flattening.gnssConstant(2.0f), 0.7f);
    EXPECT_FLOAT_EQ(flattening.gnssConstant(5.0f), 0.7f);
    // This works out as 0.2 * 14.25 = 2.85, halfway between the 0.7 given up to 5 m and the 5.0
    // given at 40 m.
    EXPECT_FLOAT_EQ(flattening.gnssConstant(12.5f), 0.2f * (3.5f + 21.5f / 2.0f));
    EXPECT_FLOAT_EQ(flattening.gnssConstant(40.0f), 5.0f);
}

TEST(GnssTest, LikelihoodFallsFiveTimesEveryTwentyMetres) {
    const externalSensor::GnssSensor gnss;
    EXPECT_FLOAT_EQ(gnss.likelihood(0.0, false), 1.0f);
    // The first argument is a squared distance: 400 is 20 m and gives 0.2, and 1600 is 40 m and
    // gives 0.2 * 0.2 = 0.04.
    EXPECT_NEAR(gnss.likelihood(400.0, false), 0.2f, 1e-6f);
    EXPECT_NEAR(gnss.likelihood(1600.0, false), 0.04f, 1e-6f);
    EXPECT_FLOAT_EQ(gnss.likelihood(0.0, true), 0.01f);

    GnssFixHistory history;
    for (int k = 0; k < 4; ++k) history.record(3.0f, 4.0f, 0.0f, 10.0f);
    EXPECT_FALSE(history.isFixUsable()) << "fewer than five fixes";
    history.record(3.0f, 4.0f, 0.0f, 10.0f);
    EXPECT_TRUE(history.isFixUsable());
    // Five fixes have already been reached, so the refusal comes from the accuracy of 25 and not
    // from the count.
    history.record(3.0f, 4.0f, 0.0f, 25.0f);
    EXPECT_FALSE(history.isFixUsable()) << "too inaccurate";
    history.record(-1.0f, 4.0f, 0.0f, 10.0f);
    EXPECT_FALSE(history.isFixUsable()) << "off the map";
}

// Stores each particle's index in pose.x, so a test can still tell which particle a copy came from
// after resampling. The weights must not sum to zero, or the normalised ones are not finite.
std::vector<Particle> weighted(const std::vector<float>& weights) {
    std::vector<Particle> particles;
    float total = 0.0f;
    for (float w : weights) total += w;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        Particle particle;
        particle.weight = weights[k];
        particle.normalizedWeight = weights[k] / total;
        particle.pose.x = static_cast<float>(k);
        particles.push_back(particle);
    }
    return particles;
}

TEST(ResamplerTest, ResamplesADegenerateSetOntoItsHeavyParticle) {
    std::vector<float> weights(100, 0.001f);
    weights[37] = 10.0f;
    auto particles = weighted(weights);
    Resampler resampler(particles);
    // The argument is the set's total weight: 99 * 0.001 + 10 = 10.099. Particle 37 holds about
    // 99% of it, which is why at least 95 of the 100 copies must carry its index.
    ASSERT_TRUE(resampler.resampleIfNeeded(10.099f));
    EXPECT_EQ(resampler.resampleCount, 1u);
    ASSERT_EQ(particles.size(), 100u);
    int copies = 0;
    for (const Particle& particle : particles) {
        copies += particle.pose.x == 37.0f;
        EXPECT_EQ(particle.weight, 1.0f);
        EXPECT_FLOAT_EQ(particle.normalizedWeight, 0.01f);
    }
    EXPECT_GE(copies, 95);
}

TEST(ResamplerTest, KeepsAnEvenSetUnlessItsTotalWeightIsTooSmall) {
    auto particles = weighted(std::vector<float>(100, 1.0f));
    Resampler resampler(particles);
    EXPECT_FALSE(resampler.resampleIfNeeded(100.0f));
    EXPECT_EQ(resampler.resampleCount, 0u);
    // The normalised weights are still 0.01 each, so only the small total passed in can trigger
    // this resampling.
    EXPECT_TRUE(resampler.resampleIfNeeded(0.05f)) << "an even set whose weights all but vanished";
    EXPECT_EQ(resampler.resampleCount, 1u);
}

TEST(RadioPresenceTest, StatusThroughSilenceAndMatches) {
    RadioPresence presence;
    PositioningStatus status;
    // The presence and the status are captured by reference and carry over from call to call. The
    // inputs are always converged, so a change of status comes only from the radios or GNSS.
    const auto step = [&](std::uint16_t wifi, std::uint16_t ble, bool gnss = false) {
        presence.update(wifi, ble);
        StatusInputs inputs;
        inputs.converged = true;
        inputs.radioEverSeen = presence.radioEverSeen();
        inputs.gnssActive = gnss;
        inputs.radioPresent = presence.radioPresent();
        status.updateStatus(inputs);
        return status.status;
    };
    for (int set = 1; set <= 44; ++set) {
        ASSERT_EQ(step(0, 0), kStatusUnknown) << set;
    }
    EXPECT_EQ(step(0, 0), kStatusOutOfBuilding) << "the 45th silent set";
    EXPECT_EQ(step(0, 1), kStatusConverged) << "one matched beacon";
    // The match has reset the silence count, so it again takes 45 silent sets to leave. The status
    // meanwhile stays converged instead of unknown, because a radio has now been seen.
    for (int set = 1; set <= 44; ++set) {
        ASSERT_EQ(step(0, 0), kStatusConverged) << set;
    }
    EXPECT_EQ(step(0, 0), kStatusOutOfBuilding);
    EXPECT_EQ(step(0, 0, true), kStatusConverged) << "a GNSS fix keeps the filter positioning";
}

TEST(RadioPresenceTest, LimitedWifiScansNeverLeaveTheBuildingThroughTheRadios) {
    RadioPresence presence;
    presence.wifiMissMax = presence.limitedScanMax;
    presence.update(1, 0);
    for (int set = 0; set < 200; ++set) presence.update(0, 0);
    // After 200 silent sets the counters stand at 45 and 60, so they stop counting instead of
    // running on.
    EXPECT_EQ(presence.bleMissCount, 45);
    EXPECT_EQ(presence.wifiMissCount, 60);
    EXPECT_EQ(presence.radioPresent(), 1.0f);
}

TEST(PositioningStatusTest, InvalidPoseAndYawFlag) {
    PositioningStatus status;
    StatusInputs inputs;
    inputs.radioEverSeen = true;
    inputs.radioPresent = 1.0f;
    inputs.invalidPose = true;
    status.updateStatus(inputs);
    EXPECT_EQ(status.status, kStatusInvalidPose);
    EXPECT_EQ(status.yawConverged, 0);
    inputs.invalidPose = false;
    inputs.yawConverged = true;
    status.updateStatus(inputs);
    // Nothing sets inputs.converged, so a valid pose with radio present is reported as not
    // converged even though the yaw flag is 1.
    EXPECT_EQ(status.status, kStatusNotConverged);
    EXPECT_EQ(status.yawConverged, 1);
}

}  // namespace
