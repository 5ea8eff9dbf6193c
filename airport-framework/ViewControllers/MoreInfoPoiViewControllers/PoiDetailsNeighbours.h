#pragma once
// What the paged POI detail screen and its pages read around them, and the screen as its openers
// hold it. The search hands its own services over (poiDetailsNeighbours, SearchServices.h); tests hand
// in their own.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Model/InLocation.h"
#include "ViewControllers/Shared/ModuleStateSources.h"

namespace platform::ui {
class ViewController;
}

namespace palvexa {

class DataManager;

struct PoiDetailsNeighbours {
    std::shared_ptr<DataManager> dataManager;
    // The user's last position, when there is one.
    std::function<std::optional<InLocation>()> userPosition;
    // The building and level the shared map shows, for the screen view; none without a map.
    std::function<std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>()> mapBuildingAndLevel;
    // The option routes to a POI are computed with; none computes them with no option.
    std::shared_ptr<const RouteOptionSource> routeOption;
    // The operator's web site, in front of brand images and pages given as relative texts.
    std::string operatorSiteAddress;
    // The open airport, whose building and floor the route button names; none names neither.
    std::shared_ptr<const OpenAirportSource> airport;
};

// The paged POI detail screen, as a result row's detail button opens it.
class PoiDetailsScreen {
public:
    virtual ~PoiDetailsScreen() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewController() = 0;
    virtual void setPageIndicatorHidden(bool hidden) = 0;
    // Run by the screen's route button.
    virtual void setGoToRouteAction(std::function<void()> action) = 0;
};

}  // namespace palvexa
