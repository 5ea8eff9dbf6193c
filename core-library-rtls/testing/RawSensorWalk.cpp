/*
 * Turns a walked route into what a device would sense along it. The legs become one pose a second;
 * neighbouring poses are folded into motion segments for the synthesiser, and each pose then gets
 * a beacon scan and perhaps a satellite fix. Radio noise has its own generator, so the number of
 * motion samples does not shift it. The lookups by time read the two finished lists.
 */
#include "RawSensorWalk.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>

namespace {

constexpr float kWalkingSpeed = 1.0f;  // as the session walks
constexpr float kLevelSpacing = 5.0f;  // metres between floors

double wrapAngle(double angle) { return std::remainder(angle, 2.0 * std::numbers::pi); }

bool isStraight(double turn) { return std::abs(turn) < 1e-4; }

// What the walker does in a second, from the tour's motion probabilities.
motionsynth::Activity activityOf(const TruthPose& pose) {
    // Distance is tested first, so a pose that covered ground is a walk whatever its motion
    // probability. The higher threshold must then come before the lower one, or a climb would be
    // taken for a ride.
    if (pose.distanceWalked > 0.0f) return motionsynth::Activity::Walk;
    if (pose.motionProbability >= 0.5f) return motionsynth::Activity::Stairs;
    if (pose.motionProbability >= 0.08f) return motionsynth::Activity::Lift;
    return motionsynth::Activity::Still;
}

// The step frequency at which the synthesiser's stride model covers `speed` metres a second.
double stepFrequencyFor(float speed) { return (speed + 0.475) / 1.225; }

// Motion segments along the timeline: the motion of second i takes pose i to pose i + 1. A turn
// starts a one-second segment of its own; a ride or a climb stays one segment, so it spans whole floors.
motionsynth::Scenario motionScenario(const std::vector<TruthPose>& truth, float orientation,
                                     const RawWalkOptions& options) {
    motionsynth::Scenario scenario;
    scenario.rateHz = options.motionRateHz;
    scenario.seed = options.seed;
    scenario.floorHeight = kLevelSpacing;
    // The synthesiser's heading is measured from east in its east-north world, the compass's from north.
    scenario.startHeading = wrapAngle(truth.front().yaw - orientation + std::numbers::pi_v<float> / 2);
    float segmentStartZ = truth.front().z;
    for (std::size_t second = 0; second < truth.size(); ++second) {
        const TruthPose& from = truth[second];
        // The last pose has no successor and is paired with itself: no turn, no change of height,
        // and the activity that led to it goes on for one more second. The motion thus lasts as
        // many seconds as there are poses.
        const TruthPose& to = truth[std::min(second + 1, truth.size() - 1)];
        const motionsynth::Activity activity = activityOf(to);
        const double turn = wrapAngle(to.yaw - from.yaw);
        auto& segments = scenario.segments;
        // A straight second never extends a turning one: the synthesiser spreads a segment's turn
        // over its whole length, so the turn would drift on through the straight stretch after it.
        const bool extends = !segments.empty() && segments.back().activity == activity && isStraight(turn) &&
                             isStraight(segments.back().turn);
        if (extends) {
            segments.back().duration += 1.0;
        } else {
            segmentStartZ = from.z;
            motionsynth::Segment segment;
            segment.activity = activity;
            segment.duration = 1.0;
            segment.carry = motionsynth::Carry::InHand;
            segment.turn = turn;
            segment.stepFrequency = stepFrequencyFor(kWalkingSpeed);
            segments.push_back(segment);
        }
        // Worked out again each second from the height where the segment began, so the last second
        // of a ride settles the value. A ride from z = 10 to z = 0 ends at -10 / 5 = -2 floors.
        segments.back().floors = static_cast<int>(std::lround((to.z - segmentStartZ) / kLevelSpacing));
    }
    return scenario;
}

class RadioSynth {
public:
    // Keeps references to the building and the options, so both must outlive it. The seed is mixed
    // with a constant so that the radio does not start from the same seed as the motion.
    RadioSynth(const SampleBuilding& building, const RawWalkOptions& options)
        : building(building), options(options), random(options.seed ^ 0x5EED5CA4ULL) {}

    std::vector<HeardBeacon> scan(const TruthPose& pose) {
        std::vector<HeardBeacon> heard;
        for (const SampleTransmitter& beacon : building.beacons) {
            const float level =
                kSampleBlePropagation.rssi(beacon, pose.floorIndex, pose.x, pose.y) + normal(options.bleNoise);
            // The drop is drawn just for beacons loud enough to be heard, so a change in one
            // beacon's audibility shifts the random numbers of all that follow.
            if (level <= -100.0f || chance(options.dropRate)) continue;
            const int rssi = std::clamp(static_cast<int>(std::lround(level)), -127, -1);
            heard.push_back({beacon.major, beacon.minor, rssi, distanceFor(rssi)});
        }
        return heard;
    }

    std::optional<SatelliteFix> fix(std::uint32_t second, const TruthPose& pose) {
        return drawSatelliteFix(building, second, pose, options.gnssNoise,
                                [this](float deviation) { return normal(deviation); });
    }

private:
    static double distanceFor(int rssi) {
        const PropagationModel& model = kSampleBlePropagation;
        // Solves the path loss for distance and knows nothing of floors: -81 dBm gives 10^(22 /
        // 22) = 10 m, while the same beacon one floor off, at -99 dBm, seems about 66 m away.
        return std::pow(10.0, (model.powerAtOneMetre - static_cast<float>(rssi)) / (10.0 * model.exponent));
    }
    // A fresh distribution for each draw leaves no cached value behind, so the result depends on
    // the generator's state alone.
    float normal(float deviation) { return deviation * std::normal_distribution<float>(0.0f, 1.0f)(random); }
    bool chance(float share) { return std::uniform_real_distribution<float>(0.0f, 1.0f)(random) < share; }

    const SampleBuilding& building;
    const RawWalkOptions& options;
    std::mt19937_64 random;
};

}  // namespace

std::optional<SatelliteFix> drawSatelliteFix(const SampleBuilding& building, std::uint32_t second,
                                             const TruthPose& pose, float noise,
                                             const std::function<float(float)>& normal) {
    constexpr float kEntranceReach = 15.0f;  // metres from the west wall where satellites still get in
    // Returns before any noise is drawn, so seconds without a fix use up no random numbers.
    // Negative x, outside the west wall, passes the test.
    if (pose.floorIndex != 0 || pose.x >= kEntranceReach || second % 2 != 0) return std::nullopt;
    // Separate statements fix the order of the draws, x before y, which a seeded walk relies on.
    const float x = pose.x + normal(noise);
    const float y = pose.y + normal(noise);
    const GeoPoint point = geographicOf(building, x, y);
    return SatelliteFix{point.latitude, point.longitude, 2.0 * noise, x, y};
}

const motionsynth::Sample& RawSensorWalk::motionAt(double t) const {
    if (motion.empty()) throw std::logic_error("the walk holds no motion samples");
    // Finds the first sample later than `t`; the one before it is the answer. With samples at 0,
    // 0.005 and 0.010, t = 0.007 stops at 0.010 and returns 0.005.
    auto after = std::upper_bound(motion.begin(), motion.end(), t,
                                  [](double time, const motionsynth::Sample& sample) { return time < sample.time; });
    return after == motion.begin() ? motion.front() : *(after - 1);
}

// Takes off the quarter turn that motionScenario added to the start heading, which leaves the yaw
// less the building's orientation.
double RawSensorWalk::compassAt(double t) const { return wrapAngle(motionAt(t).heading - std::numbers::pi / 2); }

const RawWalkSecond& RawSensorWalk::secondAt(double t) const {
    if (seconds.empty()) throw std::logic_error("the walk holds no seconds");
    // In a walk of 630 seconds, t = -0.5 gives second 0 and t = 700 gives second 629.
    const double index = std::clamp(std::floor(t), 0.0, static_cast<double>(seconds.size() - 1));
    return seconds[static_cast<std::size_t>(index)];
}

RawSensorWalk simulateRawSensorWalk(const SampleBuilding& building, const RawWalkOptions& options) {
    if (building.floorIds.size() < 3) {
        throw std::invalid_argument("the walk needs a sample building of at least three floors");
    }
    // Written as a negated comparison so that a rate of NaN is refused too.
    if (options.seconds == 0 || !(options.motionRateHz > 0.0)) {
        throw std::invalid_argument("the walk needs at least one second and a positive motion rate");
    }
    std::vector<Leg> legs = options.legs.empty() ? sampleTour() : options.legs;
    TruthPose start = walkStart();
    if (options.outdoorLeadInSeconds > 0) {
        const TruthPose entrance = start;
        // Ten seconds of lead-in start at x = -10. The other fields of the start pose stay, and
        // the added first leg leads back to the usual start, from where the legs run as before.
        // The lead-in counts towards options.seconds.
        start.x = -kWalkingSpeed * static_cast<float>(options.outdoorLeadInSeconds);
        legs.insert(legs.begin(), Leg{Leg::Kind::walk, 0, entrance.x, entrance.y, 0});
    }
    const std::vector<TruthPose> truth = walkLegs(legs, kLevelSpacing, kWalkingSpeed, options.seconds, start);
    RawSensorWalk walk;
    walk.motion = motionsynth::synthesize(motionScenario(truth, building.orientation, options));
    RadioSynth radio(building, options);
    for (std::uint32_t second = 0; second < truth.size(); ++second) {
        RawWalkSecond entry;
        entry.pose = truth[second];
        entry.floorId = building.floorIds[entry.pose.floorIndex].value();
        // Scan and fix draw from the same generator, so swapping them would change the walk that a
        // given seed produces.
        entry.beacons = radio.scan(entry.pose);
        entry.fix = radio.fix(second, entry.pose);
        walk.seconds.push_back(std::move(entry));
    }
    return walk;
}
