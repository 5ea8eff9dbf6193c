// The map screen's airport: the stored one at once, else downloaded while the status banner follows
// the data manager's progress records; drawn on the borrowed map, then what waits for a drawn map on
// a visible screen. Also the host's single-POI operations.
#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/PoiServerCheck.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Module/IndoorModule.h"
#include "Network/IndoorReachability.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

void IndoorMapViewController::_loadAirport(const std::string& icao, bool andDraw) {
    currentIcao = icao;
    loadAirpotCalled = true;
    auto& manager = *neighbours_.dataManager;
    auto request = _Airport::fetchRequest();
    request.predicate = platform::KeyPath("icao") == icao;
    const auto airports = manager.container().viewContext()->fetch(request);
    if (!airports) {
        Console::write("Error ? ");
        return;
    }
    manager.setDownloadDelegate(std::weak_ptr<DownloadObserver>(shared_from_this()));
    const bool stored = !airports->empty() && airports->front()->poisCached() && airports->front()->fileDownload();
    if (stored) {
        manager.setCrtAirport(airports->front());
        connectSearch();
        // Once the view is loaded no later step draws a stored airport offline: draw it now.
        if (andDraw || (isViewLoaded() && mapViewController)) loadMap();
    } else {
        manager.setCrtAirport(nullptr);
    }
    if (manager.airportRequesting().count(icao)) return;
    if (IndoorReachability().isReachable()) {
        manager.getOrUpdateAirportInfo(icao);
    } else if (!stored) {
        infoNotReachable = true;
    }
}

void IndoorMapViewController::connectSearch() {
    if (searchConnected_) return;
    searchConnected_ = true;
    searchButton->addAction([this](platform::ui::Control&) { searchButtonPressed(); }, platform::ui::kTouchUpInside);
}

void IndoorMapViewController::loadMap() {
    const auto airport = neighbours_.dataManager->crtAirport();
    if (!mapViewController || !airport) return;
    if (!mapViewController->drawAirpot(*airport)) return;
    mapLoaded = true;
    presentAfterLoad();
    neighbours_.dataManager->setDownloadDelegate({});
    ShowActivityState::download(ShowActivityState::DownloadState::Kind::downloadFinished).post();
}

void IndoorMapViewController::downloadsUpdates(const AirportRequests& requests) {
    // currentIcao and mapLoaded belong to the main queue.
    platform::onMain([screen = weak_from_this(), requests] {
        if (const auto self = screen.lock()) self->applyDownloads(requests);
    });
}

void IndoorMapViewController::applyDownloads(const AirportRequests& requests) {
    if (!currentIcao) return;
    const auto record = requests.find(*currentIcao);
    if (record == requests.end()) return;
    using Kind = ShowActivityState::DownloadState::Kind;
    switch (record->second.state) {
        case DownloadState::service:
            ShowActivityState::download(Kind::service).post();
            break;
        case DownloadState::download:
            ShowActivityState::download(Kind::download, static_cast<float>(record->second.progress)).post();
            break;
        case DownloadState::downloadFinished:
        case DownloadState::finish:
            ShowActivityState::download(Kind::downloadFinished).post();
            if (!mapLoaded) _loadAirport(*currentIcao, true);
            break;
    }
}

void IndoorMapViewController::presentAfterLoad() {
    if (mapLoaded && viewInScreen) {
        if (startPoiId) {
            openPoiOnMain(*startPoiId, nullptr, "lisvar");
            startPoiId.reset();
        }
        if (startSharedLocation) {
            openCustomLocation(startSharedLocation);
            sharedLocation = std::move(startSharedLocation);
            startSharedLocation.reset();
        }
        startSavedTransition();
    }
    checkNavigationAvailable();
}

namespace {

// The hand-over's reading of the status banner's position states.
std::optional<PositioningState> positioningStateOf(const ShowActivityState& state) {
    using Kind = ShowActivityState::PositionState::Kind;
    const auto* position = state.positionState();
    if (!position) return std::nullopt;
    switch (position->kind) {
        case Kind::inSide:
            return !position->highQuality   ? PositioningState::inSideUnknownQuality
                   : *position->highQuality ? PositioningState::inSideHighQuality
                                            : PositioningState::inSideLowQuality;
        case Kind::unknown:
            return PositioningState::unknown;
        case Kind::localizing:
            return PositioningState::localizing;
        case Kind::localizingInSideAirport:
            return PositioningState::localizingInSideAirport;
        case Kind::notInAirport:
            return PositioningState::notInAirport;
    }
    return std::nullopt;
}

std::optional<PositionStatus> userPositionStatus() {
    const auto& location = IndoorModule::shared().location();
    const auto position = location ? location->userPosition() : std::nullopt;
    if (!position) return std::nullopt;
    switch (position->status) {
        case InLocation::Status::outdoor:
            return PositionStatus::outdoor;
        case InLocation::Status::inside:
            return PositionStatus::inside;
        case InLocation::Status::indoor:
            return PositionStatus::indoor;
    }
    return std::nullopt;
}

}  // namespace

void IndoorMapViewController::startSavedTransition() {
    const auto saved = OutdoorTransitionManager::currentSaved();
    if (!saved || (handOver_ && !handOver_->isFinished())) return;
    // A transition more than a day past its expected arrival is over.
    if (secondsSinceReferenceDate() - saved->estimatedTime > 86400) {
        saved->delete_();
        return;
    }
    const auto screens = neighbours_.screens ? neighbours_.screens->transitionScreens(*this) : nullptr;
    if (!screens) {
        Console::write("No invitation for the saved transition: no screens are connected to the map screen");
        return;
    }
    const auto airport = neighbours_.dataManager->crtAirport();
    OutdoorTransitionHandOver::Services services{neighbours_.dataManager->container().viewContext(), userPositionStatus,
                                                 [screen = weak_from_this()](const auto& pois, auto completion) {
                                                     if (const auto self = screen.lock())
                                                         self->handOverRouteToPois(pois, std::move(completion));
                                                 }};
    try {
        handOver_ = OutdoorTransitionHandOver::start(*saved, screens, airport ? airport->icao().value_or("") : "",
                                                     std::move(services));
    } catch (const OutdoorTransitionFailure&) {
        return;  // another airport's transition, or destinations no longer stored
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(handOverObserver_);
    handOverObserver_ = center.addObserver(
        ShowActivityState::showActivityStateChanged, nullptr,
        [handOver = std::weak_ptr<OutdoorTransitionHandOver>(handOver_)](const platform::Notification& notification) {
            const auto hand = handOver.lock();
            const auto state = ShowActivityState::from(notification);
            if (!hand || !state) return;
            if (const auto positioning = positioningStateOf(*state)) hand->positioningStateChanged(*positioning);
        });
}

void IndoorMapViewController::handOverRouteToPois(const std::vector<std::shared_ptr<_Poi>>& pois,
                                                  std::function<void(std::function<void()> openRoute)> completion) {
    const auto airport = neighbours_.dataManager->crtAirport();
    const auto& location = IndoorModule::shared().location();
    const auto position = location ? location->userPosition() : std::nullopt;
    PointsToVisit destinations;
    for (const auto& poi : pois) destinations.push_back(pointToVisit(poi));
    auto calculator = std::make_shared<RouteCalculator>(
        airport ? airport->icao().value_or("") : "", RouteCalculator::locationSources([position] { return position; }));
    calculator->routeFrom(position, destinations, PMROption::current(),
                          [calculator, screen = weak_from_this(), completion = std::move(completion)](
                              bool success, std::optional<Route> route, bool) {
                              if (!success || !route) return;
                              // Resuming pushes the preview of that route; the map goes with it.
                              completion([screen, route = std::move(*route)] {
                                  platform::onMain([screen, route] {
                                      const auto self = screen.lock();
                                      if (!self || !self->navigationController() || !self->neighbours_.screens) return;
                                      auto preview = self->neighbours_.screens->makeRoutePreview(route, route.pois);
                                      if (!preview) return;
                                      self->leaveMap();
                                      self->navigationController()->pushViewController(preview, false);
                                  });
                              });
                          });
}

std::shared_ptr<_Poi> IndoorMapViewController::storedPoi(std::int64_t idPoi) const {
    auto request = _Poi::fetchRequest();
    request.predicate = platform::KeyPath("idPoi") == idPoi;
    const auto pois = neighbours_.dataManager->container().viewContext()->fetch(request);
    return pois && !pois->empty() ? pois->front() : nullptr;
}

bool IndoorMapViewController::_openPoi(std::int64_t idPoi) {
    const auto poi = storedPoi(idPoi);
    if (!poi) return false;
    poiSelected(poi, "lisvar");
    return true;
}

bool IndoorMapViewController::_loadPoi(std::int64_t idPoi, const std::string& icao, ReadyBlock readyBlock) {
    if (storedPoi(idPoi)) {
        startPoiId = idPoi;
        _loadAirport(icao, false);
        return true;
    }
    PoiServerCheck(neighbours_.dataManager)
        .callServerAndCheckPoi(
            idPoi, icao, std::nullopt,
            [screen = weak_from_this(), idPoi, icao, readyBlock](bool found, std::optional<platform::Error> error) {
                // The host's block runs on the main queue whatever the outcome.
                platform::onMain([screen, idPoi, icao, readyBlock, found, error] {
                    if (found) {
                        if (const auto self = screen.lock()) {
                            self->startPoiId = idPoi;
                            self->_loadAirport(icao, false);
                        }
                        if (readyBlock) readyBlock(true, std::nullopt);
                    } else if (readyBlock) {
                        readyBlock(false, error);
                    }
                });
            });
    return false;
}

}  // namespace palvexa
