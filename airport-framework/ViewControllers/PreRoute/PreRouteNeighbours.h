#pragma once
// What the route preview works with, handed to its constructor. The process's own come from
// processPreRouteNeighbours (ProcessScreens.h); a part left empty is absent and the preview does
// without it.
#include <memory>

#include "Model/RouteModel/RouteCalculator.h"
#include "ViewControllers/PreRoute/NavigationScreenMaker.h"
#include "ViewControllers/PreRoute/PreRouteMap.h"
#include "ViewControllers/PreRoute/PreRoutePointSelection.h"
#include "ViewControllers/PreRoute/RegionMonitoring.h"
#include "ViewControllers/Shared/ModuleStateSources.h"

namespace palvexa {

// The role of the point being chosen.
enum class PreRoutePointPosition { first, last, preLast };

struct PreRouteNeighbours {
    // The shared map while the screen is on the navigation stack; none leaves the map alone.
    std::shared_ptr<PreRouteMap> map;
    // What the route calculator reads.
    RouteCalculator::Sources calculatorSources;
    // What the point selection opens and reads.
    std::shared_ptr<PreRoutePointSelection> pointSelection;
    // Stopped before an outdoor transition is registered over an earlier one.
    std::shared_ptr<RegionMonitoring> regionMonitoring;
    std::shared_ptr<NavigationScreenMaker> navigationScreens;
    // For the analytics' airport code.
    std::shared_ptr<const OpenAirportSource> airport;
    // Where guidance starts, the user's own position offered and chosen as the origin, and a route
    // from the user recomputed.
    std::shared_ptr<const UserPositionSource> position;
    std::shared_ptr<const RouteOptionSource> routeOption;
    std::shared_ptr<const ForcedTransitionSource> forcedTransition;
};

}  // namespace palvexa
