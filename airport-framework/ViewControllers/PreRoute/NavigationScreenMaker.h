#pragma once
// Makes the navigation screen the route preview's Start pushes.
#include <memory>

#include "Model/Route/Route.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "ViewControllers/Route/GuidedRouteReceiver.h"

namespace platform::ui {
class ViewController;
}

namespace palvexa {

class NavigationScreenMaker {
public:
    virtual ~NavigationScreenMaker() = default;
    // The navigation screen for a route over a calculator on `sources`; the screen hands the route back
    // to `opener` when guidance ends.
    virtual std::shared_ptr<platform::ui::ViewController> makeNavigationScreen(
        const Route& route, const RouteCalculator::Sources& sources, std::weak_ptr<GuidedRouteReceiver> opener) = 0;
};

}  // namespace palvexa
