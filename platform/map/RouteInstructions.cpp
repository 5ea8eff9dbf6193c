/*
 * Walks the route's segments once, keeping one open instruction that gathers distance and time
 * until a change closes it. Headings are worked out for the whole route beforehand, because each
 * bend compares a segment with the one before it. Instructions refer to places by index into the
 * outline's points: index i is where segment i starts, and the last index is the end of the route.
 */
#include "platform/map/RouteInstructions.h"

#include <cmath>
#include <numbers>

namespace platform::routing {

namespace {
constexpr double kUTurn = 165;  // bends sharper than this turn back

// Degrees clockwise from north: atan2 takes dx first, so dx = 1, dy = 0 gives 90 (east), and dx =
// -1, dy = 0 gives -90, returned as 270.
std::optional<double> azimuthOf(const RouteSegment& segment) {
    double dx = segment.to.x - segment.from.x, dy = segment.to.y - segment.from.y;
    if (dx == 0 && dy == 0) return std::nullopt;  // vertical: lifts keep the heading they had
    double degrees = std::atan2(dx, dy) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Signed bend from one heading to the next: positive to the right, within (-180, 180].
double bend(double fromAzimuth, double toAzimuth) {
    // From 350 to 10 the difference is -340, which becomes 20, a bend to the right; from 10 to 350
    // it is 340, which becomes -20.
    double difference = std::fmod(toAzimuth - fromAzimuth, 360.0);
    if (difference > 180) difference -= 360;
    if (difference <= -180) difference += 360;
    return difference;
}

NTRoutingAction actionFor(double signedBend, bool atJunction, double minTurnAngle) {
    double size = std::abs(signedBend);
    if (size > kUTurn) return NTRoutingAction::uTurn;
    if (size >= minTurnAngle) return signedBend > 0 ? NTRoutingAction::turnRight : NTRoutingAction::turnLeft;
    return atJunction ? NTRoutingAction::goStraight : NTRoutingAction::noTurn;
}
}  // namespace

RouteOutline outlineRoute(const std::vector<RouteSegment>& segments, const std::vector<NTVariant>& tags,
                          double minTurnAngle) {
    RouteOutline outline;
    // The finish instruction reads the last heading and the last segment, so an empty route has to
    // leave here, with no points and no instructions.
    if (segments.empty()) return outline;

    // Headings; a vertical segment keeps the heading before it (the first one met, at the start).
    std::optional<double> heading;
    for (const auto& segment : segments)
        if ((heading = azimuthOf(segment))) break;
    std::vector<double> azimuths;
    for (const auto& segment : segments) {
        if (auto azimuth = azimuthOf(segment)) heading = azimuth;
        // A route of vertical segments alone has no heading to keep and reports 0.
        azimuths.push_back(heading.value_or(0));
    }

    struct Open {
        NTRoutingAction action;
        int pointIndex;
        double distance, time, azimuth, turnAngle;
        uint32_t tag;
    };
    std::optional<Open> open;
    auto close = [&] {
        if (open)
            outline.instructions.emplace_back(open->action, open->pointIndex, open->distance, open->time, open->azimuth,
                                              open->turnAngle, tags[open->tag]);
        open.reset();
    };

    outline.points.push_back(segments.front().from);
    for (size_t i = 0; i < segments.size(); ++i) {
        const RouteSegment& segment = segments[i];
        const int pointIndex = static_cast<int>(i);
        bool waited = segment.waitBefore > 0;
        if (waited) {
            // The travel up to here has to be stored before the wait, or the instructions would be
            // out of travel order.
            close();
            outline.instructions.emplace_back(NTRoutingAction::wait, pointIndex, 0, segment.waitBefore, azimuths[i], 0,
                                              tags[segment.tag]);
        }
        if (i == 0) {
            open = Open{NTRoutingAction::headOn, pointIndex, 0, 0, azimuths[i], 0, segment.tag};
        } else {
            double signedBend = bend(azimuths[i - 1], azimuths[i]);
            bool turns = std::abs(signedBend) >= minTurnAngle;
            // After a wait nothing is open, so a new instruction starts even when heading and tag
            // stay the same.
            if (!open || waited || turns || segment.tag != segments[i - 1].tag) {
                close();
                open = Open{actionFor(signedBend, segment.startsAtJunction, minTurnAngle),
                            pointIndex,
                            0,
                            0,
                            azimuths[i],
                            std::abs(signedBend),
                            segment.tag};
            }
        }
        open->distance += segment.length;
        open->time += segment.time;
        outline.points.push_back(segment.to);
        outline.totalDistance += segment.length;
        outline.totalTime += segment.time + segment.waitBefore;
    }
    close();
    outline.instructions.emplace_back(NTRoutingAction::finish, static_cast<int>(segments.size()), 0, 0, azimuths.back(),
                                      0, tags[segments.back().tag]);
    return outline;
}

}  // namespace platform::routing
