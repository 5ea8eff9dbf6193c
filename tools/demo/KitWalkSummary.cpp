#include "KitWalkSummary.h"

#include <iomanip>

namespace {

void printSeconds(std::ostream& out, const char* label, const std::optional<double>& seconds) {
    out << label;
    if (seconds) {
        out << std::fixed << std::setprecision(1) << *seconds << " s\n";
    } else {
        out << "never\n";
    }
}

}  // namespace

void printKitWalkSummary(std::ostream& out, const sensorwalk::KitWalkResult& result,
                         const sensorwalk::KitWalkScore& score) {
    out << "states heard:";
    for (const auto state : result.states) out << ' ' << state;
    out << "\nlocations heard: " << result.locations.size() << ", errors heard: " << result.errors.size() << "\n";
    for (const auto& error : result.errors)
        out << "  error " << error.code << ": " << error.localizedDescription() << "\n";
    printSeconds(out, "time to building detection: ", result.detectedAt);
    printSeconds(out, "time to first indoor location: ", result.firstIndoorAt);
    printScore(out, score);
}

void printScore(std::ostream& out, const sensorwalk::KitWalkScore& score) {
    if (score.scored == 0) {
        out << "no indoor location to score\n";
        return;
    }
    out << std::fixed << std::setprecision(2) << "scored locations: " << score.scored
        << "\nmedian error: " << score.medianError << " m, 95th percentile: " << score.error95
        << " m\nright floor: " << std::setprecision(1) << score.rightFloorShare * 100.0 << " %\n";
}
