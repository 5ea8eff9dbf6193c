#pragma once
// Named scenarios shared by the command-line tool, the tests and model training.

#include <string>
#include <vector>

#include "MotionSynth.h"

namespace motionsynth {

// "tour": a bit of everything; "corridor": a long straight walk; "still": the four still
// postures; "stairs-up", "lift-down"; "car". Throws std::invalid_argument for other names.
Scenario presetScenario(const std::string& name, double rateHz, std::uint64_t seed);
std::vector<std::string> presetNames();

}  // namespace motionsynth
