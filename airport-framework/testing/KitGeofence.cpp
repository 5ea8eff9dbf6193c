/*
 * Finds where a kit fix lands inside a geofence: it decodes the sample's geofencing file and takes
 * the first feature open at the hour whose level is a floor of the first building with a kit id.
 */
#include "KitGeofence.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Network/ServerObjects/ServerGeofence.h"
#include "platform/map/NTGeoJSONGeometryReader.h"

namespace palvexa::testing {

KitGeofence kitGeofenceOf(const SampleAirport& sample, const std::string& hourUtc) {
    std::ifstream file(sample.geofencingFile);
    const auto answer = ServerGeofence::decode(std::string(std::istreambuf_iterator<char>(file), {}));
    const auto& terminal = sample.buildings.front();
    for (const auto& feature : answer.features) {
        // Fixed-width "HH:MM:SS" texts sort by time; a missing start ("") precedes every hour and
        // a missing end ("99") follows even "23:59:59".
        if (feature.startTime.value_or("") > hourUtc || feature.endTime.value_or("99") < hourUtc) continue;
        for (std::size_t i = 0; i < terminal.levelIds.size(); ++i) {
            if (terminal.levelIds[i] != feature.level || terminal.kitFloorIds[i] == -1) continue;
            const auto middle =
                platform::NTGeoJSONGeometryReader().readGeometry(feature.geometryText())->getBounds().getCenter();
            return {feature.name, std::to_string(terminal.kitFloorIds[i]), middle.getX(), middle.getY()};
        }
    }
    throw std::runtime_error("the sample airport has no geofence on a kit floor of its terminal");
}

}  // namespace palvexa::testing
