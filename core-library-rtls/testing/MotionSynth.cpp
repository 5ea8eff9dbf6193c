/*
 * Simulates a person carrying a device through the scenario's segments and derives noisy sensor
 * readings from the exact motion. For each sample, step advances heading, gait, position and
 * height, works out the device attitude, and turns acceleration, gravity and magnetic field into
 * device axes; the gyroscope comes from the attitude change since the previous sample. This state
 * carries over between segments, so samples must be made in order. One random engine serves all
 * draws, so adding or reordering a draw changes the stream a seed gives.
 */
#include "MotionSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include <Eigen/Geometry>

namespace motionsynth {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kGravity = 9.81;
constexpr double kSeaLevelKPa = 101.325;
constexpr double kScaleHeight = 8551.6;
const Eigen::Vector3d kEarthField(0, 20, -40);  // microtesla: north and down
constexpr double kCarryChangeSeconds = 1.0;

Eigen::Matrix3d rotZ(double a) { return Eigen::AngleAxisd(a, Eigen::Vector3d::UnitZ()).toRotationMatrix(); }
Eigen::Matrix3d rotX(double a) { return Eigen::AngleAxisd(a, Eigen::Vector3d::UnitX()).toRotationMatrix(); }
Eigen::Matrix3d rotY(double a) { return Eigen::AngleAxisd(a, Eigen::Vector3d::UnitY()).toRotationMatrix(); }

// Device attitude for a carry mode with the device's forward axis along the heading.
Eigen::Matrix3d carryAttitude(Carry carry, double heading) {
    // Headings count from east, while the unrotated device's y axis points north, hence the
    // quarter turn: a heading of pi/2 gives the identity.
    const Eigen::Matrix3d yawToHeading = rotZ(heading - kPi / 2);  // device y points forward
    switch (carry) {
        case Carry::FaceUp:
            return yawToHeading;
        case Carry::FaceDown:
            // A half turn about y flips the screen down but keeps y on the heading.
            return yawToHeading * rotY(kPi);
        case Carry::InHand:
            return yawToHeading * rotX(0.35);  // tilted toward the user
        case Carry::InPocket:
            return yawToHeading * rotX(kPi / 2);  // device y up
    }
    // A value outside the enum is treated as face up.
    return yawToHeading;
}

// Vertical profile of a lift ride: accelerate, cruise, brake; returns height and acceleration.
struct LiftState {
    double height;
    double acceleration;
};

// Speeding up to 1 m/s takes 1.25 s and 0.625 m, and braking the same. A rise of 4 m therefore
// cruises for 2.75 s and ends 5.25 s after `start`. The rise must be at least 1.25 m up or down
// for the height to arrive without a jump.
LiftState liftProfile(double t, double rise, double start) {
    constexpr double kAcc = 0.8, kSpeed = 1.0;
    const double dir = rise < 0 ? -1 : 1;
    const double distance = std::fabs(rise);
    const double tAcc = kSpeed / kAcc;
    const double dAcc = 0.5 * kAcc * tAcc * tAcc;
    const double cruise = std::max(0.0, (distance - 2 * dAcc) / kSpeed);
    const double s = t - start;
    if (s <= 0) return {0, 0};
    if (s < tAcc) return {dir * 0.5 * kAcc * s * s, dir * kAcc};
    if (s < tAcc + cruise) return {dir * (dAcc + kSpeed * (s - tAcc)), 0};
    const double b = s - tAcc - cruise;
    if (b < tAcc) return {dir * (dAcc + kSpeed * cruise + kSpeed * b - 0.5 * kAcc * b * b), -dir * kAcc};
    return {rise, 0};
}

// Makes one stream: run does not reset the state it advances. The scenario is held by reference
// and must outlive the generator.
class Generator {
public:
    explicit Generator(const Scenario& s) : scenario(s), rng(s.seed) {
        std::uniform_int_distribution<int> sign(0, 1);
        for (double& b : bias) b = (sign(rng) ? 1 : -1) * scenario.gyroBias;
        heading = scenario.startHeading;
    }

    std::vector<Sample> run() {
        std::vector<Sample> out;
        const double period = 1.0 / scenario.rateHz;
        std::uniform_real_distribution<double> jitter(-scenario.jitter, scenario.jitter);
        // Gives the first sample an attitude to be compared with; starting from the identity would
        // show up as a false spin in its gyroscope reading.
        previousAttitude = attitudeAt(scenario.segments.empty() ? Segment{} : scenario.segments[0], 0, 0);
        for (const Segment& seg : scenario.segments) {
            double local = 0;
            // Height and heading are computed from these starting values and the elapsed share of
            // the segment, so rounding does not build up over the samples.
            const double startHeight = height;
            const double startHeading = heading;
            segmentStartAttitude = previousAttitude;
            carryTarget.reset();
            while (local < seg.duration) {
                // At 100 Hz a jitter of 0.1 gives steps of 9 to 11 ms. Jitter must stay below 1,
                // since the turn rate is divided by dt.
                const double dt = period * (1 + jitter(rng));
                local += dt;
                time += dt;
                out.push_back(step(seg, local, dt, startHeight, startHeading));
            }
        }
        return out;
    }

private:
    // Reads the member `heading`, so step has to update that before calling.
    Eigen::Matrix3d attitudeAt(const Segment& seg, double local, double phase) {
        Eigen::Matrix3d R = carryAttitude(seg.carry, heading);
        const bool walking = seg.activity == Activity::Walk || seg.activity == Activity::Stairs;
        if (walking && seg.carry == Carry::InPocket) {
            R = R * rotX(0.25 * std::sin(kPi * phase));  // thigh swing, one cycle per two steps
        } else if (walking) {
            // The pitch sways once per step and the roll once per two steps, as left and right
            // feet alternate.
            R = R * rotX(0.04 * std::sin(2 * kPi * phase)) * rotY(0.03 * std::sin(kPi * phase));
        } else if (seg.activity != Activity::Car && seg.carry == Carry::InHand) {
            // Hand tremor for still and lift segments; in the other carries these keep a fixed
            // attitude.
            R = R * rotX(0.006 * std::sin(2 * kPi * 1.3 * local + tremorPhase)) *
                rotY(0.005 * std::sin(2 * kPi * 2.1 * local));
        } else if (seg.activity == Activity::Car) {
            R = R * rotX(0.01 * std::sin(2 * kPi * 3.0 * local));
        }
        return R;
    }

    Sample step(const Segment& seg, double local, double dt, double startHeight, double startHeading) {
        std::normal_distribution<double> unit(0, 1);
        Eigen::Vector3d worldAcc = Eigen::Vector3d::Zero();
        const bool walking = seg.activity == Activity::Walk || seg.activity == Activity::Stairs;

        // The last sample of a segment may overshoot its duration, so the share is capped at 1 and
        // the turn ends exactly on target.
        heading = startHeading + seg.turn * std::min(1.0, local / seg.duration);
        if (walking) {
            const double f = seg.activity == Activity::Stairs ? std::min(seg.stepFrequency, 1.6) : seg.stepFrequency;
            phase += f * stepPace * dt;
            // `steps` still holds the previous sample's count here, so this is true once per step,
            // as the phase passes a whole number. Updating `steps` earlier would stop the pace and
            // strength from ever changing.
            if (static_cast<int>(std::floor(phase)) != steps) {
                // Every step differs a little in pace and strength.
                stepPace = std::clamp(1 + 0.05 * unit(rng), 0.85, 1.15);
                stepStrength = std::clamp(1 + 0.15 * unit(rng), 0.6, 1.4);
            }
            const double w = 2 * kPi * phase;
            const double amplitude = stepStrength * scenario.stepAmplitude * (seg.carry == Carry::InPocket ? 1.3 : 1.0);
            const double vertical = amplitude * (std::sin(w) + 0.25 * std::sin(2 * w + 0.7));
            const double forward = 0.4 * amplitude * std::sin(w - kPi / 2);
            // Half the step frequency makes the sideways push change direction with each step.
            const double lateral = 0.25 * amplitude * std::sin(kPi * phase);
            const Eigen::Vector3d ahead(std::cos(heading), std::sin(heading), 0);
            const Eigen::Vector3d left(-std::sin(heading), std::cos(heading), 0);
            worldAcc = forward * ahead + lateral * left + Eigen::Vector3d(0, 0, vertical);
            // Step length grows with frequency: at 1.9 Hz it is 1.225 - 0.25 = 0.975 m, giving
            // about 1.85 m/s. Below about 0.39 Hz it would turn negative.
            const double speed = (1.225 - 0.475 / f) * f;
            x += speed * dt * std::cos(heading);
            y += speed * dt * std::sin(heading);
            steps = static_cast<int>(std::floor(phase));
            if (seg.activity == Activity::Stairs)
                height = startHeight + seg.floors * scenario.floorHeight * std::min(1.0, local / seg.duration);
        } else if (seg.activity == Activity::Lift) {
            // The ride begins 2 s into the segment, so with 4 m floors one floor ends at 7.25 s
            // and two at 11.25 s. A shorter segment leaves the lift between floors, and the next
            // one starts at that height.
            const LiftState lift = liftProfile(local, seg.floors * scenario.floorHeight, 2.0);
            height = startHeight + lift.height;
            worldAcc.z() = lift.acceleration;
        } else if (seg.activity == Activity::Car) {
            worldAcc =
                Eigen::Vector3d(0.6 * std::sin(2 * kPi * 0.1 * local), 0.3 * std::sin(2 * kPi * 0.05 * local), 0) +
                0.5 * Eigen::Vector3d(0, 0, unit(rng));
        }

        Eigen::Matrix3d R = attitudeAt(seg, local, phase);
        // Turning from face up to face down thus reads about 3.14 rad/s for a second; within one
        // 10 ms sample it would be 314 rad/s.
        if (local < kCarryChangeSeconds) {
            // Moving the device into its new carry takes a moment, not one sample. The path is
            // fixed per segment (a half turn has two shortest paths) and the sway rides on it.
            if (!carryTarget) carryTarget = attitudeAt(seg, 0, phase);
            const Eigen::Quaterniond from(segmentStartAttitude), to(*carryTarget);
            // The last two factors are the sway and turning relative to the target. When the blend
            // reaches the target they leave exactly R, so the attitude does not jump as the blend
            // ends.
            R = from.slerp(local / kCarryChangeSeconds, to).toRotationMatrix() * carryTarget->transpose() * R;
        }
        // Rate over the interval from the attitude change, in device axes.
        const Eigen::AngleAxisd delta(previousAttitude.transpose() * R);
        Eigen::Vector3d rate = delta.axis() * (delta.angle() / dt);
        if (!std::isfinite(rate.x())) rate.setZero();
        previousAttitude = R;

        const double accNoise = seg.activity == Activity::Car ? 0.15 : 0.04;
        // R maps device axes to world axes, so its transpose brings world vectors into the device.
        // Gravity is added upwards because an accelerometer at rest reads the force that holds it
        // up.
        const Eigen::Vector3d specificForce = R.transpose() * (worldAcc + Eigen::Vector3d(0, 0, kGravity));
        const Eigen::Vector3d field = R.transpose() * kEarthField;

        Sample s;
        s.time = time;
        s.dt = static_cast<float>(dt);
        for (int i = 0; i < 3; ++i) {
            s.acc[i] = static_cast<float>(specificForce[i] + accNoise * unit(rng));
            s.gyro[i] = static_cast<float>(rate[i] + bias[i] + 0.003 * unit(rng));
            s.mag[i] = static_cast<float>(field[i] + 0.4 * unit(rng));
        }
        const Eigen::Quaterniond q(R);
        s.attitude = {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
                      static_cast<float>(q.w())};
        // Pressure falls exponentially with height: a 4 m floor lowers it by about 0.047 kPa, far
        // above the 0.0006 kPa noise.
        s.pressure = static_cast<float>(kSeaLevelKPa * std::exp(-height / kScaleHeight) + 0.0006 * unit(rng));
        s.activity = seg.activity;
        s.carry = seg.carry;
        s.onFootMoving = walking;
        s.steps = steps;
        s.heading = heading;
        s.x = x;
        s.y = y;
        s.height = height;
        return s;
    }

    const Scenario& scenario;
    std::mt19937_64 rng;
    double bias[3]{};
    double time = 0;
    double heading = 0;
    double phase = 0;
    int steps = 0;
    double stepPace = 1, stepStrength = 1;
    double x = 0, y = 0, height = 0;
    double tremorPhase = 0.3;
    Eigen::Matrix3d previousAttitude = Eigen::Matrix3d::Identity();
    Eigen::Matrix3d segmentStartAttitude = Eigen::Matrix3d::Identity();
    // Empty until the first sample of a segment sets it; run clears it for the next.
    std::optional<Eigen::Matrix3d> carryTarget;
};

}  // namespace

std::vector<Sample> synthesize(const Scenario& scenario) { return Generator(scenario).run(); }

// The count runs on across segments, so the last sample holds the total.
int totalSteps(const std::vector<Sample>& samples) { return samples.empty() ? 0 : samples.back().steps; }

std::string activityName(Activity a) {
    switch (a) {
        case Activity::Still:
            return "still";
        case Activity::Walk:
            return "walk";
        case Activity::Stairs:
            return "stairs";
        case Activity::Lift:
            return "lift";
        case Activity::Car:
            return "car";
    }
    return "unknown";
}

}  // namespace motionsynth
