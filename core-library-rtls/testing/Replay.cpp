/*
 * Replays a recorded session through the engine's entry functions and scores the answers against
 * the ground truth in the session. A callback puts decoded responses into a list that a file-wide
 * pointer names; after each message the replay reads that list, turns the responses into answers
 * and adds time and truth. The summary is worked out once all answers are in. Because of the
 * shared pointer, two replays must not run at the same time.
 */
#include "Replay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iomanip>
#include <stdexcept>

#include "Responses.pb.h"
#include "engine/model/BuildingConfigFiles.h"
#include "engine/EngineEntry.h"

using rtls::responseMessages::Response;

namespace {

// The entry functions take a plain function as callback, so answers land here.
std::vector<Response>* collectedAnswers = nullptr;

// Needs collectedAnswers to point at a live list whenever the engine may call back. Bytes that do
// not parse as a response are dropped.
void collectAnswer(std::uint8_t* bytes, std::int32_t length) {
    Response response;
    if (response.ParseFromArray(bytes, length)) {
        collectedAnswers->push_back(std::move(response));
    }
}

ReplayAnswer answerOf(const Response& response, double seconds) {
    ReplayAnswer answer;
    answer.seconds = seconds;
    switch (response.responseSubmessage_case()) {
        case Response::kPositioning: {
            const auto& positioning = response.positioning();
            answer.kind = ReplayAnswer::Kind::positioning;
            answer.level = positioning.level();
            answer.x = positioning.pose().x();
            answer.y = positioning.pose().y();
            answer.yaw = positioning.pose().yaw();
            answer.radius = positioning.radius();
            answer.converged = positioning.converged();
            break;
        }
        case Response::kOutOfBuilding:
            answer.kind = ReplayAnswer::Kind::outOfBuilding;
            break;
        case Response::kUnknown:
            answer.kind = ReplayAnswer::Kind::unknown;
            break;
        case Response::kInvalid:
            answer.kind = ReplayAnswer::Kind::invalidPose;
            break;
        // Leaves the kind at its default, `other`, so an unexpected response is still listed and
        // counted as an answer.
        default:
            break;
    }
    return answer;
}

// Nearest rank, without interpolation: for four values and a share of 0.75, ceil(3) - 1 = 2 picks
// the third smallest. The values come in as a copy because they are sorted here. Expects a share
// above 0; no values give 0.
double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

void summarise(const std::vector<ReplayAnswer>& answers, ReplaySummary& summary) {
    std::vector<double> errors;
    std::size_t hits = 0;
    bool fixed = false;
    for (const ReplayAnswer& answer : answers) {
        // Once set, `fixed` stays set, so later answers are scored even if the engine loses
        // convergence. The answer that sets it is itself scored when it has truth.
        if (!fixed && answer.kind == ReplayAnswer::Kind::positioning && answer.converged) {
            fixed = true;
            summary.timeToFirstFix = answer.seconds;
        }
        if (!fixed || !answer.hasTruth) {
            continue;
        }
        ++summary.scoredSets;
        // An answer without a position has no error to measure but has already been counted, so it
        // lowers the floor hit rate. Of 10 scored answers, 8 with a position and 7 of those on the
        // right floor, the rate is 0.7 and the percentiles use 8 errors.
        if (answer.kind != ReplayAnswer::Kind::positioning) {
            continue;
        }
        // Horizontal distance alone; an answer on the wrong floor adds its error here like the
        // others.
        errors.push_back(std::hypot(answer.x - answer.truthX, answer.y - answer.truthY));
        if (answer.level == answer.truthLevel) {
            ++hits;
        }
    }
    summary.medianError = percentile(errors, 0.5);
    summary.error75 = percentile(errors, 0.75);
    summary.error95 = percentile(errors, 0.95);
    summary.floorHitRate =
        summary.scoredSets == 0 ? 0.0 : static_cast<double>(hits) / static_cast<double>(summary.scoredSets);
}

const char* kindName(const ReplayAnswer& answer) {
    switch (answer.kind) {
        case ReplayAnswer::Kind::positioning:
            return answer.converged ? "converged" : "positioning";
        case ReplayAnswer::Kind::outOfBuilding:
            return "out-of-building";
        case ReplayAnswer::Kind::unknown:
            return "unknown";
        case ReplayAnswer::Kind::invalidPose:
            return "invalid-pose";
        case ReplayAnswer::Kind::other:
            break;
    }
    return "other";
}

}  // namespace

std::vector<std::string> floorPathsOf(const std::string& modelPath) {
    const std::string folder = modelPath.ends_with('/') ? modelPath : modelPath + "/";
    std::ifstream in(folder + "floorInfo.txt");
    if (!in) {
        throw std::runtime_error(folder + " has no floorInfo.txt");
    }
    std::vector<std::string> paths;
    for (const auto& [id, path] : readFloorInfo(in, folder)) {
        // The folder is named after the floor id: id 3 in "model/" gives "model/3/".
        paths.push_back(folder + std::to_string(id.value()) + "/");
    }
    return paths;
}

ReplaySummary replaySession(const std::string& modelPath, const Session& session, std::ostream* lines,
                            std::vector<ReplayAnswer>* answersOut) {
    const std::string folder = modelPath.ends_with('/') ? modelPath : modelPath + "/";
    std::vector<Response> responses;
    // Set before the callback is registered, so an answer that arrives during loading finds a list
    // to go into.
    collectedAnswers = &responses;
    ios_set_callback(collectAnswer);
    const bool loaded = ios_loadModel(folder, floorPathsOf(folder), 0);
    std::cout << std::endl;  // the engine names the model folder without ending the line
    if (!loaded) {
        // The list is local to this call, so the pointer must not outlive it.
        collectedAnswers = nullptr;
        throw std::runtime_error("the engine could not load " + folder);
    }

    ReplaySummary summary;
    std::vector<ReplayAnswer> answers;
    std::optional<std::uint64_t> firstSetTime;
    std::chrono::steady_clock::duration engineTime{};
    std::string bytes;
    for (const auto& envelope : session) {
        envelope.SerializeToString(&bytes);
        // Drops what loading or the previous message left behind, so that the answers read below
        // belong to the envelope sent now.
        responses.clear();
        const auto begin = std::chrono::steady_clock::now();
        ios_sendMessage(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));
        // Serialising stays outside the measurement. Messages without a set are timed too, so
        // their cost counts in the sets per second.
        engineTime += std::chrono::steady_clock::now() - begin;
        if (!envelope.has_set()) {
            continue;
        }
        ++summary.sets;
        if (!firstSetTime) {
            firstSetTime = envelope.timestamp();
        }
        for (const Response& response : responses) {
            // Timestamps are in milliseconds and the subtraction is unsigned, so no set may be
            // earlier than the first. A first set at 5000 and this one at 7500 give 2.5 s.
            const double seconds = static_cast<double>(envelope.timestamp() - *firstSetTime) / 1000.0;
            ReplayAnswer answer = answerOf(response, seconds);
            if (envelope.has_gt()) {
                answer.hasTruth = true;
                summary.hasTruth = true;
                answer.truthLevel = envelope.gt().floorid();
                answer.truthX = envelope.gt().x();
                answer.truthY = envelope.gt().y();
            }
            if (lines != nullptr) {
                printAnswer(*lines, answer);
            }
            answers.push_back(answer);
        }
    }
    // The engine is stopped before the pointer is cleared, so a late callback still has its list.
    stop();
    collectedAnswers = nullptr;

    summary.answers = answers.size();
    const double engineSeconds = std::chrono::duration<double>(engineTime).count();
    summary.setsPerSecond = engineSeconds > 0.0 ? static_cast<double>(summary.sets) / engineSeconds : 0.0;
    summarise(answers, summary);
    // Moved out last, since the count and the summary above still read the list.
    if (answersOut != nullptr) {
        *answersOut = std::move(answers);
    }
    return summary;
}

void printAnswer(std::ostream& out, const ReplayAnswer& answer) {
    out << std::fixed << std::setprecision(1) << "t=" << answer.seconds << "s";
    // Other kinds leave the pose at its zero defaults, which would read as a real position if
    // printed.
    if (answer.kind == ReplayAnswer::Kind::positioning) {
        out << " floor=" << answer.level << std::setprecision(2) << " x=" << answer.x << " y=" << answer.y
            << " yaw=" << answer.yaw << " accuracy=" << answer.radius;
        if (answer.hasTruth) {
            out << " error=" << std::hypot(answer.x - answer.truthX, answer.y - answer.truthY);
        }
    }
    out << " status=" << kindName(answer) << "\n";
}

void printSummary(std::ostream& out, const ReplaySummary& summary) {
    out << std::fixed << std::setprecision(2);
    out << "sets: " << summary.sets << ", answers: " << summary.answers << "\n";
    out << "time to first fix: ";
    if (summary.timeToFirstFix) {
        out << *summary.timeToFirstFix << " s\n";
    } else {
        out << "never converged\n";
    }
    if (summary.hasTruth) {
        out << "error after the first fix (m): median " << summary.medianError << ", 75% " << summary.error75
            << ", 95% " << summary.error95 << "\n";
        out << "right floor: " << 100.0 * summary.floorHitRate << " % of " << summary.scoredSets << " sets\n";
    }
    out << std::setprecision(0) << "engine speed: " << summary.setsPerSecond << " sets per second\n";
}
