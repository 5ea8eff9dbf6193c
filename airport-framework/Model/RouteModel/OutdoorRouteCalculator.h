#pragma once
// The outdoor leg of a route, from the user's position outside the buildings to where the indoor
// route begins, with the platform's directions service; and places for positions, with its geocoder.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Route/PointToVisit.h"
#include "platform/foundation/Error.h"
#include "platform/sensors/OutdoorDirections.h"
#include "platform/sensors/Placemark.h"

namespace palvexa {

class _Poi;

// Where the outdoor leg ends and the indoor leg starts.
struct TransitionPoint {
    double lon = 0.0;
    double lat = 0.0;
    std::int64_t level = 0;
    bool operator==(const TransitionPoint&) const = default;
};

class OutdoorRouteCalculator {
public:
    // What the calculator reads of the module and the open airport.
    struct Sources {
        // The user's last position, if any.
        std::function<std::optional<platform::LocationCoordinate2D>()> userPosition;
        // The open airport's stored transition point for the place; none without an open airport or
        // a stored point.
        std::function<std::optional<TransitionPoint>(const PointToVisit&)> transitionPointFor;
    };
    // Success, the routes in the service's order, the transition point, an error; all empty on failure.
    using RouteCompletion = std::function<void(bool, std::optional<std::vector<platform::OutdoorRoute>>,
                                               std::optional<TransitionPoint>, std::optional<platform::Error>)>;
    using AddressCompletion = std::function<void(bool, std::optional<std::string>, std::optional<platform::Error>)>;

    // The level given to a transition point taken from the end of the outdoor route.
    static constexpr std::int64_t kRouteEndLevel = 3;

    explicit OutdoorRouteCalculator(Sources sources);

    // Each completion runs once, from the geocoder's or the directions service's completion.
    void routeToPoi(std::shared_ptr<const PointToVisit> destination, RouteCompletion completion) const;
    void addressForUserPos(double lon, double lat,
                           std::function<void(std::optional<platform::Placemark>)> completion) const;
    // "name+postal code+locality" of the POI's place, percent-encoded for a maps link.
    void addressForPoi(const _Poi& poi, AddressCompletion completion) const;

private:
    Sources sources_;
};

}  // namespace palvexa
