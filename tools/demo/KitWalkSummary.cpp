/*
 * Prints what a kit run heard and how well it scored, as plain text on a stream the caller owns.
 * The full summary prints the heard part first and the score after it, and either can be printed
 * alone. Both share the stream's number format: the times leave fixed notation behind, so the
 * score sets its own format and puts the earlier one back at the end.
 */
#include "KitWalkSummary.h"

#include <algorithm>
#include <iomanip>
#include <string>

#include "Location/OBNLocationState.h"

namespace {

// The kit's location states by the names its delegate's callers know them by.
std::string stateName(std::int32_t state) {
    switch (state) {
        case OBNLocationStateStopped:
            return "stopped";
        case OBNLocationStateCalculating:
            return "calculating";
        case OBNLocationStateUserNotInBuilding:
            return "user not in building";
        case OBNLocationStateStarted:
            return "started";
        case OBNLocationStateCompassNeedsCalibration:
            return "compass needs calibration";
        default:
            // A state without a name here still appears, by its number.
            return "state " + std::to_string(state);
    }
}

// An empty time means the event did not happen and prints as "never", which keeps it apart from
// 0.0 s.
void printSeconds(std::ostream& out, const char* label, const std::optional<double>& seconds) {
    out << label;
    if (seconds) {
        out << std::fixed << std::setprecision(1) << *seconds << " s\n";
    } else {
        out << "never\n";
    }
}

}  // namespace

void printKitWalkHeard(std::ostream& out, const sensorwalk::KitWalkResult& result) {
    out << "states heard:";
    const char* separator = " ";
    for (const auto state : result.states) {
        out << separator << stateName(state) << " (" << state << ")";
        separator = ", ";
    }
    out << "\nlocations heard: " << result.locations.size() << ", errors heard: " << result.errors.size() << "\n";
    for (const auto& error : result.errors)
        out << "  error " << error.code << ": " << error.localizedDescription() << "\n";
    printSeconds(out, "time to building detection: ", result.detectedAt);
    printSeconds(out, "time to first indoor location: ", result.firstIndoorAt);
}

// Counts by the same test that writeKitWalkTrack uses to choose its rows, so the two agree for the
// same result. An indoor position without cartesian coordinates is left out.
std::size_t indoorLocationCount(const sensorwalk::KitWalkResult& result) {
    return std::ranges::count_if(result.locations, [](const sensorwalk::HeardLocation& heard) {
        const auto& position = heard.location->position;
        return position && position->isIndoor() && position->cartesianCoordinate;
    });
}

void printKitWalkSummary(std::ostream& out, const sensorwalk::KitWalkResult& result,
                         const sensorwalk::KitWalkScore& score, double settleSeconds) {
    printKitWalkHeard(out, result);
    printScore(out, score, settleSeconds);
}

void printScore(std::ostream& out, const sensorwalk::KitWalkScore& score, double settleSeconds) {
    const auto savedFlags = out.flags();
    const auto savedPrecision = out.precision();
    // Going back to the default notation makes 20.0 print as "20" even after printSeconds has set
    // one fixed decimal.
    out << std::defaultfloat << std::setprecision(6) << "scored from " << settleSeconds << " s after the first fix: ";
    // With nothing scored the error figures would have no meaning, so none are printed.
    if (score.scored == 0) {
        out << "no indoor location to score\n";
    } else {
        // Errors get two decimals and the floor share one: a share of 0.953 prints as "95.3 %".
        out << std::fixed << std::setprecision(2) << score.scored << " locations"
            << "\nmedian error: " << score.medianError << " m, 95th percentile: " << score.error95
            << " m\nright floor: " << std::setprecision(1) << score.rightFloorShare * 100.0 << " %\n";
    }
    out.flags(savedFlags);
    out.precision(savedPrecision);
}
