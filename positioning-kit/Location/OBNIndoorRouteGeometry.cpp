/*
 * Moves a planar point onto the route step closest to it, and separately tests a point against the
 * boxes between consecutive steps. The adjustment ranks steps by their summed distance to the
 * point, tries the perpendicular foot on the chosen one, and falls back to a projection clamped to
 * the segment. Steps with missing points are skipped, so a route without usable steps returns the
 * point unchanged, or false from the box test.
 */
#include "Location/OBNIndoorRouteGeometry.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "DebugTool/OBNConsole.h"
#include "platform/foundation/Numbers.h"

namespace {

// Beyond this a point is left where it is rather than pulled onto the route.
constexpr float kMaxAdjustmentDistance = 5.0f;

struct FloatPoint {
    float x;
    float y;
};

FloatPoint floatPoint(const OBNIndoorPoint& point) { return {point.x.floatValue(), point.y.floatValue()}; }

float distance(FloatPoint a, FloatPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The foot of the perpendicular from p on the line through a and b, by the line's slope: a
// vertical line gives no number, so it never counts as within the step.
FloatPoint footOnLine(FloatPoint p, FloatPoint a, FloatPoint b) {
    const float slope = (b.y - a.y) / (b.x - a.x);
    // For p (2,3) and a step from (0,0) to (4,4) the slope is 1, so x is (2 + 3 + 0) / 2 = 2.5 and
    // y is 2.5 as well.
    const float x = (p.x + slope * (p.y - a.y) + slope * slope * a.x) / (1.0f + slope * slope);
    return {x, a.y + slope * (x - a.x)};
}

FloatPoint clampedProjection(FloatPoint p, FloatPoint a, FloatPoint b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // A step whose ends coincide has no direction, and dividing by its length would give no usable
    // t.
    if (lengthSquared == 0.0f) return p;
    float t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared;
    // Clamping keeps the result between the ends. For a (0,0), b (10,0) and p (12,3), t is 1.2 and
    // becomes 1, giving (10,0); that is about 3.6 from p, so p moves there. From (12,6) the
    // distance is about 6.3 and p stays.
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    const FloatPoint q{a.x + t * dx, a.y + t * dy};
    return distance(p, q) < kMaxAdjustmentDistance ? q : p;
}

std::string text(double value) { return platform::numbers::format(value); }

std::string pair(double x, double y) { return "(x=:" + text(x) + ",y:" + text(y) + ")"; }

}  // namespace

OBNPlanarPoint OBNPointAdjustedToRoute(OBNPlanarPoint point, const OBNIndoorRoute& route) {
    const FloatPoint p{static_cast<float>(point.x), static_cast<float>(point.y)};
    const OBNIndoorRouteStep* closest = nullptr;
    float closestDistance = 1e9f;
    for (const auto& step : route.steps) {
        if (!step || !step->indoorPoint || !step->destination) continue;
        const float d = distance(floatPoint(*step->indoorPoint), p) + distance(floatPoint(*step->destination), p);
        // The strict comparison keeps the earlier of two steps with equal sums.
        if (d < closestDistance) {
            closestDistance = d;
            closest = step.get();
        }
    }
    if (!closest) return point;
    const FloatPoint a = floatPoint(*closest->indoorPoint);
    const FloatPoint b = floatPoint(*closest->destination);
    FloatPoint result = footOnLine(p, a, b);
    // Written as a negation because a vertical step yields NaN, for which these comparisons are
    // false, and it must take the fallback too. So does a step running towards smaller x or y,
    // such as (10,0) to (0,0).
    if (!(a.x <= result.x && result.x <= b.x && a.y <= result.y && result.y <= b.y)) {
        result = clampedProjection(p, a, b);
    }
    return {result.x, result.y};
}

bool OBNPointIsInsideRoute(OBNPlanarPoint point, const OBNIndoorRoute& route) {
    bool inside = false;
    for (std::size_t i = 1; i < route.steps.size(); ++i) {
        const auto& from = route.steps[i - 1];
        const auto& to = route.steps[i];
        if (!from || !to || !from->indoorPoint || !to->indoorPoint) continue;
        const double ax = from->indoorPoint->x.doubleValue(), ay = from->indoorPoint->y.doubleValue();
        const double bx = to->indoorPoint->x.doubleValue(), by = to->indoorPoint->y.doubleValue();
        const std::string location = pair(point.x, point.y);
        OBNConsole::write("location " + location + " is inside segment: {origin:" + pair(ax, ay) +
                          ", destination: " + pair(bx, by) + "}");
        for (auto [x, y] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            char measured[32];
            std::snprintf(measured, sizeof measured, "%f", std::hypot(point.x - x, point.y - y));
            OBNConsole::write("distance from location " + location +
                              " to the origin of the actual segment: origin:" + pair(x, y) + " is: " + measured);
        }
        const bool here = ax <= point.x && point.x <= bx && ay <= point.y && point.y <= by;
        OBNConsole::write(here ? "location inside segment" : "location outside segment");
        // Accumulates instead of returning at the first hit, so the remaining segments are still
        // logged.
        inside = inside || here;
    }
    return inside;
}
