#pragma once
// The view controller over the airport map; the process has one (SharedMapController). Every screen
// that shows the airport map borrows it as a child, so layers, camera, building and floor survive
// from screen to screen. It owns the map view, the layers drawn on it (through the drawing parts it
// inherits), the user-position layer, the map's buttons and the overlay that carries them, and it
// decides and announces which building and floor the map shows. Everything runs on the main queue.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "Model/Route/Route.h"
#include "Model/RouteModel/TurnByTurn.h"
#include "Position/MultisourceLocation.h"
#include "ViewControllers/Map/Animator/MapAnimator.h"
#include "ViewControllers/Map/Debug/DebugMapOverlay.h"
#include "ViewControllers/Map/DummyView.h"
#include "ViewControllers/Map/MapBorrower.h"
#include "ViewControllers/Map/MapControllerNeighbours.h"
#include "ViewControllers/Map/MapStates.h"
#include "ViewControllers/Map/ProtocolsAndAux/DrawBlueDot.h"
#include "ViewControllers/Map/ProtocolsAndAux/DrawRoute.h"
#include "ViewControllers/Map/ProtocolsAndAux/PoiSelection.h"
#include "ViewControllers/Map/ProtocolsAndAux/PreRouteDrawing.h"
#include "ViewControllers/TerminalFloorSelector/TerminalFloorSelectorHost.h"
#include "ViewControllers/Views/CopywrightButton.h"
#include "ViewControllers/Views/SelectTerFloorButton.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/map/NTMapView.h"
#include "platform/map/NTVectorElements.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class MainMapVController : public platform::ui::ViewController,
                           public MapEventDelegate,
                           public PoiSelection,
                           public DrawPreRoutes,
                           public DrawRoute,
                           public BlueDotOwner,
                           public MapAnimatorTarget,
                           public LocationMapScreen,
                           public TerminalFloorSelectorHost,
                           public DebugMapOverlay,
                           public std::enable_shared_from_this<MainMapVController> {
public:
    static constexpr const char* MapDidChangedNotification = "MapDidChangedNotification";
    static constexpr const char* MapHasBeenMovedNotification = "MapHasBeenMovedNotification";
    static constexpr const char* kFirstLaunchPRMSettingsKey = "firstLaunchPRMSettings";
    static constexpr double kOutdoorZoom = 14.8;

    static std::shared_ptr<MainMapVController> make(MapControllerNeighbours neighbours);
    ~MainMapVController() override;

    // Removes the open airport's drawing; the properties keep their references.
    void resetMapVC();

    // View life cycle.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    void configureForTraitCollection();

    // Buttons.
    void showTerminalAndFloorSelector();
    void seeSettings();
    void copyrightButtonPressed();
    void recentre();

    // Modes, camera and the user's position.
    // The position layer, made on first use; null without an open airport with a routing graph.
    DrawBlueDot* drawBlueDot();
    void startMode(MapMode newMode, std::optional<Route> rte);
    void focusChanged(const platform::Notification& notification);
    void switchOffFocusOrCourse() override;
    void configureIndicatorWithLocation(const std::optional<InLocation>& loc, bool isFirst);
    void positionInRoute(const InLocation& location, bool isOutdoor) override;

    // LocationMapScreen
    void userNewLocation(const InLocation& loc) override;
    void userNewHeading(float heading) override;
    void messageNeedPermisionBluetoothOrLocation(bool isBlue) override;

    // Movement, building and floor.
    void mapChanged() override;
    void selectTerminal(std::int64_t buildID, std::int64_t andFloor, const MapPoints& pois) override;
    void selectTerminal(std::int64_t buildID, std::int64_t andFloor) override { selectTerminal(buildID, andFloor, {}); }
    void buildingBoundTouched(std::int64_t buildID, std::int64_t floorID) override;
    void postChangeInFloor(std::optional<std::int64_t> floor, std::optional<std::int64_t> building);

    void setCopyrightButtonHidden(bool hidden) override { copyrightButton->setHidden(hidden); }

    // The drawing parts' owner: DrawLayers, DrawMapProtocol, DrawMarkers, DrawPreRoutes, BlueDotOwner,
    // MapAnimatorTarget, DebugMapOverlay
    std::shared_ptr<platform::NTMapView> mapView() const override { return mapView_; }
    std::shared_ptr<platform::NTLayer> drawBlueDotLayer() override;
    std::shared_ptr<_Airport> currentAirport() const override;
    std::shared_ptr<DataManager> airportStore() const override { return neighbours_.dataManager; }
    platform::DispatchQueue drawRouteSerialQueue() const override { return drawRouteQueue_; }
    std::optional<std::int64_t> buildingID() const override { return buildingID_; }
    std::optional<std::int64_t> floorID() const override { return floorID_; }
    std::optional<InLocation> userPosition() const override {
        return neighbours_.location ? neighbours_.location->userPosition() : std::nullopt;
    }
    // DrawRoute: the drawing queue reads the shown building and floor through the lock the main queue
    // writes them under; a place's marker is its selected style when it is a point of the map.
    std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> shownBuildingAndFloor() const override;
    std::shared_ptr<platform::NTMarkerStyle> placeSelectionStyle(const PointToVisit& place,
                                                                 int priority) const override;
    // A train leg of the outdoor navigation: the camera zooms out to follow it.
    bool isTrain() const override { return neighbours_.location && neighbours_.location->isTrain(); }
    std::shared_ptr<platform::NTMarker> headingMarker() const override;
    BlueDotMode blueDotMode() const override { return blueDotMode_; }
    void setBlueDotMode(BlueDotMode mode) { blueDotMode_ = mode; }

    MapMode mode() const { return mode_; }
    // DebugMapOverlay: the debug bubbles float on the pass-through overlay.
    std::shared_ptr<platform::ui::View> overlayView() const override { return visibleDummyView; }
    const std::optional<Route>& route() const { return route_; }
    const MapControllerNeighbours& neighbours() const { return neighbours_; }
    // The screen now holding the map; none tells no one.
    void setBorrower(std::weak_ptr<MapBorrower> borrower) { borrower_ = std::move(borrower); }
    std::shared_ptr<MapBorrower> borrower() const { return borrower_.lock(); }
    // While set, every position goes to the engine and the map draws no position of its own.
    void setTurnByTurn(std::weak_ptr<TurnByTurn> engine) { turnByTurn_ = std::move(engine); }
    bool hasTurnByTurn() const { return !turnByTurn_.expired(); }

    std::optional<double> indoorCount;
    double maxY = 0, maxX = 0;  // the screen in pixels
    bool firstPosition = false;
    bool firstDrawRoute = false;
    bool firstLaunch = true;

    // The views, built with the controller and laid out by loadView.
    std::shared_ptr<platform::ui::View> locActivityView;
    std::shared_ptr<platform::ui::View> twoButtonsContainer;
    std::shared_ptr<platform::ui::Button> infoButton;
    std::shared_ptr<platform::ui::Button> focusButton;
    std::shared_ptr<CopywrightButton> copyrightButton;
    std::shared_ptr<platform::ui::Button> recenterButton;
    std::shared_ptr<SelectTerFloorButton> selectorButton;
    std::shared_ptr<platform::ui::LayoutConstraint> xRecenterButton;
    std::shared_ptr<DummyView> visibleDummyView;
    std::shared_ptr<platform::ui::LayoutConstraint> twoButtonsWidthConstraint;
    MapAnimator animator;

private:
    explicit MainMapVController(MapControllerNeighbours neighbours);
    void buildOverlay();
    void setSelectorEnabled(bool enabled);
    // The position layer's markers and course style for a new mode.
    void showPositionFor(MapMode newMode);
    // The route preview's way drawn, on the user's floor or the route's first when the user starts it.
    void showPreRoute(Route rte);
    // Zoomed in with no building shown: the building nearest the centre, on the user's floor when the
    // user is in it, once its level is on screen.
    void showNearestBuilding();
    void showFirstPoiOf(const MapPoints& pois);
    void fitLevel(std::int64_t building, std::int64_t level);
    void fitLevelUnlessOnScreen(std::int64_t level);
    void sendMapAnalytics();
    void reloadAirportInViewContext();

    MapControllerNeighbours neighbours_;
    std::weak_ptr<MapBorrower> borrower_;
    std::weak_ptr<TurnByTurn> turnByTurn_;
    platform::DispatchQueue drawRouteQueue_ = platform::DispatchQueue::serial("drawRouteQueue");
    std::shared_ptr<platform::NTMapView> mapView_;
    mutable std::mutex shownMutex_;  // over the two below: written on the main queue, read by the route drawing
    std::optional<std::int64_t> floorID_;
    std::optional<std::int64_t> buildingID_;
    BlueDotMode blueDotMode_ = BlueDotMode::location;
    MapMode mode_ = MapMode::explore;
    std::optional<Route> route_;
    std::optional<DrawBlueDot> drawBlueDot_;
};

}  // namespace palvexa
