/*
 * Feeds acceleration samples to the motion detector directly, on its own timer, and through the
 * activity manager, and checks the walking probability that results. Samples enter a window of ten
 * per axis, and the spread in that window raises or damps the probability. Completing a message
 * then writes the probability into the pedometer reading. The direct tests need no clock, whereas
 * the timer tests drain the queue after start and stop and move virtual time themselves.
 */
#include <gtest/gtest.h>

#include "Location/Internal/Sensors/OBNActivityManager.h"
#include "Location/Internal/Sensors/OBNMotionDetector.h"
#include "Location/Internal/Sensors/OBNMotionManager.h"
#include "SensorTestSupport.h"

namespace {

// Takes values in g; the detector's window holds them in m/s², multiplied by 9.81.
platform::DeviceMotion accelerating(double x, double y, double z) {
    platform::DeviceMotion motion;
    motion.userAcceleration = {x, y, z};
    return motion;
}

TEST(MotionDetector, TrapezoidCorners) {
    struct Case {
        float e, expected;
    };
    // The corners rise from -0.2 to 0.2, stay at 1 up to 1.5 and fall to 0 at 2.5. On the rising
    // side 0 gives (0 + 0.2) / 0.4 = 0.5, and on the falling side 2.0 gives (2.5 - 2.0) / 1.0 =
    // 0.5.
    for (Case c : {Case{0.2f, 1}, Case{1.5f, 1}, Case{0, 0.5f}, Case{-0.2f, 0}, Case{2.5f, 0}, Case{2.0f, 0.5f},
                   Case{-1, 0}, Case{3, 0}}) {
        EXPECT_FLOAT_EQ(OBNMotionDetector::trianguloWithLeft(-0.2f, 0.2f, 1.5f, 2.5f, c.e), c.expected) << c.e;
    }
}

TEST(MotionDetector, GathersElevenSamplesThenUpdates) {
    OBNMotionDetector detector;
    for (int sample = 0; sample < 10; ++sample) EXPECT_FALSE(detector.deviceMotionUpdateWithMeasure(nullptr));
    EXPECT_EQ(detector.ax.size(), 10u);
    // The eleventh sample finds a full window, so the call reports an update, and the window stays
    // at ten.
    EXPECT_TRUE(detector.deviceMotionUpdateWithMeasure(nullptr));
    EXPECT_EQ(detector.ax.size(), 10u);
    EXPECT_EQ(detector.ax.back(), 0.0f);  // no sample: zeros enter the window
}

TEST(MotionDetector, WalkingRaisesTheProbabilityAndStillnessDampsIt) {
    OBNMotionDetector detector;
    for (int sample = 0; sample < 300; ++sample) {
        double swing = sample % 2 ? 0.1 : -0.1;  // ±0.98 m/s² on each axis
        platform::DeviceMotion motion = accelerating(swing, swing, 2 * swing);
        detector.deviceMotionUpdateWithMeasure(&motion);
    }
    EXPECT_GT(detector.motionprob, 0.9f);
    // Still: the spread falls below 0.1, so each sample multiplies by 0.4, 0.6 and 0.98.
    platform::DeviceMotion still = accelerating(0, 0, 0);
    // Ten still samples replace the whole window, so no swing is left in the spread when the next
    // step is measured.
    for (int sample = 0; sample < 10; ++sample) detector.deviceMotionUpdateWithMeasure(&still);
    float before = detector.motionprob;
    detector.deviceMotionUpdateWithMeasure(&still);
    // The three factors multiply to 0.2352, so a probability of 0.5 would drop to about 0.118 in
    // one sample.
    EXPECT_FLOAT_EQ(detector.motionprob, before * 0.4f * 0.6f * 0.98f);
}

TEST(MotionDetector, WritesItsProbabilityIntoThePedometerReading) {
    OBNMotionDetector detector;
    detector.motionprob = 0.25f;
    OBNMOrbenaMessage message;
    // The x set beforehand must survive: the detector adds its probability to an existing
    // pedometer reading and doesn't replace it.
    message.mutable_set()->mutable_pedometer()->set_x(3);
    detector.completeDataInMessage(&message);
    EXPECT_FLOAT_EQ(message.set().pedometer().motionprob(), 0.25f);
    EXPECT_FLOAT_EQ(message.set().pedometer().x(), 3);
}

struct FixedMotion : OBNMotionDetectorProtocol {
    std::optional<platform::DeviceMotion> lastDeviceMotionData() const override { return accelerating(0.1, 0, 0); }
};

class MotionDetectorTimerTest : public SensorTest {};

TEST_F(MotionDetectorTimerTest, SamplesOnItsPeriodUntilStopped) {
    struct Case {
        float period;
        std::size_t samplesInOneSecond;
    };
    for (Case c : {Case{0.5f, 2}, Case{0.0f, 10}}) {  // 0 takes 0.06 s: 16 ticks, capped by the window
        auto detector = std::make_shared<OBNMotionDetector>(c.period);
        // The detector has to share ownership of its delegate, because no other reference outlives
        // this line and the samples below still carry its 0.1 g.
        detector->delegate = std::make_shared<FixedMotion>();
        detector->start();
        drain();
        advance(1.0);
        EXPECT_EQ(detector->ax.size(), c.samplesInOneSecond) << c.period;
        EXPECT_FLOAT_EQ(detector->ax.back(), static_cast<float>(0.1 * 9.81));
        detector->stop();
        drain();
        std::size_t stopped = detector->ax.size();
        // At the 0.5 s period two more seconds would add four samples, so an unchanged size shows
        // that the timer has ended.
        advance(2.0);
        EXPECT_EQ(detector->ax.size(), stopped);
    }
}

struct ActivitySource : OBNActivityManagerProtocol {
    std::optional<platform::DeviceMotion> lastDeviceMotionData() const override { return accelerating(0, 0.2, 0); }
};

class ActivityManagerTest : public SensorTest {};

TEST_F(ActivityManagerTest, SamplesItsDelegateAndFillsThroughTheMotionManager) {
    auto activity = OBNActivityManager::make();
    activity->delegate = std::make_shared<ActivitySource>();
    activity->start();
    drain();
    advance(0.5);
    EXPECT_FALSE(activity->obnMotionDetector->ay.empty());
    // The 0.2 g on y can only come from the delegate, which shows that the activity manager passes
    // its source on to the detector.
    EXPECT_FLOAT_EQ(activity->obnMotionDetector->ay.back(), static_cast<float>(0.2 * 9.81));
    OBNMOrbenaMessage message;
    message.mutable_set()->mutable_pedometer()->set_x(7);
    activity->completeDataInMessage(&message);
    // The 7 set above doesn't have to last: the activity manager fills the message through the
    // motion manager, which takes x from the shared buffer's pedometer reading.
    EXPECT_EQ(message.set().pedometer().x(), OBNSensorsBuffer::sharedBuffer().pedometerReading->x);
    EXPECT_TRUE(message.set().has_altimeter());
    activity->stop();
    drain();
    EXPECT_FALSE(OBNMotionManager::sharedManager()->motionManager->isDeviceMotionActive());
}

}  // namespace
