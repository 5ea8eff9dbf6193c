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

// The map screen the resumed route opens on.
class ResumingMapScreen {
public:
    virtual ~ResumingMapScreen() = default;
    // A new preview, its map and navigation screen given; none while the screen cannot make one.
    virtual std::shared_ptr<PreRouteViewController> makePreview() = 0;
    // The screen's navigation stack, while it has one.
    virtual platform::ui::NavigationController* navigation() = 0;
    // Lets go of the shared map for the preview.
    virtual void leaveMap() = 0;
};

struct PreRouteResumption {
    // None opens nothing.
    std::shared_ptr<ResumingMapScreen> mapScreen;
    // What the route is computed from, the user's position included.
    RouteCalculator::Sources sources;
    std::shared_ptr<const RouteOptionSource> routeOption;

    // Computes the route from the user's position; answers a way to open it, or nothing without a
    // position or a route.
    OutdoorTransitionHandOver::RouteToPois routeToPois() const;
};

}  // namespace palvexa
