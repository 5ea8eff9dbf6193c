#pragma once
// The public map screen a host pushes to show an airport's indoor map. It owns no map: it borrows
// the shared map controller as a child while it is on screen, lays the search bar over it, keeps
// the flight card along its bottom edge and opens the POI card over the visible map. It loads the
// airport it is asked for (stored, or downloaded while the status banner follows the progress) and
// opens single POIs for the host. Everything runs on the main queue unless a member says otherwise.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/ModuleErrors.h"
#include "Model/DownloadState.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Module/ModuleNeighbours.h"
#include "ViewControllers/Flight/FlightCardPresenter.h"
#include "ViewControllers/Flight/FlightTicketMap.h"
#include "ViewControllers/Map/MapBorrower.h"
#include "ViewControllers/Map/ProtocolsAndAux/CanShowMap.h"
#include "ViewControllers/Map/ProtocolsAndAux/VectorObjectClickListener.h"
#include "ViewControllers/MapScreenNeighbours.h"
#include "ViewControllers/SearchViewControllers/Model/SearchChoiceObservation.h"
#include "ViewControllers/Shared/MapPoiCardOpener.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "ViewControllers/Views/FlightView.h"
#include "ViewControllers/Views/IndoorMapPoiOpener.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

class DataManager;
struct Geofence;
class MainMapVController;
class SharedMapController;
class RouteButton;
class _Plc;
class _Poi;

class IndoorMapViewController : public CanShowMap,
                                public DownloadObserver,
                                public VectorObjectClickDelegate,
                                public IndoorMapPoiOpener,
                                public FlightTicketMap,
                                public ModuleMapScreen,
                                public MapBorrower,
                                public MapPoiCardOpener,
                                public std::enable_shared_from_this<IndoorMapViewController> {
public:
    struct Neighbours {
        std::shared_ptr<DataManager> dataManager;
        // The process's one map controller, borrowed while the screen is shown; required.
        std::shared_ptr<SharedMapController> map;
        std::shared_ptr<MapScreenNeighbours> screens;
        // The option the hand-over's route is computed with; none computes it with no option.
        std::shared_ptr<const RouteOptionSource> routeOption;
        // The user's position the hand-over reads; none reads no position.
        std::shared_ptr<const UserPositionSource> position;
        // The flight card's; without a flight source and a host action the card stays hidden.
        FlightCardNeighbours flightCard;
    };
    // Seconds the no-guidance notice stays away once the user ticks "Do not show it again".
    static constexpr double kNoGuidanceQuietSeconds = 7776000;  // 90 days

    // A new map screen resets the shared map and counts itself among its holders.
    static std::shared_ptr<IndoorMapViewController> make(Neighbours neighbours);
    ~IndoorMapViewController() override;

    // Host operations.
    void loadAirport(const std::string& icao) { _loadAirport(icao, false); }
    bool loadPoi(std::int64_t idPoi, const std::string& icao, ReadyBlock readyBlock) {
        return _loadPoi(idPoi, icao, std::move(readyBlock));
    }
    // Opens the card of a stored POI; OpenPoiError::poiNotFound, and nothing opened, for one that is
    // not stored. The host's call answers the error instead of throwing it.
    std::optional<OpenPoiError> openPoi(std::int64_t idPoi) {
        return _openPoi(idPoi) ? std::nullopt : std::optional(OpenPoiError::poiNotFound);
    }

    // ModuleMapScreen
    std::shared_ptr<platform::ui::ViewController> viewController() override { return shared_from_this(); }
    void setStartSharedLocation(std::shared_ptr<CustomLocation> location) override {
        startSharedLocation = std::move(location);
    }
    void _loadAirport(const std::string& icao, bool andDraw) override;
    bool _loadPoi(std::int64_t idPoi, const std::string& icao, ReadyBlock readyBlock) override;

    // FlightTicketMap: false (nothing opened) for a POI that is not stored.
    bool _openPoi(std::int64_t idPoi) override;

    // View life cycle.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMove(platform::ui::ViewController* parent) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection&) override {}
    bool accessibilityPerformEscape() override;

    // Borrowing the shared map.
    platform::ui::View& visibleMapContainer() override { return *visibleMapContainer_; }
    platform::ui::View& mapViewContainer() { return *mapViewContainer_; }
    void catchMap();
    void leaveMap();
    // MapBorrower: opening the terminal and floor selector or the settings closes the POI card.
    void terminalFloorSelectorPresented() override { closeBox(); }
    void settingsWillPresent() override { closeBox(); }
    void giveUpMap() override { leaveMap(); }

    // DownloadObserver: any thread.
    void downloadsUpdates(const AirportRequests& requests) override;

    // Taps and other screens.
    void poiClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker, const std::string& origin) override;
    void poiClicked(std::int64_t id, platform::NTMarker* marker, const std::string& origin) override;
    void plcClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker) override;
    void poiSelected(const std::shared_ptr<_Poi>& poi, const std::string& origin);
    void closeBox();
    // MapBorrower: the point alone in the POI card, opened.
    void openCustomLocation(std::shared_ptr<CustomLocation> location) override;
    // MapPoiCardOpener
    void poiCardCloseTapped() override { closeBox(); }
    void poiCardRouteTapped(RouteButton& button) override { goToRoute(button); }
    void goToRoute(RouteButton& button);
    void searchButtonPressed();
    void backButtonPressed();
    void checkNavigationAvailable();
    void presentAfterLoad();

    const FlightCardPresenter* flightCard() const { return flightCard_.get(); }
    // The shared map while this screen holds it; none once it gave it up.
    const std::shared_ptr<MainMapVController>& mapController() const { return mapViewController_; }
    // The POI card while it is open.
    const std::shared_ptr<MapPoiCard>& poiCard() const { return multiPoiVC_; }
    platform::ui::View& headerBarView() { return *headerBarView_; }

    // Whether a map screen has appeared and not yet disappeared; any thread.
    static bool isMapScreenVisible();

    const std::shared_ptr<platform::ui::Button> backButton = std::make_shared<platform::ui::Button>();
    const std::shared_ptr<platform::ui::Button> searchButton = std::make_shared<platform::ui::Button>();
    const std::shared_ptr<FlightView> fligtView;
    std::shared_ptr<platform::ui::LayoutConstraint> flightViewLayout;
    std::optional<std::int64_t> startPoiId;
    std::shared_ptr<CustomLocation> startSharedLocation;
    std::shared_ptr<CustomLocation> sharedLocation;
    std::optional<std::string> currentIcao;
    bool loadAirpotCalled = false;
    bool mapLoaded = false;
    bool viewInScreen = false;
    bool infoNotReachable = false;

private:
    explicit IndoorMapViewController(Neighbours neighbours);
    void configureInit();
    // The white bar along the top with the back button and the search field's button.
    void buildSearchBar();
    // The containers of the map, the visible map and the flight card, and the bar above them.
    void layOut(platform::ui::View& root);
    void loadMap();
    void applyDownloads(const AirportRequests& requests);
    void connectSearch();
    // The saved outdoor-to-indoor transition on this screen, fed the status banner's states.
    void startSavedTransition();
    // The route to the transition's places, resumed as the route preview under the navigation screen.
    OutdoorTransitionHandOver::RouteToPois handOverRouteToPois();
    void openPoiOnMain(std::int64_t id, std::shared_ptr<platform::NTMarker> marker, const std::string& origin);
    std::shared_ptr<MapPoiCard> createMultiPOIVC();
    void openCard();
    void notificationReceive(const platform::Notification& notification);
    void showGeofenceBanner(const Geofence& geofence);
    // The clicked element in its selected look, zoomed to and focused above the comment tool.
    void selectElement(const _Plc& element, const std::shared_ptr<platform::NTMarker>& marker);
    void presentNoConnectionAlert();
    void sendScreenView();
    void applyFlightLayout();
    std::shared_ptr<_Poi> storedPoi(std::int64_t idPoi) const;

    Neighbours neighbours_;
    std::shared_ptr<MainMapVController> mapViewController_;
    std::shared_ptr<MapPoiCard> multiPoiVC_;
    const std::shared_ptr<platform::ui::View> mapViewContainer_ = std::make_shared<platform::ui::View>();
    const std::shared_ptr<platform::ui::View> visibleMapContainer_ = std::make_shared<platform::ui::View>();
    const std::shared_ptr<platform::ui::View> headerBarView_ = std::make_shared<platform::ui::View>();
    const std::shared_ptr<VectorObjectClickListener> vectorClick_ = std::make_shared<VectorObjectClickListener>();
    std::unique_ptr<FlightCardPresenter> flightCard_;
    std::vector<platform::ObserverToken> visibleObservers_;
    std::shared_ptr<OutdoorTransitionHandOver> handOver_;
    platform::ObserverToken handOverObserver_;
    SearchChoiceObservation searchChoice_;
    bool searchConnected_ = false;
    // While the data manager reports downloads to this screen: a report queued before the map was drawn
    // and applied after it is stale.
    bool hearsDownloads_ = false;
    bool counted_ = false;
    bool visible_ = false;
};

}  // namespace palvexa
