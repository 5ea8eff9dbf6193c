/*
 * Cuts one step's points out of a routing result and answers geometric questions about them.
 * Construction goes through takePoints, which fills the points, length, bounds and level together,
 * and the queries rely on these agreeing. A position is placed on the step as a point plus the
 * index of the point before it, the form that percentPending and the two line builders take and
 * pointToLong returns.
 */
#include "Model/Route/StepGeometry.h"

#include <algorithm>
#include <cmath>

namespace palvexa {

namespace {

using platform::NTMapPos;

double planeDistance(const NTMapPos& a, const NTMapPos& b) {
    const double dx = b.getX() - a.getX(), dy = b.getY() - a.getY();
    return std::sqrt(dx * dx + dy * dy);
}

// Drops the height, so the drawn lines carry only x and y.
NTMapPos flat(const NTMapPos& p) { return {p.getX(), p.getY()}; }

}  // namespace

StepGeometry::StepGeometry(const platform::NTRoutingResult& route, int stIndex, int enIndex, int buildID,
                           SpecialStep sp)
    : buildingID(buildID), spStep(sp) {
    takePoints(route, stIndex, enIndex);
}

// The length is added to totalLong, so a second call on a filled geometry would count both pieces.
// Invalid indices leave everything as it was.
void StepGeometry::takePoints(const platform::NTRoutingResult& route, int stIndex, int enIndex) {
    const auto& all = route.getPoints().items();
    if (stIndex < 0 || stIndex >= enIndex || static_cast<size_t>(enIndex) >= all.size()) return;
    const NTMapPos* first = all.data() + stIndex;
    const NTMapPos* last = all.data() + enIndex;
    // Copied one by one in the measuring pass: a step has few points, too few for a block copy to pay.
    points.reserve(last - first + 1);
    points.push_back(*first);
    double minX = first->getX(), minY = first->getY(), maxX = minX, maxY = minY;
    for (const NTMapPos* point = first + 1; point <= last; ++point) {
        points.push_back(*point);
        // point[-1] is valid because the loop starts one past first.
        totalLong += planeDistance(point[-1], *point);
        minX = std::min(minX, point->getX());
        minY = std::min(minY, point->getY());
        maxX = std::max(maxX, point->getX());
        maxY = std::max(maxY, point->getY());
    }
    bbox = platform::NTMapBounds::fromOrderedCorners(NTMapPos(minX, minY), NTMapPos(maxX, maxY));
    // The first point's height gives the level of the whole step: z = 10 gives level 2, and a
    // height that is no level's gives 0.
    levelID = levelOfHeight(first->getZ()).value_or(0);
}

std::pair<double, NTMapPos> StepGeometry::nearestPointIn(const NTMapPos& p, const NTMapPos& a, const NTMapPos& b) {
    // In double precision: a single-precision map position is rounded to half a metre at these
    // latitudes, enough to put a position at a junction on the wrong one of two short steps.
    const double ax = a.getX(), ay = a.getY();
    const double dx = b.getX() - ax, dy = b.getY() - ay;
    const double px = p.getX() - ax, py = p.getY() - ay;
    // Position of p's projection along a-b, 0 at a and 1 at b. For a = (0, 0), b = (10, 0) and p =
    // (12, 5) it is 1.2, clamped below to 1, so b is the nearest point.
    double t = (px * dx + py * dy) / (dx * dx + dy * dy);
    // When a and b coincide the division is 0 / 0, and a is taken as the nearest point.
    if (std::isnan(t)) t = 0;
    t = std::fmax(0.0, std::fmin(1.0, t));
    const NTMapPos nearest(ax + t * dx, ay + t * dy, b.getZ());
    const double ex = p.getX() - nearest.getX(), ey = p.getY() - nearest.getY();
    return {std::sqrt(ex * ex + ey * ey), nearest};
}

double StepGeometry::percentPending(const NTMapPos& pt, int beforeIndex) const {
    const auto n = static_cast<int>(points.size());
    // Also keeps the division below from a zero length.
    if (totalLong == 0 || beforeIndex < 0 || beforeIndex + 1 >= n) return 0;
    // The rest of the current segment, then every whole segment after it. With points at 0, 10 and
    // 30 on a line and pt at 4, that is 6 + 20 of 30, about 0.87.
    double remaining = planeDistance(pt, points[beforeIndex + 1]);
    for (int k = beforeIndex + 1; k + 1 < n; ++k) remaining += planeDistance(points[k], points[k + 1]);
    return remaining / totalLong;
}

std::optional<NTMapPos> StepGeometry::pointFirstPlusDiferencial() const {
    if (points.size() < 2) return std::nullopt;
    const auto& a = points[0];
    const auto& b = points[1];
    return NTMapPos(a.getX() + (b.getX() - a.getX()) * 0.001, a.getY() + (b.getY() - a.getY()) * 0.001);
}

std::optional<std::pair<NTMapPos, int>> StepGeometry::pointToLong(double length) const {
    const auto n = static_cast<int>(points.size());
    if (n == 0) return std::nullopt;
    // -1 because a single point has none before it.
    if (n == 1) return std::pair{points[0], -1};
    double passed = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const double segment = planeDistance(points[k], points[k + 1]);
        // With a length of 0 or more, the strict comparison skips segments of zero length, so the
        // division is never by zero. Length 15 over segments of 10 and 20 stops at k = 1 with f =
        // 0.25.
        if (length < passed + segment) {
            const double f = (length - passed) / segment;
            const auto& a = points[k];
            const auto& b = points[k + 1];
            return std::pair{NTMapPos(a.getX() + f * (b.getX() - a.getX()), a.getY() + f * (b.getY() - a.getY())), k};
        }
        passed += segment;
    }
    // A length at or past the end gives the last point, with the start of the last segment as its
    // index.
    return std::pair{points.back(), n - 2};
}

std::shared_ptr<platform::NTLine> StepGeometry::lineToDrawToPoint(const NTMapPos& pt, int indexBefore,
                                                                  std::shared_ptr<platform::NTLineStyle> style) const {
    platform::NTMapPosVector poses;
    if (indexBefore >= 0 && indexBefore < static_cast<int>(points.size())) {
        for (int i = 0; i <= indexBefore; ++i) poses.add(flat(points[i]));
        poses.add(flat(pt));
    }
    return std::make_shared<platform::NTLine>(std::move(poses), std::move(style));
}

std::shared_ptr<platform::NTLine> StepGeometry::lineToDrawFromPoint(
    const NTMapPos& pt, int indexBefore, std::shared_ptr<platform::NTLineStyle> style) const {
    platform::NTMapPosVector poses;
    if (indexBefore >= 0 && indexBefore < static_cast<int>(points.size())) {
        poses.add(flat(pt));
        // Begins after indexBefore, so this line and the one from lineToDrawToPoint meet at pt and
        // share no other stored point.
        for (size_t i = indexBefore + 1; i < points.size(); ++i) poses.add(flat(points[i]));
    }
    return std::make_shared<platform::NTLine>(std::move(poses), std::move(style));
}

}  // namespace palvexa
