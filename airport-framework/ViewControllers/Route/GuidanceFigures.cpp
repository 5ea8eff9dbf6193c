/*
 * Turns a matched point into the navigation screen's numbers, and numbers into display text. The
 * point's stretch and step indexes are checked against the route before any step is read, so a
 * point from another route yields nothing instead of an out-of-range access.
 */
#include "ViewControllers/Route/GuidanceFigures.h"

#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"

namespace palvexa {

std::optional<GuidanceFigures> GuidanceFigures::of(const Route& route, const PointInRoute& point) {
    if (point.stretchIndex < 0 || point.stretchIndex >= static_cast<int>(route.stretchs.size())) return std::nullopt;
    const auto& steps = route.stretchs[static_cast<size_t>(point.stretchIndex)].steps;
    if (point.stepIndex < 0 || point.stepIndex >= static_cast<int>(steps.size())) return std::nullopt;
    GuidanceFigures figures;
    const auto remaining = route.remainingDistanceAndTime(point);
    figures.remainingMetres = remaining.dist;
    figures.remainingSeconds = remaining.time;
    figures.step = steps[static_cast<size_t>(point.stepIndex)];
    const double pending = figures.step.geometry.percentPending(point.pos, point.geometryIndexBefore);
    const double ahead = figures.step.distance * pending;
    // The pending share of the step gives the metres ahead, less half the link. With a 40 m step
    // half done and a 6 m link, 20 ahead gives 17; once under 6 are ahead, the result is 0.
    figures.metresToManoeuvre = ahead < figures.step.linkDistance ? 0 : ahead - 0.5 * figures.step.linkDistance;
    figures.next1 = route.nextStepAfter(point.stretchIndex, point.stepIndex, 1);
    figures.next2 = route.nextStepAfter(point.stretchIndex, point.stepIndex, 2);
    return figures;
}

std::string remainingTimeText(double seconds) {
    if (seconds < 60) return std::to_string(static_cast<long long>(std::trunc(seconds))) + " s";
    return std::to_string(std::llround(seconds / 60)) + " min";
}

std::string remainingDistanceText(double metres) { return std::to_string(std::llround(metres)) + " m"; }

// Only the clock time shows: 1200 seconds from 23:50 reads 00:10.
std::string arrivalClockText(double secondsFromNow) {
    const platform::dates::DateFormatter formatter("HH:mm");
    return formatter.format(platform::clock().secondsSince1970() + secondsFromNow);
}

}  // namespace palvexa
