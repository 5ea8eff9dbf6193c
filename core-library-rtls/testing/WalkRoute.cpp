/*
 * Turns a list of legs into a timeline of one pose per second. One pose is carried through the
 * whole walk, and each leg changes only the parts it concerns, so heading, floor and height
 * persist until a later leg alters them. The tour ends where it began, which lets the timeline
 * repeat it without a jump.
 */
#include "WalkRoute.h"

#include <cmath>

#include "FloorPlan.h"

namespace {

constexpr float kEntranceX = 8.0f;

// These helpers fill Leg by position, so reordering its fields would silently mix up targets and
// durations.
Leg walkTo(float x, float y) { return {Leg::Kind::walk, 0, x, y, 0}; }
Leg pause(std::uint32_t seconds) { return {Leg::Kind::pause, 0, 0.0f, 0.0f, seconds}; }
Leg lift(std::uint32_t floor, std::uint32_t seconds) { return {Leg::Kind::lift, floor, 0.0f, 0.0f, seconds}; }
Leg stairs(std::uint32_t floor, std::uint32_t seconds) { return {Leg::Kind::stairs, floor, 0.0f, 0.0f, seconds}; }

}  // namespace

std::vector<Leg> sampleTour() {
    const float corridor = FloorPlan::kCorridorY;
    const float liftX = FloorPlan::kLiftX;
    const float stairsX = FloorPlan::kStairsX;
    // The room door on the middle floor (doors move along from floor to floor).
    const float doorX = 24.75f;
    return {
        pause(5),
        walkTo(60.0f, corridor),
        walkTo(60.0f, 48.0f),
        pause(10),
        walkTo(60.0f, 12.0f),
        walkTo(60.0f, corridor),
        walkTo(liftX, corridor),
        lift(1, 12),
        walkTo(doorX, corridor),
        walkTo(doorX, 42.0f),
        pause(15),
        walkTo(doorX, corridor),
        walkTo(stairsX, corridor),
        stairs(2, 20),
        walkTo(60.0f, corridor),
        walkTo(60.0f, 50.0f),
        walkTo(60.0f, corridor),
        walkTo(liftX, corridor),
        lift(0, 20),
        walkTo(kEntranceX, corridor),
        walkTo(40.0f, corridor),
        pause(10),
        walkTo(kEntranceX, corridor),
    };
}

TruthPose walkStart() {
    TruthPose pose;
    pose.x = kEntranceX;
    pose.y = FloorPlan::kCorridorY;
    return pose;
}

// The legs must not be empty, and a lift or stairs leg needs at least one second because its
// length is a divisor. The first entry is the pose after one second of the first leg, not the
// start itself.
std::vector<TruthPose> walkLegs(const std::vector<Leg>& legs, float levelSpacing, float speed, std::uint32_t seconds,
                                const TruthPose& start) {
    std::vector<TruthPose> timeline;
    TruthPose pose = start;
    std::size_t legIndex = 0;
    std::uint32_t legSecond = 0;
    float zStart = 0.0f;
    while (timeline.size() < seconds) {
        const Leg& leg = legs[legIndex];
        bool legDone = false;
        pose.distanceWalked = 0.0f;
        switch (leg.kind) {
            case Leg::Kind::walk: {
                const float dx = leg.x - pose.x;
                const float dy = leg.y - pose.y;
                const float remaining = std::hypot(dx, dy);
                pose.motionProbability = 0.95f;
                // On the target already, the old heading is kept; atan2 of two zeros would turn
                // the walker to yaw 0.
                if (remaining > 1e-3f) {
                    pose.yaw = std::atan2(dy, dx);
                }
                // At 1 m/s, a leg with 0.3 m left yields a 0.3 m step, and the rest of that second
                // is not passed on to the next leg.
                const float stepLength = std::min(speed, remaining);
                pose.x += stepLength * std::cos(pose.yaw);
                pose.y += stepLength * std::sin(pose.yaw);
                pose.distanceWalked = stepLength;
                legDone = remaining <= speed;
                if (legDone) {
                    // Landing exactly on the target stops rounding in the sine and cosine from
                    // adding up over repeated tours.
                    pose.x = leg.x;
                    pose.y = leg.y;
                }
                break;
            }
            case Leg::Kind::pause:
                pose.motionProbability = 0.05f;
                legDone = ++legSecond >= leg.seconds;
                break;
            case Leg::Kind::lift:
            case Leg::Kind::stairs: {
                if (legSecond == 0) {
                    zStart = pose.z;
                }
                pose.motionProbability = leg.kind == Leg::Kind::lift ? 0.1f : 0.8f;
                ++legSecond;
                const float zEnd = levelSpacing * static_cast<float>(leg.floorIndex);
                const float share = static_cast<float>(legSecond) / static_cast<float>(leg.seconds);
                // From height 0 with 5 m spacing, a 12 second lift to floor 1 is at 1.25 m after 3
                // seconds and at 2.5 m after 6, when the floor index switches.
                pose.z = zStart + (zEnd - zStart) * share;
                // The floor changes halfway up (or down).
                if (share >= 0.5f) {
                    pose.floorIndex = leg.floorIndex;
                }
                legDone = legSecond >= leg.seconds;
                break;
            }
        }
        timeline.push_back(pose);
        if (legDone) {
            legSecond = 0;
            legIndex = (legIndex + 1) % legs.size();
        }
    }
    return timeline;
}
