#pragma once
// The last step of the outdoor hand-over on the map screen: the route from the user, now indoors,
// to the places remembered by the transition, put on the map screen's stack as the route preview
// with the navigation screen on top, so that ending guidance comes back to the preview.
#include <functional>
#include <memory>

#include "Model/OutdoorRoute/OutdoorTransitionHandOver.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "ViewControllers/Shared/ModuleStateSources.h"

namespace platform::ui {
class NavigationController;
}

namespace palvexa {

class PreRouteViewController;

struct PreRouteResumption {
    // A new preview, its map and navigation screen given.
    std::function<std::shared_ptr<PreRouteViewController>()> makePreview;
    // The map screen's navigation stack, while it has one.
    std::function<platform::ui::NavigationController*()> navigation;
    // The map screen lets go of the shared map for the preview.
    std::function<void()> leaveMap;
    // What the route is computed from, the user's position included.
    RouteCalculator::Sources sources;
    std::shared_ptr<const RouteOptionSource> routeOption;

    // Computes the route from the user's position; answers a way to open it, or nothing without a
    // position or a route.
    OutdoorTransitionHandOver::RouteToPois routeToPois() const;
};

}  // namespace palvexa
