// What the engine and the screens ask of a computed route beyond its texts.
#include <cmath>
#include <cstddef>
#include <numbers>

#include "Model/Route/Route.h"
#include "platform/foundation/Localization.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {

namespace {

using platform::NTMapPos;

// Measured in the projected x-y plane of the step geometry, which Web Mercator stretches away from
// the equator, so this is not a true ground distance.
constexpr double kFinishDistance = 15;
// Half the width of the cone ahead: a difference of 14.9 degrees to either side is still in front,
// 15 is already a side.
constexpr double kInFrontDegrees = 15;
// Points closer than this (about a tenth of a millimetre) are one point after a projection round trip.
constexpr double kSamePointDegrees = 1e-9;

// False for every index when count is 0, so callers need no separate test for an empty list.
bool validIndex(int index, std::size_t count) { return index >= 0 && static_cast<std::size_t>(index) < count; }

// Bearing in plain degrees of longitude and latitude, clockwise from north; none for one point twice.
std::optional<double> bearing(double fromLon, double fromLat, double toLon, double toLat) {
    const double dLon = toLon - fromLon, dLat = toLat - fromLat;
    // Without this, atan2(0, 0) would answer 0 and one point twice would pass for a bearing due
    // north.
    if (std::fabs(dLon) < kSamePointDegrees && std::fabs(dLat) < kSamePointDegrees) return std::nullopt;
    // Longitude goes first, which turns the usual angle into a compass one: due east (1, 0) gives
    // 90, due west -90. The result lies between -180 and 180.
    return std::atan2(dLon, dLat) * 180 / std::numbers::pi;
}

std::pair<std::string, std::string> destinationSide(std::string_view text, std::string icon) {
    return {platform::Localization::shared().localized(text, text), std::move(icon)};
}

std::pair<std::string, std::string> inFront() {
    return destinationSide("Your destination is in front of you", "Tu-destino-esta-enfrente-VQ");
}

}  // namespace

// Instructions are compared by their displayed text, so right turns of 44 and 50 degrees are equal
// although their accessibility hours differ. The geometry takes no part.
bool Step::operator==(const Step& other) const {
    return stretchIndex == other.stretchIndex && index == other.index && distance == other.distance &&
           time == other.time && instruction.actionText() == other.instruction.actionText();
}

// The points to visit and isUserOrigin take no part: equal totals and equal stretches are enough.
bool Route::operator==(const Route& other) const {
    return distance == other.distance && time == other.time && stretchs == other.stretchs;
}

std::shared_ptr<const PointToVisit> Route::destinationOfStretch(std::size_t stretchIndex) const {
    // When the user's position is the origin, pois holds destinations only and stretch 0 ends at
    // pois[0]. Otherwise pois[0] is the origin and stretch 0 ends at pois[1].
    const std::size_t at = isUserOrigin ? stretchIndex : stretchIndex + 1;
    return at < pois.size() ? pois[at] : nullptr;
}

// Uses the same shift as destinationOfStretch, so the first point returned is the one that stretch
// leads to.
PointsToVisit Route::destinationsFromStretch(std::size_t stretchIndex) const {
    const std::size_t from = isUserOrigin ? stretchIndex : stretchIndex + 1;
    if (from >= pois.size()) return {};
    return PointsToVisit(pois.begin() + static_cast<std::ptrdiff_t>(from), pois.end());
}

// True when pt is on the level of the stretch's last step and strictly nearer than kFinishDistance
// to its last point. An offset of (9, 12) gives exactly 15 and is not yet a finish. The building
// is not compared.
bool Route::checkIfRouteHasFinish(const PointInRoute& pt, int thisStretch) const {
    if (!validIndex(thisStretch, stretchs.size())) return false;
    const auto& steps = stretchs[thisStretch].steps;
    if (steps.empty() || steps.back().geometry.points.empty()) return false;
    const auto& last = steps.back().geometry;
    const NTMapPos& end = last.points.back();
    return last.levelID == pt.levelID &&
           std::hypot(pt.pos.getX() - end.getX(), pt.pos.getY() - end.getY()) < kFinishDistance;
}

// The first step in route order that lies in the building decides, so this is the level on which
// the route first meets it.
std::optional<int> Route::defaultLevel(int building) const {
    for (const auto& stretch : stretchs)
        for (const auto& step : stretch.steps)
            if (step.geometry.buildingID == building) return step.geometry.levelID;
    return std::nullopt;
}

std::optional<NTMapPos> Route::firstPointIn(int building, int level) const {
    for (const auto& stretch : stretchs)
        for (const auto& step : stretch.steps)
            if (step.geometry.buildingID == building && step.geometry.levelID == level) {
                // The first matching step ends the search even when it has no points; later steps
                // on that level are not tried.
                if (step.geometry.points.empty()) return std::nullopt;
                return step.geometry.points.front();
            }
    return std::nullopt;
}

// Compares the direction of the stretch's last segment with the direction from its end to the
// destination. When either cannot be formed for lack of steps, points or a destination, the text
// is empty and only the icon is given, unlike inFront(), which has both.
std::pair<std::string, std::string> Route::relativeDestinationPos(int stretchIndex) const {
    if (!validIndex(stretchIndex, stretchs.size()) || stretchs[stretchIndex].steps.empty())
        return {"", "Tu-destino-esta-enfrente-VQ"};
    const auto destination = destinationOfStretch(static_cast<std::size_t>(stretchIndex));
    const auto& points = stretchs[stretchIndex].steps.back().geometry.points;
    if (!destination || points.size() < 2) return {"", "Tu-destino-esta-enfrente-VQ"};

    // The step's points are projected while the destination is in longitude and latitude, so the
    // points are brought into degrees before any bearing is taken.
    const platform::NTEPSG3857 projection;
    const NTMapPos last = projection.toWgs84(points[points.size() - 1]);
    const NTMapPos beforeLast = projection.toWgs84(points[points.size() - 2]);
    const auto toDestination = bearing(last.getX(), last.getY(), destination->lon(), destination->lat());
    const auto heading = bearing(beforeLast.getX(), beforeLast.getY(), last.getX(), last.getY());
    // Standing on the destination, or without a last direction, there is no side to tell.
    if (!toDestination || !heading) return inFront();

    // Both bearings lie within 180 of zero, so one correction by 360 brings the difference back
    // into that range. Heading 170 and destination -170 give -340, then 20: on the right.
    double diff = *toDestination - *heading;
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    if (std::fabs(diff) < kInFrontDegrees) return inFront();
    if (diff < 0) return destinationSide("Your destination is on your left", "Tu-destino-esta-a-la-izquierda-VQ");
    return destinationSide("Your destination is on your right", "Tu-destino-esta-a-la-derecha-VQ");
}

// Treats steptIndex + increment as an offset from the start of the stretch and carries what is
// left over into the following stretches. With stretches of 3 and 4 steps, step 2 of stretch 0
// plus 2 is offset 4, hence step 1 of stretch 1. A negative sum finds nothing, as the search only
// moves forward.
std::optional<Step> Route::nextStepAfter(int stretchIndex, int steptIndex, int increment) const {
    if (!validIndex(stretchIndex, stretchs.size())) return std::nullopt;
    // Places left to count from the start of stretch i.
    long long remaining = static_cast<long long>(steptIndex) + increment;
    for (std::size_t i = stretchIndex; i < stretchs.size(); ++i) {
        const auto count = static_cast<long long>(stretchs[i].steps.size());
        // An empty stretch has count 0, so it is passed over without using up a place.
        if (remaining >= 0 && remaining < count) return stretchs[i].steps[remaining];
        remaining -= count;
    }
    return std::nullopt;
}

// A route without a first point answers position (0, 0) with building and level 0, so callers
// always get a value.
PointInRoute Route::firstPointInRoute() const {
    if (stretchs.empty() || stretchs.front().steps.empty() || stretchs.front().steps.front().geometry.points.empty())
        return PointInRoute{NTMapPos(0, 0), 0, 0, 0, 0, 0};
    const auto& geometry = stretchs.front().steps.front().geometry;
    return PointInRoute{geometry.points.front(), 0, 0, 0, geometry.buildingID, geometry.levelID};
}

}  // namespace palvexa
