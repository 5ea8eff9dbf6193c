#pragma once
// What the selected-POI box reads and calls around it: the shared map's selection, the user's
// position, the open airport, the paged detail screen, the parking spot's deletion and the box's
// opener. The process's own come from processMultiPoiBoxNeighbours (ProcessScreens.h), the opener
// from whoever opens the box; tests hand in their own.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Model/InLocation.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/Route/PointInMap.h"
#include "ViewControllers/Boxes/MultiPoiBoxOpener.h"
#include "ViewControllers/Shared/ModuleStateSources.h"

namespace platform::ui {
class ViewController;
}

namespace palvexa {

class DataManager;
class RouteButton;

// The shared map as the box uses it.
class BoxMap {
public:
    virtual ~BoxMap() = default;
    virtual void selectPoi(std::shared_ptr<const MapPoint> poi) = 0;
    virtual void unselectingPoi() = 0;
};

// The paged POI detail screen as the box opens it.
class BoxPoiDetails {
public:
    virtual ~BoxPoiDetails() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewController() = 0;
    virtual void setPageIndicatorHidden(bool hidden) = 0;
    // Shows the page, with its indicator, and selects its POI.
    virtual void showPage(int index) = 0;
    virtual void setGoToRouteAction(std::function<void(RouteButton&)> action) = 0;
    // Copies the texts of the box's route button (the route preview's picker).
    virtual void copyRouteButtonTexts(const RouteButton& from) = 0;
    // Run when the screen closes, with the page it showed last.
    virtual void setClosedAction(std::function<void(int shownPage)> action) = 0;
};

struct MultiPoiBoxNeighbours {
    std::shared_ptr<DataManager> dataManager;
    std::function<std::optional<InLocation>()> userPosition;
    // What the box's route calculator reads.
    RouteCalculator::Sources routeSources;
    // The shared map, made when none exists yet.
    std::function<std::shared_ptr<BoxMap>()> sharedMap;
    // Makes the detail screen of stored POIs (given by id); without it more info opens nothing.
    std::function<std::shared_ptr<BoxPoiDetails>(const MapPoints& pois)> makePoiDetails;
    // Deletes the saved parking spot: its stored copy and its marker on the shared map. Without it
    // the box offers no deletion.
    std::function<void()> deleteParkingSpot;
    // The option routes are computed with; none computes them with no option.
    std::shared_ptr<const RouteOptionSource> routeOption;
    // Told what the user did with the box; none is told nothing.
    platform::ui::WeakRef<MultiPoiBoxOpener> opener;
};

}  // namespace palvexa
