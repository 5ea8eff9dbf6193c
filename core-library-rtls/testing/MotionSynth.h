#pragma once
// Seeded generator of raw inertial streams with ground truth: still, walking with turns,
// stairs, lift rides and car rides, at a chosen rate with timing jitter.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace motionsynth {

enum class Activity { Still, Walk, Stairs, Lift, Car };
enum class Carry { FaceUp, FaceDown, InHand, InPocket };

struct Segment {
    Activity activity = Activity::Still;
    double duration = 10;  // seconds
    Carry carry = Carry::InHand;
    double turn = 0;             // radians turned (counter-clockwise) spread over the segment
    double stepFrequency = 1.9;  // Hz, walking and stairs
    int floors = 0;              // stairs and lift: floors up (positive) or down (negative)
};

struct Scenario {
    double rateHz = 100;
    double jitter = 0.1;  // relative timing jitter, uniform +/-
    std::uint64_t seed = 1;
    double startHeading = 0;     // radians counter-clockwise from east
    double floorHeight = 4.0;    // metres
    double gyroBias = 0.0005;    // rad/s residual bias per axis (signs drawn from the seed)
    double stepAmplitude = 2.2;  // m/s^2 of the vertical bounce when walking
    std::vector<Segment> segments;
};

struct Sample {
    double time = 0;                  // seconds since the start
    float dt = 0;                     // seconds since the previous sample
    std::array<float, 3> acc{};       // m/s^2 including gravity, +9.81 on z face up
    std::array<float, 3> gyro{};      // rad/s
    std::array<float, 3> mag{};       // microtesla
    std::array<float, 4> attitude{};  // x, y, z, w: device axes to east, north, up
    float pressure = 0;               // kPa
    // Ground truth.
    Activity activity = Activity::Still;
    Carry carry = Carry::FaceUp;
    bool onFootMoving = false;  // walking or climbing stairs
    int steps = 0;              // steps taken so far
    double heading = 0;         // walking heading, radians
    double x = 0, y = 0, height = 0;
};

std::vector<Sample> synthesize(const Scenario& scenario);

// Total steps of a stream (the truth of its last sample).
int totalSteps(const std::vector<Sample>& samples);

std::string activityName(Activity a);

}  // namespace motionsynth
