#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "SessionFile.h"

// One answer of the engine to a set, as the replay saw it.
struct ReplayAnswer {
    enum class Kind { positioning, outOfBuilding, unknown, invalidPose, other };
    Kind kind = Kind::other;
    double seconds = 0.0;  // since the first set
    std::uint64_t level = 0;
    float x = 0.0f;
    float y = 0.0f;
    float yaw = 0.0f;
    float radius = 0.0f;
    bool converged = false;
    // The set's ground truth, when it carries one.
    bool hasTruth = false;
    std::uint64_t truthLevel = 0;
    float truthX = 0.0f;
    float truthY = 0.0f;
};

struct ReplaySummary {
    std::size_t sets = 0;
    std::size_t answers = 0;
    bool hasTruth = false;
    // Over the sets from the first converged answer on; errors of positioning answers only.
    std::size_t scoredSets = 0;
    double medianError = 0.0;  // metres
    double error75 = 0.0;
    double error95 = 0.0;
    double floorHitRate = 0.0;             // share of scored sets answered on the right floor
    std::optional<double> timeToFirstFix;  // seconds from the first set to the first converged answer
    double setsPerSecond = 0.0;            // engine throughput, the entry calls alone
};

// The floor folders of a model folder, in ascending floor id order as floorInfo.txt lists them.
// Throws std::runtime_error when the folder has no floorInfo.txt.
std::vector<std::string> floorPathsOf(const std::string& modelPath);

// Loads the model folder through the entry functions, sends every envelope, collects the
// answers to the sets and stops the engine. Writes one line per answer to `lines` when given.
// Throws std::runtime_error when the engine cannot load the model (it names the reason).
ReplaySummary replaySession(const std::string& modelPath, const Session& session, std::ostream* lines,
                            std::vector<ReplayAnswer>* answers = nullptr);

void printAnswer(std::ostream& out, const ReplayAnswer& answer);
void printSummary(std::ostream& out, const ReplaySummary& summary);
