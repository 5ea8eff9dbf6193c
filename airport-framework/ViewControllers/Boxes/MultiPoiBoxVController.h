#pragma once
// The bottom card of selected points: one paged card per point with the page indicator, the route
// button telling where the shown point is and how long the walk to it takes, and "more info" (for a
// parking spot, its deletion). In explore mode (the map screen) each point's walking time is
// computed once and kept; in preRoute mode (the route preview's picker) the route button confirms
// the shown point.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Model/Route/Route.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "ViewControllers/Boxes/FooterBoxViewController.h"
#include "ViewControllers/Boxes/MultiPoiBoxNeighbours.h"
#include "ViewControllers/Views/PageIndicatorControl.h"
#include "ViewControllers/Views/RouteButton.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CollectionView.h"

namespace palvexa {

class MultiPoiBoxVController : public FooterBoxViewController,
                               public platform::ui::CollectionViewDataSource,
                               public platform::ui::CollectionViewDelegate,
                               private BoxPoiDetailsOpener {
public:
    // The box's own two modes; the map controller's modes are another type.
    enum class MapMode { explore, preRoute };

    static constexpr const char* requestCloseNotification = "requestCloseNotification";

    explicit MultiPoiBoxVController(MultiPoiBoxNeighbours neighbours);
    ~MultiPoiBoxVController() override;

    // Shows a new list, or pages to a stored POI the box already shows.
    void setPois(MapPoints pois);
    // Orders the points by walking time from an indoor user, the given point kept first.
    void reorder(std::shared_ptr<const MapPoint> poi);
    void show(int index);
    void poiSelectedChanged(int index);
    void updateRouteButtonIfNeeded(int index, const Route& route);
    void close();
    void routeButtonPressed(RouteButton& button);
    void nextButtonPressed();
    void moreInfoPressed();
    void updateRoutesChangePMR();

    const MapPoints& currentPois() const { return currentPois_; }

    std::shared_ptr<platform::ui::CollectionView> poisCollectionView;
    std::shared_ptr<platform::ui::Button> moreButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<RouteButton> routeButton;
    std::shared_ptr<PageIndicatorControl> pageIndicatorControl = std::make_shared<PageIndicatorControl>();
    bool isDestinationSelection = true;
    std::optional<MapPoints> otherPois;
    std::map<std::int64_t, Route> routes;
    int selectIndex = 0;
    MapMode mode = MapMode::explore;
    std::optional<std::string> multiboxDetailDefaulText;

    void loadContentView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void configureTraitCollection() override;

    int numberOfItems(platform::ui::CollectionView& collection, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collection,
                                                                  platform::ui::IndexPath indexPath) override;
    void willDisplayCell(platform::ui::CollectionView& collection, platform::ui::CollectionViewCell& cell,
                         platform::ui::IndexPath indexPath) override;
    void didEndDisplayingCell(platform::ui::CollectionView& collection, platform::ui::CollectionViewCell& cell,
                              platform::ui::IndexPath indexPath) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

private:
    // BoxPoiDetailsOpener: the screen's route button does what the box's own does in its mode.
    void detailsRouteRequested(RouteButton& button) override;
    void detailsClosed(int shownPage) override { show(shownPage); }

    PMROption routeOption() const {
        return neighbours_.routeOption ? neighbours_.routeOption->routeOption() : PMROption{};
    }
    void setCurrentPois(MapPoints pois);
    void configureRouteButton();
    std::shared_ptr<_Airport> openAirport() const;
    PointsToVisit candidateRoute(const std::shared_ptr<const MapPoint>& point) const;
    void checkPreRoute(const std::shared_ptr<const MapPoint>& point, bool showRouteOnSuccess);
    void routeNotAvailable();
    // The more-info button as the parking spot's delete button; hidden for a shared position.
    void offerDeletion(bool parkingSpot);
    void askToDeleteParkingSpot();
    void sendPoiEvent(const std::string& name, const platform::Value::Dictionary& base);
    bool showsOnlyStoredPois() const;

    MultiPoiBoxNeighbours neighbours_;
    MapPoints currentPois_;
    RouteCalculator routeCalculator_;
    platform::ObserverToken closeObserver_;
    platform::ObserverToken pmrObserver_;
    std::shared_ptr<BoxPoiDetails> shownDetails_;
    // The delete button is square; "more info" takes its title's width.
    std::shared_ptr<platform::ui::LayoutConstraint> squareMoreButton_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace palvexa
