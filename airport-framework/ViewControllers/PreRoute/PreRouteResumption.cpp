/*
 * Turns remembered POIs into an opened route in two stages. The function made by routeToPois reads
 * the user's position and the open airport, starts the calculation and, on success, passes its
 * completion a closure; running that closure puts the preview and its guidance on the stack. A
 * missing position, airport or route reaches the completion as a null function instead.
 */
#include "ViewControllers/PreRoute/PreRouteResumption.h"

#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

namespace {

void openRoute(const PreRouteResumption& resumption, const Route& route) {
    const auto& screen = resumption.mapScreen;
    auto* navigation = screen ? screen->navigation() : nullptr;
    auto preview = navigation ? screen->makePreview() : nullptr;
    if (!preview) return;
    // Set before the preview goes on the stack, so that its viewWillAppear finds a route to draw
    // and the places to size the header to.
    preview->listOfpois = route.pois;
    preview->route = route;
    auto stack = navigation->viewControllers();
    stack.push_back(preview);
    if (auto guidance = preview->makeNavigationScreen(route)) stack.push_back(std::move(guidance));
    // Both screens go on in a single unanimated change; without a navigation screen the preview
    // alone is on top.
    navigation->setViewControllers(std::move(stack), false);
    screen->leaveMap();
}

}  // namespace

OutdoorTransitionHandOver::RouteToPois PreRouteResumption::routeToPois() const {
    return [resumption = *this](const std::vector<std::shared_ptr<_Poi>>& pois,
                                std::function<void(std::function<void()>)> completion) {
        const auto position = resumption.sources.userPosition ? resumption.sources.userPosition() : std::nullopt;
        const auto airport = resumption.sources.openAirport ? resumption.sources.openAirport() : nullptr;
        if (!position || !airport) return completion(nullptr);
        PointsToVisit places;
        for (const auto& poi : pois) places.push_back(pointToVisit(poi));
        RouteCalculator calculator(airport->icao().value_or(""), resumption.sources);
        // The calculation holds what it needs beyond the calculator's life.
        calculator.routeFrom(position, places,
                             resumption.routeOption ? resumption.routeOption->routeOption() : PMROption{},
                             [resumption, completion](bool ok, std::optional<Route> route, bool) {
                                 if (!ok || !route) return completion(nullptr);
                                 completion([resumption, route = std::move(*route)] { openRoute(resumption, route); });
                             });
    };
}

}  // namespace palvexa
