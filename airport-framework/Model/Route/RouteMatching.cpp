// Matching a position on a route and what remains of it from the match.
#include <cstddef>

#include "Model/Route/Route.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {

namespace {

using platform::NTMapPos;

// Over the items in order, a later item replaces the best only when strictly nearer.
template <typename Items>
std::optional<RouteMatch> nearestOf(const Items& items, const NTMapPos& pos, int inBuild, int andLevel) {
    std::optional<RouteMatch> best;
    for (const auto& item : items) {
        auto match = item.distanceAndNearPointTo(pos, inBuild, andLevel);
        if (match && (!best || match->distance < best->distance)) best = std::move(match);
    }
    return best;
}

template <typename Element>
std::optional<RouteMatch> matchLocation(const Element& element, const InLocation& location) {
    const NTMapPos projected = platform::NTEPSG3857().fromWgs84({location.lon, location.lat});
    return element.distanceAndNearPointTo(projected, static_cast<int>(location.buildingID.value_or(0)),
                                          static_cast<int>(location.floorLevel.value_or(0)));
}

bool isBusOrTrain(SpecialStep sp) { return sp.rawValue == SpecialStep::train || sp.rawValue == SpecialStep::bus; }

}  // namespace

InLocation PointInRoute::location() const {
    const NTMapPos wgs84 = platform::NTEPSG3857().toWgs84(pos);
    InLocation location;
    location.lon = wgs84.getX();
    location.lat = wgs84.getY();
    location.isIndoor = buildID != -1;
    location.buildingID = buildID;
    location.floorLevel = levelID;
    location.indoorLocHighQuality = true;
    location.accurancy = 0;
    location.status = buildID != -1 ? InLocation::Status::indoor : InLocation::Status::outdoor;
    return location;
}

bool Step::takesPartInMatching(int inBuild, int andLevel) const {
    // A geometry without a segment has nothing to match on.
    if (geometry.points.size() < 2) return false;
    if (geometry.levelID == andLevel && geometry.buildingID == inBuild) return true;
    return inBuild == -1 && isBusOrTrain(geometry.spStep);
}

std::optional<RouteMatch> Step::distanceAndNearPointTo(const NTMapPos& pos, int inBuild, int andLevel) const {
    if (!takesPartInMatching(inBuild, andLevel)) return std::nullopt;
    const auto& points = geometry.points;
    double bestDistance = 0;
    NTMapPos bestPoint;
    std::size_t bestSegment = 0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const auto [distance, nearest] = StepGeometry::nearestPointIn(pos, points[k], points[k + 1]);
        if (k == 0 || distance < bestDistance) {
            bestDistance = distance;
            bestPoint = nearest;
            bestSegment = k;
        }
    }
    return RouteMatch{bestDistance,
                      PointInRoute{bestPoint, static_cast<int>(bestSegment), index, stretchIndex, inBuild, andLevel}};
}

std::optional<RouteMatch> Stretch::distanceAndNearPointTo(const NTMapPos& pos, int inBuild, int andLevel) const {
    return nearestOf(steps, pos, inBuild, andLevel);
}

std::optional<RouteMatch> Stretch::distanceAndNearPointTo(const InLocation& location) const {
    return matchLocation(*this, location);
}

RemainingWay Stretch::remainingDistanceAndTime(const PointInRoute& point) const {
    if (point.stepIndex < 0 || static_cast<std::size_t>(point.stepIndex) >= steps.size()) return {};
    const Step& current = steps[point.stepIndex];
    const double pending = current.geometry.percentPending(point.pos, point.geometryIndexBefore);
    RemainingWay way{current.distance * pending,
                     current.waitExit + (current.time - current.waitExit - current.waitEnter) * pending};
    for (std::size_t j = point.stepIndex + 1; j < steps.size(); ++j) {
        way.dist += steps[j].distance;
        way.time += steps[j].time;
    }
    return way;
}

std::optional<RouteMatch> Route::distanceAndNearPointTo(const NTMapPos& pos, int inBuild, int andLevel) const {
    return nearestOf(stretchs, pos, inBuild, andLevel);
}

std::optional<RouteMatch> Route::distanceAndNearPointTo(const InLocation& location) const {
    return matchLocation(*this, location);
}

RemainingWay Route::remainingDistanceAndTime(const PointInRoute& point) const {
    if (point.stretchIndex < 0 || static_cast<std::size_t>(point.stretchIndex) >= stretchs.size()) return {};
    RemainingWay way = stretchs[point.stretchIndex].remainingDistanceAndTime(point);
    for (std::size_t i = point.stretchIndex + 1; i < stretchs.size(); ++i) {
        way.dist += stretchs[i].distance;
        way.time += stretchs[i].time;
    }
    return way;
}

}  // namespace palvexa
