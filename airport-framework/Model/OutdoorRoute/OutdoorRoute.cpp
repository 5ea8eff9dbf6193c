/*
 * Rounds and words a leg's length and time through the shared route text helpers, and turns its
 * polyline into a line for the map.
 */
#include "Model/OutdoorRoute/OutdoorRoute.h"

#include <cmath>
#include <cstdint>

#include "platform/foundation/Localization.h"
#include "Model/Route/RouteTexts.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {

namespace {

// The platform's rounding of a duration: halves away from zero.
std::int64_t roundedHalfAway(double value) { return static_cast<std::int64_t>(std::round(value)); }

}  // namespace

// Rounding comes before the choice of form, so 9999.5 m becomes 10000 and takes the kilometre
// form, while 9999.4 m stays at 9999.
std::string OutdoorRoute::distanteText() const { return routeDistanceText(roundedHalfAway(distance())); }

std::string OutdoorRoute::timeText() const {
    const std::string prefix = platform::Localization::shared().localized("timePreText", "in");
    return prefix + " " + routeDurationText(time());
}

std::shared_ptr<platform::NTLine> DirectionsOutdoorRoute::lineToDraw(
    std::shared_ptr<platform::NTLineStyle> style) const {
    const platform::NTEPSG3857 projection;
    platform::NTMapPosVector poses;
    // Longitude is passed as x and latitude as y, and the points keep the polyline's order. An
    // empty polyline gives a line without points.
    for (const auto& point : route_.polyline)
        poses.add(projection.fromWgs84(platform::NTMapPos(point.longitude, point.latitude)));
    return std::make_shared<platform::NTLine>(std::move(poses), std::move(style));
}

}  // namespace palvexa
