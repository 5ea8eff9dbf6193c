#pragma once
// The routing object of one airport: routes from the user (with an outdoor leg when the user is
// outside) or from a chosen place through stops, single legs, and places ordered by walking time,
// over the airport folder's navigation graph with the profile of the reduced-mobility option.
// Everything runs on the caller's thread, except that a route from outside completes later on the
// main queue. One instance is not to be used from two threads at once.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Model/Controls.h"
#include "Model/Route/Route.h"
#include "Model/RouteModel/OutdoorRouteCalculator.h"
#include "Model/RouteModel/PMROption.h"
#include "Model/InLocation.h"
#include "platform/map/NTSGREOfflineRoutingService.h"
#include "platform/map/NTVariant.h"

namespace palvexa {

class _Airport;

class RouteCalculator {
public:
    // (ok, route, leg failed)
    using RouteCompletion = std::function<void(bool, std::optional<Route>, bool)>;
    using StretchCompletion = std::function<void(bool, std::optional<Stretch>, bool)>;
    // The outdoor leg (none when it could not be computed) and where the indoor route starts.
    using OutdoorLegCompletion =
        std::function<void(std::shared_ptr<const OutdoorRoute>, std::optional<TransitionPoint> start)>;

    // What the calculator reads of the module.
    struct Sources {
        std::function<std::shared_ptr<_Airport>()> openAirport;
        std::function<std::optional<AirportControls>()> openAirportControls;
        // The location service's current position.
        std::function<std::optional<InLocation>()> userPosition;
        // Computes the outdoor leg to a place; completes once.
        std::function<void(const std::shared_ptr<const PointToVisit>&, OutdoorLegCompletion)> outdoorLeg;
    };
    // The data manager's open airport and waits; no user position until a location service is given.
    static Sources dataManagerSources();
    // The data manager's sources with the user's position from a location service and the outdoor leg
    // from the outdoor route calculator, ending at the open airport's transition point for the place.
    static Sources locationSources(std::function<std::optional<InLocation>()> userPosition);
    // An outdoor leg from the outdoor route calculator made with these sources.
    static std::function<void(const std::shared_ptr<const PointToVisit>&, OutdoorLegCompletion)> outdoorLegFrom(
        OutdoorRouteCalculator::Sources sources);

    // The profile of an option: "" for 0, "pmr_1" for 1, "pmr_3" for 3, "pmr_2" for 5, "pmr_4" for 7,
    // no profile for any other value.
    static std::optional<std::string> profileFor(PMROption option);

    // `icao` names the airport folder; anything that is no ICAO code gives a calculator without graph.
    explicit RouteCalculator(std::string icao, Sources sources = dataManagerSources());
    ~RouteCalculator();
    RouteCalculator(const RouteCalculator&) = delete;
    RouteCalculator& operator=(const RouteCalculator&) = delete;

    const std::string& airportIcao() const;
    // Loaded on first use and kept; a missing graph is looked for again on each request.
    std::optional<platform::NTVariant> navigationJSONVariant();
    std::optional<platform::NTVariant> configVariant();
    platform::NTSGREOfflineRoutingService* offlineRoutingService();

    // A route from the origin (none: from the first destination) through every destination in order.
    // Completes once: at once, or on the main queue after the outdoor leg for an outdoor origin.
    void routeFrom(const std::optional<InLocation>& isUserOrigin, PointsToVisit toDestinations, PMROption pmrOption,
                   RouteCompletion completionResponse);
    // One leg from a position to a place, as stretch 0. Completes at once.
    void stretchFrom(const InLocation& userOrigin, const std::shared_ptr<const PointToVisit>& toDestination,
                     PMROption pmrOption, StretchCompletion completionResponse);
    // The places by walking time from the user with the stored option; equal times keep their order
    // and places without route go last.
    PointsToVisit sortedPointToVisit(PointsToVisit points, const InLocation& userOrigin);

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;  // shared with a pending outdoor leg
};

}  // namespace palvexa
