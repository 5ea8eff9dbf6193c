// Matching a position on a route and what remains of it from the match.
#include <cmath>
#include <cstddef>

#include "Model/Route/Route.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {

namespace {

using platform::NTMapPos;

// Over the items in order, a later item replaces the best only when strictly nearer.
template <typename Items>
std::optional<RouteMatch> nearestOf(const Items& items, const NTMapPos& pos, int inBuild, int andLevel) {
    // Stays empty until an item matches, so a result of none means that no item took part.
    std::optional<RouteMatch> best;
    for (const auto& item : items) {
        auto match = item.distanceAndNearPointTo(pos, inBuild, andLevel);
        if (match && (!best || match->distance < best->distance)) best = std::move(match);
    }
    return best;
}

template <typename Element>
std::optional<RouteMatch> matchLocation(const Element& element, const InLocation& location) {
    // Longitude goes first, as x. The degrees are projected because step geometry is in Web
    // Mercator, so the distance found is in projected units rather than true metres.
    const NTMapPos projected = platform::NTEPSG3857().fromWgs84({location.lon, location.lat});
    return element.distanceAndNearPointTo(projected, static_cast<int>(location.buildingID.value_or(0)),
                                          static_cast<int>(location.floorLevel.value_or(0)));
}

// Equality, not a bit test: a value holding both flags (4 + 8 = 12) counts as neither.
bool isBusOrTrain(SpecialStep sp) { return sp.rawValue == SpecialStep::train || sp.rawValue == SpecialStep::bus; }

// The nearest segment of a step's geometry (ties keep the earlier): its distance and index, measured as
// `StepGeometry::nearestPointIn` does; the scan compares squared distances and the winner's point is made
// afterwards.
std::pair<double, std::size_t> nearestSegment(const StepPoints& points, const NTMapPos& pos) {
    // Needs two points to have a segment; both callers ask takesPartInMatching first, which
    // ensures that.
    const double x = pos.getX(), y = pos.getY();
    double ax = points[0].getX(), ay = points[0].getY();
    double best = INFINITY;
    std::size_t segment = 0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const double bx = points[k + 1].getX(), by = points[k + 1].getY();
        const double dx = bx - ax, dy = by - ay;
        // t tells where the foot of the perpendicular falls, 0 at the segment's start and 1 at its
        // end. For (0,0) to (10,0) and a position at (4,3), t = 40/100 = 0.4, the offset is (0,3),
        // its square 9 and the distance 3.
        const double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
        // Asking t > 0 first makes NaN fail the test and end as 0; asking t < 0 first would let
        // NaN through into the distance.
        const double clamped = t > 0 ? (t < 1 ? t : 1) : 0;  // a point segment (NaN) takes its start
        const double ex = x - (ax + clamped * dx), ey = y - (ay + clamped * dy);
        const double squared = ex * ex + ey * ey;
        // At a corner two segments can be equally near: with (0,0), (10,0), (10,10) and a position
        // at (12,-1), both give a square of 5 and segment 0 stays.
        if (squared < best) {
            best = squared;
            segment = k;
        }
        ax = bx;
        ay = by;
    }
    return {std::sqrt(best), segment};
}

RouteMatch matchOn(const Step& step, std::size_t segment, double distance, const NTMapPos& pos, int inBuild,
                   int andLevel) {
    const auto& points = step.geometry.points;
    const NTMapPos nearest = StepGeometry::nearestPointIn(pos, points[segment], points[segment + 1]).second;
    // The remaining-way methods use the step's index and stretchIndex as subscripts, so both must
    // equal the step's real place in the route.
    return RouteMatch{
        distance, PointInRoute{nearest, static_cast<int>(segment), step.index, step.stretchIndex, inBuild, andLevel}};
}

}  // namespace

InLocation PointInRoute::location() const {
    const NTMapPos wgs84 = platform::NTEPSG3857().toWgs84(pos);
    InLocation location;
    location.lon = wgs84.getX();
    location.lat = wgs84.getY();
    location.isIndoor = buildID != -1;
    // Set to -1 outside rather than left empty, so that matching this location again asks for the
    // same building instead of the 0 that stands in for an absent one.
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
    // For a user outside, a bus or train step takes part whatever building and level its geometry
    // carries.
    return inBuild == -1 && isBusOrTrain(geometry.spStep);
}

std::optional<RouteMatch> Step::distanceAndNearPointTo(const NTMapPos& pos, int inBuild, int andLevel) const {
    if (!takesPartInMatching(inBuild, andLevel)) return std::nullopt;
    const auto [distance, segment] = nearestSegment(geometry.points, pos);
    return matchOn(*this, segment, distance, pos, inBuild, andLevel);
}

std::optional<RouteMatch> Stretch::distanceAndNearPointTo(const NTMapPos& pos, int inBuild, int andLevel) const {
    // Over the steps in order, a later step replaces the best only when strictly nearer.
    const Step* bestStep = nullptr;
    // Only the step and segment are remembered during the scan; the nearest point is computed
    // once, for the winner.
    std::size_t bestSegment = 0;
    double bestDistance = 0;
    for (const auto& step : steps) {
        if (!step.takesPartInMatching(inBuild, andLevel)) continue;
        const auto [distance, segment] = nearestSegment(step.geometry.points, pos);
        if (!bestStep || distance < bestDistance) {
            bestStep = &step;
            bestSegment = segment;
            bestDistance = distance;
        }
    }
    if (!bestStep) return std::nullopt;
    return matchOn(*bestStep, bestSegment, bestDistance, pos, inBuild, andLevel);
}

std::optional<RouteMatch> Stretch::distanceAndNearPointTo(const InLocation& location) const {
    return matchLocation(*this, location);
}

RemainingWay Stretch::remainingDistanceAndTime(const PointInRoute& point) const {
    if (point.stepIndex < 0 || static_cast<std::size_t>(point.stepIndex) >= steps.size()) return {};
    const Step& current = steps[point.stepIndex];
    const double pending = current.geometry.percentPending(point.pos, point.geometryIndexBefore);
    // With 100 m, 90 s in all, waits of 10 s at entry and 20 s at exit, and a quarter pending,
    // this gives 25 m and 20 + 60 x 0.25 = 35 s.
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
    // The current stretch counts from the point on; later ones count whole, with the router's
    // total distance rather than a sum over their steps.
    RemainingWay way = stretchs[point.stretchIndex].remainingDistanceAndTime(point);
    for (std::size_t i = point.stretchIndex + 1; i < stretchs.size(); ++i) {
        way.dist += stretchs[i].distance;
        way.time += stretchs[i].time;
    }
    return way;
}

}  // namespace palvexa
