/*
 * Builds ready-made motion scenarios as lists of timed segments, chosen by name. Small builders
 * fill in the carry, step and floor values that go with an activity, so a preset reads as a
 * timeline. The caller's rate and seed go into the scenario unchanged. A new preset needs both a
 * branch in the if chain and an entry in the list of names, as nothing ties the two together.
 */
#include "Presets.h"

#include <numbers>
#include <stdexcept>

namespace motionsynth {

namespace {
constexpr double kQuarterTurn = std::numbers::pi / 2;

Segment still(double duration, Carry carry) { return {Activity::Still, duration, carry}; }
Segment walk(double duration, Carry carry, double turn = 0) { return {Activity::Walk, duration, carry, turn}; }
// The braces fill Segment by position: turn 0, step frequency 1.6, then the floors.
Segment stairs(double duration, int floors) { return {Activity::Stairs, duration, Carry::InHand, 0, 1.6, floors}; }
Segment lift(double duration, int floors) { return {Activity::Lift, duration, Carry::InHand, 0, 0, floors}; }
Segment car(double duration) { return {Activity::Car, duration, Carry::FaceUp}; }
}  // namespace

std::vector<std::string> presetNames() { return {"tour", "corridor", "still", "stairs-up", "lift-down", "car"}; }

Scenario presetScenario(const std::string& name, double rateHz, std::uint64_t seed) {
    Scenario s;
    s.rateHz = rateHz;
    s.seed = seed;
    if (name == "tour") {
        // The two quarter turns cancel out, and one floor up followed by two down ends a floor
        // below the start. The segments add up to 146 seconds.
        s.segments = {still(10, Carry::FaceUp),
                      walk(30, Carry::InHand, kQuarterTurn),
                      stairs(20, 1),
                      walk(10, Carry::InHand, -kQuarterTurn),
                      lift(16, -2),
                      still(10, Carry::InPocket),
                      walk(20, Carry::InPocket),
                      car(30)};
    } else if (name == "corridor") {
        s.segments = {still(5, Carry::InHand), walk(60, Carry::InHand)};
    } else if (name == "still") {
        s.segments = {still(15, Carry::FaceUp), still(15, Carry::FaceDown), still(15, Carry::InHand),
                      still(15, Carry::InPocket)};
    } else if (name == "stairs-up") {
        s.segments = {still(20, Carry::InHand), stairs(20, 1), still(20, Carry::InHand)};
    } else if (name == "lift-down") {
        s.segments = {still(20, Carry::InHand), lift(16, -2), still(20, Carry::InHand)};
    } else if (name == "car") {
        s.segments = {still(5, Carry::FaceUp), car(60)};
    } else {
        throw std::invalid_argument("unknown scenario: " + name);
    }
    return s;
}

}  // namespace motionsynth
