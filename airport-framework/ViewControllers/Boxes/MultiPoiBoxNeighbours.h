#pragma once
// What the selected-POI box reads and calls around it: the shared map's selection, the user's
// position, the open airport, the paged detail screen, the parking spot's deletion and the box's
// opener. The process's own come from processMultiPoiBoxNeighbours (ProcessScreens.h), the opener
// from whoever opens the box; tests hand in their own.
#include <memory>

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

// The box that opened the paged POI detail screen: told when the screen's route button asks for a
// route and, when the screen closes, which page it showed last. Held weakly: the screen may
// outlive the box.
class BoxPoiDetailsOpener : public virtual platform::ui::Lifetime {
public:
    virtual ~BoxPoiDetailsOpener() = default;
    virtual void detailsRouteRequested(RouteButton& button) = 0;
    virtual void detailsClosed(int shownPage) = 0;
};

// The paged POI detail screen as the box opens it.
class BoxPoiDetails {
public:
    virtual ~BoxPoiDetails() = default;
    virtual std::shared_ptr<platform::ui::ViewController> viewController() = 0;
    virtual void setPageIndicatorHidden(bool hidden) = 0;
    // Shows the page, with its indicator, and selects its POI.
    virtual void showPage(int index) = 0;
    // Copies the texts of the box's route button (the route preview's picker).
    virtual void copyRouteButtonTexts(const RouteButton& from) = 0;
};

// Makes the detail screen of the stored POIs among `pois` (given by id), telling `opener`; none
// when none is stored.
class BoxPoiDetailsMaker {
public:
    virtual ~BoxPoiDetailsMaker() = default;
    virtual std::shared_ptr<BoxPoiDetails> makePoiDetails(const MapPoints& pois,
                                                          platform::ui::WeakRef<BoxPoiDetailsOpener> opener) const = 0;
};

// Deletes the saved parking spot: its stored copy and its marker on the shared map.
class ParkingSpotEraser {
public:
    virtual ~ParkingSpotEraser() = default;
    virtual void deleteParkingSpot() = 0;
};

struct MultiPoiBoxNeighbours {
    std::shared_ptr<DataManager> dataManager;
    // The user's position the walking times start from; none computes none.
    std::shared_ptr<const UserPositionSource> position;
    // What the box's route calculator reads.
    RouteCalculator::Sources routeSources;
    // The shared map; none selects nothing on a map.
    std::shared_ptr<BoxMap> map;
    // Without it more info opens nothing.
    std::shared_ptr<const BoxPoiDetailsMaker> details;
    // Without it the box offers no deletion.
    std::shared_ptr<ParkingSpotEraser> parkingSpot;
    // The option routes are computed with; none computes them with no option.
    std::shared_ptr<const RouteOptionSource> routeOption;
    // Told what the user did with the box; none is told nothing.
    platform::ui::WeakRef<MultiPoiBoxOpener> opener;
};

}  // namespace palvexa
