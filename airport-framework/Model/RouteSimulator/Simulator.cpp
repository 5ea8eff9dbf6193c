/*
 * Fills the walk from the compiled-in table, copying each row's texts into strings and giving
 * every fix the same GPS values.
 */
#include "Model/RouteSimulator/Simulator.h"

#include "Model/RouteSimulator/RecordedWalk.h"

namespace palvexa {
namespace {

// The device's GPS fix stood still during the whole recording.
constexpr double kLongitudeGps = 2.06881377;
constexpr double kLatitudeGps = 41.287417;
constexpr double kAccuracyGps = 4.288;
constexpr double kSpeedGps = 0;

}  // namespace

void Simulator::configureRoute_7() {
    mockRoute.clear();
    const auto rows = recordedWalkRows();
    mockRoute.reserve(rows.size());
    for (const auto& row : rows) {
        // Values are matched to MockRoute's fields by position, so a reordering there must be
        // repeated here; swapped doubles would still compile.
        mockRoute.push_back({row.longitude, row.latitude, row.buildingId, row.floorId, row.bearing, row.isIndoor,
                             row.accuracy, row.bearingHighQuality, row.locationHighQuality, row.dateTime, kLongitudeGps,
                             kLatitudeGps, kAccuracyGps, kSpeedGps});
    }
}

}  // namespace palvexa
