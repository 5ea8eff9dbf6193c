/*
 * Translates between the airport's coordinates and the terminal's own metres, in both directions.
 * The start pose goes out as latitude, longitude and level id; a route comes back as legs, each
 * point passing from Web Mercator to degrees to metres, and its height to a floor index. Both
 * directions begin at walkStart(), so the legs suit a route calculated from that position. The
 * terminal is taken to be the airport's first building throughout.
 */
#include "RouteWalk.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <variant>

#include "platform/map/NTEPSG3857.h"

namespace {

constexpr std::uint32_t kLiftSeconds = 12;
constexpr std::uint32_t kStairsSeconds = 20;
// Route points closer than this to the walker add no leg.
constexpr double kLegMetres = 0.5;

// The terminal's metres of a WGS84 point: geographicOf is affine over a building, so three of
// its points give its inverse.
struct MetresFromDegrees {
    explicit MetresFromDegrees(const SampleBuilding& building)
        : origin(geographicOf(building, 0, 0)),
          east(geographicOf(building, 1, 0)),
          north(geographicOf(building, 0, 1)) {}

    std::pair<float, float> operator()(double latitude, double longitude) const {
        const double a = east.longitude - origin.longitude, b = north.longitude - origin.longitude;
        const double c = east.latitude - origin.latitude, d = north.latitude - origin.latitude;
        const double dLon = longitude - origin.longitude, dLat = latitude - origin.latitude;
        // Solves a*x + b*y = dLon and c*x + d*y = dLat by Cramer's rule. For a building aligned
        // with north, b and c are zero and this reduces to x = dLon / a and y = dLat / d.
        const double determinant = a * d - b * c;
        return {static_cast<float>((d * dLon - b * dLat) / determinant),
                static_cast<float>((a * dLat - c * dLon) / determinant)};
    }

    GeoPoint origin, east, north;
};

// The terminal's floor index of an airport level id.
std::uint32_t floorIndexOf(const SampleAirport& airport, std::int64_t levelId) {
    const auto& terminal = airport.buildings.front();
    for (std::size_t level = 0; level < terminal.levelIds.size(); ++level) {
        if (terminal.levelIds[level] != levelId) continue;
        // Level ids and kit floor ids share an index, but the result is a position in the
        // terminal's own floor list, so the floor is looked up there by its id.
        for (std::size_t floor = 0; floor < airport.terminal.floorIds.size(); ++floor) {
            if (airport.terminal.floorIds[floor].value() == terminal.kitFloorIds[level]) {
                return static_cast<std::uint32_t>(floor);
            }
        }
    }
    throw std::runtime_error("the route leaves the terminal's floors at level " + std::to_string(levelId));
}

Leg::Kind rideOf(const palvexa::Step& step, Leg::Kind previous) {
    using Instruction = palvexa::StepInstruction;
    const auto* change = std::get_if<Instruction::ChangeFloorAction>(&step.instruction.action);
    // A step without a floor change keeps the ride last named, so a level change that shows up in
    // the geometry of a later step still gets the right kind.
    if (!change) return previous;
    return change->by == Instruction::ChangeFloorType::elevator ? Leg::Kind::lift : Leg::Kind::stairs;
}

}  // namespace

palvexa::InLocation walkStartInAirport(const SampleAirport& airport) {
    const TruthPose start = walkStart();
    const GeoPoint point = geographicOf(airport.terminal, start.x, start.y);
    const auto& terminal = airport.buildings.front();
    palvexa::InLocation at;
    at.lat = point.latitude;
    at.lon = point.longitude;
    at.isIndoor = true;
    at.status = palvexa::InLocation::Status::indoor;
    at.buildingID = terminal.id;
    for (std::size_t level = 0; level < terminal.levelIds.size(); ++level) {
        if (terminal.kitFloorIds[level] == airport.terminal.floorIds[start.floorIndex].value()) {
            at.floorLevel = terminal.levelIds[level];
        }
    }
    return at;
}

std::vector<Leg> legsAlong(const palvexa::Route& route, const SampleAirport& airport, std::uint32_t waitSeconds) {
    const MetresFromDegrees metres(airport.terminal);
    const platform::NTEPSG3857 mercator;
    TruthPose at = walkStart();
    std::vector<Leg> legs{{Leg::Kind::pause, 0, 0, 0, waitSeconds}};
    Leg::Kind ride = Leg::Kind::lift;
    for (const auto& stretch : route.stretchs) {
        for (const auto& step : stretch.steps) {
            ride = rideOf(step, ride);
            for (const auto& point : step.geometry.points) {
                // The height carries the level id five times over.
                const auto floor = floorIndexOf(airport, std::llround(point.getZ() / 5.0));
                // Checked before the distance, so a level change straight above the last point
                // still gives a ride even when no walk leg follows.
                if (floor != at.floorIndex) {
                    legs.push_back({ride, floor, 0, 0, ride == Leg::Kind::lift ? kLiftSeconds : kStairsSeconds});
                    at.floorIndex = floor;
                }
                const auto wgs84 = mercator.toWgs84(point);
                const auto [x, y] = metres(wgs84.getY(), wgs84.getX());
                // The distance is from the last point kept, so short moves add up: with points 0.3
                // m apart in a straight line, the first is skipped and the second, 0.6 m on,
                // becomes a leg.
                if (std::hypot(x - at.x, y - at.y) < kLegMetres) continue;
                legs.push_back({Leg::Kind::walk, floor, x, y, 0});
                at.x = x;
                at.y = y;
            }
        }
    }
    legs.push_back({Leg::Kind::pause, 0, 0, 0, std::numeric_limits<std::uint32_t>::max()});
    return legs;
}
