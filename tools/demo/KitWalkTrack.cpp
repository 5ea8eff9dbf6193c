/*
 * Writes the indoor locations of a kit run as CSV rows, joining each to the truth line in force at
 * its time.
 */
#include "KitWalkTrack.h"

#include <algorithm>
#include <iomanip>

// Truth must be sorted by time, as it is searched by bisection.
void writeKitWalkTrack(std::ostream& out, const sensorwalk::KitWalkResult& result,
                       const std::vector<sensorwalk::TruthLine>& truth) {
    out << "time,building,floor,x,y,accuracy" << (truth.empty() ? "" : ",truth_floor,truth_x,truth_y") << "\n";
    out << std::fixed << std::setprecision(3);
    for (const auto& [walkSecond, location] : result.locations) {
        const auto& position = location->position;
        if (!position || !position->isIndoor() || !position->cartesianCoordinate) continue;
        out << walkSecond << ',' << position->buildingIdentifier << ',' << position->floorIdentifier << ','
            << position->cartesianCoordinate->x << ',' << position->cartesianCoordinate->y << ',' << location->accuracy;
        if (!truth.empty()) {
            // Finds the first line later than the location, so the one before it applies: with
            // truth at 1, 2 and 3 s, both 2.0 and 2.5 take the line at 2.
            const auto after = std::ranges::upper_bound(truth, walkSecond, {}, &sensorwalk::TruthLine::t);
            if (after == truth.begin()) {
                // Before the first truth line the three cells stay empty, which keeps the column
                // count.
                out << ",,,";
            } else {
                const auto& line = *(after - 1);
                out << ',' << line.floorId << ',' << line.x << ',' << line.y;
            }
        }
        out << "\n";
    }
}
