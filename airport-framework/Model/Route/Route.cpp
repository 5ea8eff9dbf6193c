#include "Model/Route/Route.h"

#include <algorithm>

namespace palvexa {

std::vector<Step> Stretch::stepsToShow() const {
    std::vector<Step> shown;
    std::ranges::copy_if(steps, std::back_inserter(shown),
                         [](const Step& step) { return !step.instruction.hiddenInstruction; });
    return shown;
}

Route Route::fromRoutingResults(double routeHash, std::shared_ptr<const OutdoorRoute> outRoute,
                                const std::vector<std::shared_ptr<platform::NTRoutingResult>>& routes, bool userOrigin,
                                PointsToVisit pois, const BuildingNames* names) {
    Route route;
    route.outdoorRoute = std::move(outRoute);
    route.routeHash = routeHash;
    route.pois = std::move(pois);
    route.isUserOrigin = userOrigin;
    route.stretchs.reserve(routes.size());
    for (size_t i = 0; i < routes.size(); ++i) {
        route.stretchs.push_back(Stretch::fromRoutingResult(*routes[i], static_cast<int>(i), names));
        route.time += route.stretchs.back().time;
        route.distance += route.stretchs.back().distance;
    }
    return route;
}

Route Route::recalculated(std::shared_ptr<const OutdoorRoute> outRoute, Stretch currentStretch,
                          std::vector<Stretch> nextStretches, PointsToVisit pois, double routeHash) {
    Route route;
    route.outdoorRoute = std::move(outRoute);
    route.routeHash = routeHash;
    route.pois = std::move(pois);
    route.isUserOrigin = true;
    route.time = currentStretch.time;
    route.distance = currentStretch.distance;
    route.stretchs.push_back(std::move(currentStretch));
    for (size_t i = 0; i < nextStretches.size(); ++i) {
        auto& stretch = nextStretches[i];
        const int index = static_cast<int>(i) + 1;
        if (!stretch.steps.empty() && stretch.steps.front().stretchIndex != index)
            for (auto& step : stretch.steps) step.stretchIndex = index;
        route.time += stretch.time;
        route.distance += stretch.distance;
        route.stretchs.push_back(std::move(stretch));
    }
    return route;
}

platform::NTMapBounds operator+(const platform::NTMapBounds& a, const platform::NTMapBounds& b) {
    platform::NTMapBounds sum = a;
    sum.expandToContain(b);
    return sum;
}

}  // namespace palvexa
