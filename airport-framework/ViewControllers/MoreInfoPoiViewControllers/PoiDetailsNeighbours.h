#pragma once
// What the paged POI detail screen and its pages read around them, the screen as its openers hold it,
// and the maker they open it with. The search hands its own services over (poiDetailsNeighbours,
// SearchServices.h); tests hand in their own.
#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailsOpener.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "ViewControllers/Shared/ShownMapLevelSource.h"
#include "platform/ui/Object.h"

namespace platform::ui {
class ViewController;
}

namespace palvexa {

class DataManager;
class _Poi;

struct PoiDetailsNeighbours {
    std::shared_ptr<DataManager> dataManager;
    // The user's last position; none computes no walking time.
    std::shared_ptr<const UserPositionSource> position;
    // The building and level the shared map shows, for the screen view; none names neither.
    std::shared_ptr<const ShownMapLevelSource> mapLevel;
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
};

// Makes the detail screen on a group of POIs, which tells `opener` of its close and of its route
// button; none for no POI.
class PoiDetailsMaker {
public:
    virtual ~PoiDetailsMaker() = default;
    virtual std::shared_ptr<PoiDetailsScreen> makePoiDetails(const std::vector<std::shared_ptr<_Poi>>& pois,
                                                             platform::ui::WeakRef<PoiDetailsOpener> opener) const = 0;
};

}  // namespace palvexa
