/*
 * Turns a computed route into a list of timed positions and replays such a list on the main queue.
 * Each step's points are walked in projected coordinates, shifted sideways by noise and detours,
 * then converted to WGS84 together with the step's building and level. The seed fixes the noise,
 * so a walk with the same arguments repeats.
 */
#include "RouteWalker.h"

#include <cmath>
#include <memory>
#include <random>

#include "platform/foundation/DispatchQueue.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa::testing {

namespace {

using platform::NTMapPos;

WalkedPosition positionAt(const Step& step, const NTMapPos& at, double leftX, double leftY, double sideways) {
    const NTMapPos wgs84 = platform::NTEPSG3857().toWgs84({at.getX() + leftX * sideways, at.getY() + leftY * sideways});
    WalkedPosition walked;
    auto& location = walked.location;
    location.lon = wgs84.getX();
    location.lat = wgs84.getY();
    location.isIndoor = step.geometry.buildingID != -1;
    location.buildingID = step.geometry.buildingID;
    location.floorLevel = step.geometry.levelID;
    location.indoorLocHighQuality = true;
    location.accurancy = 3;
    location.status = location.isIndoor ? InLocation::Status::indoor : InLocation::Status::outdoor;
    walked.stretchIndex = step.stretchIndex;
    walked.stepIndex = step.index;
    return walked;
}

}  // namespace

std::vector<WalkedPosition> RouteWalker::walk(const Route& route, const WalkOptions& options,
                                              const std::vector<Detour>& detours) {
    std::mt19937_64 random(options.seed);
    std::uniform_real_distribution<double> noise(-options.lateralNoise, options.lateralNoise);
    // Distance covered between two positions; it must be above zero, or the loop that adds it to
    // `along` would not end.
    const double stride = options.speed * options.secondsApart;
    std::vector<WalkedPosition> walked;
    for (const auto& stretch : route.stretchs) {
        for (const auto& step : stretch.steps) {
            const auto& points = step.geometry.points;
            // Where along the current segment the next position falls.
            double along = 0;
            for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                const double dx = points[k + 1].getX() - points[k].getX();
                const double dy = points[k + 1].getY() - points[k].getY();
                const double length = std::hypot(dx, dy);
                // Repeated points have no direction to divide by; `along` carries over to the next
                // segment unchanged.
                if (length == 0) continue;
                const double leftX = -dy / length, leftY = dx / length;
                // With a stride of 1.2, a segment of length 3 gives positions at 0, 1.2 and 2.4;
                // `along` leaves at 3.6, so the next segment starts at 0.6.
                for (; along <= length; along += stride) {
                    const NTMapPos at(points[k].getX() + dx * along / length, points[k].getY() + dy * along / length);
                    double sideways = options.lateralNoise > 0 ? noise(random) : 0;
                    const std::size_t index = walked.size();
                    // Detours index positions over the whole walk, not within a step, and
                    // overlapping ones add up.
                    for (const auto& detour : detours)
                        if (index >= detour.from && index < detour.from + detour.count) sideways += detour.metres;
                    walked.push_back(positionAt(step, at, leftX, leftY, sideways));
                }
                along -= length;
            }
        }
    }
    return walked;
}

void RouteWalker::play(const std::vector<WalkedPosition>& positions, double secondsApart,
                       std::function<void(const InLocation&)> userNewLocation) {
    // The queued blocks share one callable, so state inside it persists between positions; each
    // block copies its own location, so `positions` need not outlive the call.
    auto sink = std::make_shared<std::function<void(const InLocation&)>>(std::move(userNewLocation));
    for (std::size_t i = 0; i < positions.size(); ++i)
        platform::onMainAfter(secondsApart * static_cast<double>(i + 1),
                              [sink, location = positions[i].location] { (*sink)(location); });
}

}  // namespace palvexa::testing
