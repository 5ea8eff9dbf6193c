#pragma once
// What the route preview works with, handed to its constructor. The process's own come from
// processPreRouteNeighbours (ProcessScreens.h); a part left empty is absent and the preview does
// without it.
#include <functional>
#include <memory>

#include "Model/RouteModel/RouteCalculator.h"
#include "ViewControllers/PreRoute/PreRouteMap.h"
#include "ViewControllers/PreRoute/PreRoutePointSelection.h"
#include "ViewControllers/Route/GuidedRouteReceiver.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

// The role of the point being chosen.
enum class PreRoutePointPosition { first, last, preLast };

struct PreRouteNeighbours {
    // Makes the navigation screen for a route over a calculator on `sources`; the screen hands the
    // route back to `opener` when guidance ends.
    using MakeNavigationScreen = std::function<std::shared_ptr<platform::ui::ViewController>(
        const Route& route, const RouteCalculator::Sources& sources, std::weak_ptr<GuidedRouteReceiver> opener)>;

    // The shared map while the screen is on the navigation stack; none leaves the map alone.
    std::shared_ptr<PreRouteMap> map;
    // What the route calculator reads.
    RouteCalculator::Sources calculatorSources;
    // What the point selection opens and reads.
    PreRoutePointSelection pointSelection;
    // Opens the point selection for a role; none opens the search screen of `pointSelection`.
    std::function<void(PreRoutePointPosition)> openPointSelection;
    // Stops every region the module's location service monitors.
    std::function<void()> stopAllRegionMonitoring;
    MakeNavigationScreen makeNavigationScreen;
    // For the analytics' airport code.
    std::shared_ptr<const OpenAirportSource> airport;
    // Where guidance starts and a route from the user is recomputed.
    std::shared_ptr<const UserPositionSource> position;
    std::shared_ptr<const RouteOptionSource> routeOption;
    std::shared_ptr<const ForcedTransitionSource> forcedTransition;
};

}  // namespace palvexa
