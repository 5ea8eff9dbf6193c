#pragma once
// The process's own screens and cards around the map screen: the selected-POI box as the POI card,
// the position-sharing card, the search screen, the route preview on the shared map and the outdoor
// hand-over's invitations in the first-launch dialog.
// DefaultNeighbours hands them to the map screens the module makes; defined at the top of the product
// (ProcessMapScreenNeighbours.cpp) with the other composition files. Main queue only.
#include <memory>

#include "ViewControllers/Boxes/ShareLocationOpener.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/MapScreenNeighbours.h"

namespace palvexa {

class MainSearchViewController;
class ShareLocationVController;

class ProcessMapScreenNeighbours final : public MapScreenNeighbours,
                                         public ShareLocationOpener,
                                         public std::enable_shared_from_this<ProcessMapScreenNeighbours> {
public:
    std::shared_ptr<MapPoiCard> makePoiCard(CanShowMap& screen, std::weak_ptr<MapPoiCardOpener> opener) override;
    std::shared_ptr<platform::ui::ViewController> makeSearchScreen() override;
    // The search screen over the process's services, its rows opening the paged detail screen.
    static std::shared_ptr<MainSearchViewController> searchScreen();
    std::shared_ptr<platform::ui::ViewController> makeRoutePreview(
        std::optional<Route> route, std::vector<std::shared_ptr<const PointToVisit>> listOfPois) override;
    // Made on the first long press on a screen and reused there until the card closes.
    void presentShareLocation(CanShowMap& screen, const InLocation& location) override;
    // ShareLocationOpener: the closed card leaves its screen.
    void shareLocationClosed(ShareLocationVController& card) override;
    std::shared_ptr<TransitionScreens> transitionScreens(
        std::weak_ptr<platform::ui::ViewController> presenter) override;
    // The module's own.
    std::int64_t debugOption() const override;

private:
    std::weak_ptr<ShareLocationVController> shareCard_;
};

// The map screen's neighbours over the process: the shared data manager and map controller, `screens`
// (the process's own when none is given) and the module's state.
IndoorMapViewController::Neighbours processMapScreenNeighbours(std::shared_ptr<MapScreenNeighbours> screens = nullptr);

}  // namespace palvexa
