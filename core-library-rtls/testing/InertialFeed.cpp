/*
 * Replays a walk into the inertial core on a 100 Hz tick counter and copies the core's outputs
 * into a positioning set. The constructor starts the core before the first sample arrives; each
 * fillUpTo then sends the ticks still due and reads the results once. A repeated call for the same
 * time feeds nothing new but still fills the set.
 */
#include "InertialFeed.h"

#include <cmath>

#include "inertial/InertialEntry.h"

namespace {

constexpr double kTickSeconds = 0.01;  // gyroscope and accelerometer
constexpr std::uint64_t kTicksPerCompass = 10;
constexpr std::uint64_t kTicksPerPressure = 100;
constexpr int kCompassAccuracyLevel = 3;  // the core's best

// Positions of the core's pedometer and altimeter readings.
enum PedometerValue { pedX, pedY, pedYaw, pedMotion, pedNorth, pedNorthTrusted };
// Each entry's place is its index in the vector the core returns, so the order must not change.
enum AltimeterValue { altElevation, altProbability, altFloorChange, altDirection };

}  // namespace

// Only a reference to the walk is kept, so the walk must outlive the feed.
InertialFeed::InertialFeed(const RawSensorWalk& walk) : walk(walk) {
    ios_Pedometer(true);
    ios_Altimeter();
    ios_setMotionMode(false);
}

InertialFeed::~InertialFeed() = default;

void InertialFeed::feedStreamsAt(double t) {
    const motionsynth::Sample& sample = walk.motionAt(t);
    const auto dt = static_cast<float>(kTickSeconds);
    ios_sendGyro({sample.gyro[0], sample.gyro[1], sample.gyro[2]}, dt);
    ios_sendAcc({sample.acc[0], sample.acc[1], sample.acc[2]}, dt);
    // Tick 0 passes both this test and the pressure one, so the first feed sends all streams and
    // sets lastPressure before it is reported.
    if (nextTick % kTicksPerCompass == 0) {
        ios_sendMagneticField({sample.mag[0], sample.mag[1], sample.mag[2]}, kCompassAccuracyLevel,
                              static_cast<float>(kTickSeconds * kTicksPerCompass));
    }
    if (nextTick % kTicksPerPressure == 0) {
        lastPressure = sample.pressure;
        ios_sendPressure(static_cast<std::uint64_t>(t), sample.pressure,
                         static_cast<float>(kTickSeconds * kTicksPerPressure));
    }
}

void InertialFeed::fillUpTo(double t, rtls::inputMessages::Set& set) {
    // The 1e-9 absorbs rounding: 35 * 0.01 comes out a hair above 0.35, and without it a call for
    // t = 0.35 would leave that sample to the next call.
    while (static_cast<double>(nextTick) * kTickSeconds <= t + 1e-9) {
        feedStreamsAt(static_cast<double>(nextTick) * kTickSeconds);
        ++nextTick;
    }
    const std::vector<float> pedometer = ios_getData();
    auto& reading = *set.mutable_pedometer();
    reading.set_x(pedometer[pedX]);
    reading.set_y(pedometer[pedY]);
    reading.set_yaw(pedometer[pedYaw]);
    reading.set_motionprob(pedometer[pedMotion]);
    // Otherwise the compass stays unset, which a reader can tell apart from an angle of 0.
    if (pedometer[pedNorthTrusted] == 1.0f) set.mutable_compass()->set_angle(pedometer[pedNorth]);
    const std::vector<float> altimeter = ios_getDataAltimeter();
    auto& altitude = *set.mutable_altimeter();
    altitude.set_elevation(altimeter[altElevation]);
    altitude.set_probability(altimeter[altProbability]);
    altitude.set_statuschange(altimeter[altFloorChange] != 0.0f);
    altitude.set_direction(
        static_cast<rtls::inputMessages::AltimeterReading_Direction>(static_cast<int>(altimeter[altDirection])));
    set.mutable_barometer()->set_pressure(lastPressure * 10.0f);  // hPa
}
