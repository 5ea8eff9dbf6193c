// The map screen's airport: the stored one at once, else downloaded while the status banner follows
// the data manager's progress records; drawn on the borrowed map, then what waits for a drawn map on
// a visible screen. Also the host's single-POI operations.
#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/PoiServerCheck.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "Network/IndoorReachability.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

// Remembers the airport code before the fetch, since applyDownloads picks its record by
// currentIcao. When the fetch itself fails the method stops there: no delegate is registered and
// nothing is requested, but currentIcao already names the new airport.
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
    // Registered before any request goes out so that its progress reaches this screen, and before
    // the stored branch because loadMap ends the registration once the map is drawn.
    manager.setDownloadDelegate(std::weak_ptr<DownloadObserver>(shared_from_this()));
    hearsDownloads_ = true;
    // A row for the airport is not enough: both its POIs and its map file must be there, otherwise
    // it is treated as not stored and goes the download way.
    const bool stored = !airports->empty() && airports->front()->poisCached() && airports->front()->fileDownload();
    if (stored) {
        manager.setCrtAirport(airports->front());
        connectSearch();
        // Once the view is loaded no later step draws a stored airport offline: draw it now.
        if (andDraw || (isViewLoaded() && mapViewController_)) loadMap();
    } else {
        // With no current airport, loadMap returns early, so the previously chosen airport is not
        // drawn under the new code.
        manager.setCrtAirport(nullptr);
    }
    // A request for this airport is already running; the delegate set above follows it, so no
    // second one is started.
    if (manager.airportRequesting().count(icao)) return;
    if (IndoorReachability().isReachable()) {
        // A stored airport is requested too. If loadMap has just drawn it, the delegate is already
        // cleared and this request no longer reports to the screen.
        manager.getOrUpdateAirportInfo(icao);
    } else if (!stored) {
        // Read by viewWillAppear, which then shows the no-connection alert.
        infoNotReachable = true;
    }
}

void IndoorMapViewController::connectSearch() {
    // _loadAirport can come here several times for one screen; a second action would run
    // searchButtonPressed twice for one tap.
    if (searchConnected_) return;
    searchConnected_ = true;
    searchButton->addAction([this](platform::ui::Control&) { searchButtonPressed(); }, platform::ui::kTouchUpInside);
}

void IndoorMapViewController::loadMap() {
    const auto airport = neighbours_.dataManager->crtAirport();
    if (!mapViewController_ || !airport) return;
    // A failed draw leaves mapLoaded false and the delegate in place, so a later finished record
    // can still try again through applyDownloads.
    if (!mapViewController_->drawAirpot(*airport)) return;
    // Must be set before presentAfterLoad, which presents nothing while it is false.
    mapLoaded = true;
    presentAfterLoad();
    neighbours_.dataManager->setDownloadDelegate({});
    hearsDownloads_ = false;
    ShowActivityState::download(ShowActivityState::DownloadState::Kind::downloadFinished).post();
}

void IndoorMapViewController::downloadsUpdates(const AirportRequests& requests) {
    // currentIcao and mapLoaded belong to the main queue.
    platform::onMain([screen = weak_from_this(), requests] {
        if (const auto self = screen.lock()) self->applyDownloads(requests);
    });
}

void IndoorMapViewController::applyDownloads(const AirportRequests& requests) {
    if (!currentIcao || !hearsDownloads_) return;
    // The records cover airports by code; those for airports other than the current one are
    // ignored.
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
            // Runs the whole load again, now expecting to find the airport stored, and draws it.
            // The mapLoaded test keeps a drawn map from being loaded again when both finishing
            // states are reported.
            if (!mapLoaded) _loadAirport(*currentIcao, true);
            break;
    }
}

// Called both when the map is drawn and when the view has appeared, in either order; whichever
// comes second meets the condition. The pending POI and location are cleared once opened, so a
// later call does not open them again.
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

// Answers null both when the fetch fails and when nothing matches, so callers treat the two alike.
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

// True means the POI is stored and its airport is being loaded; readyBlock is not called on that
// path. False means only that the server is being asked, and the outcome comes later through
// readyBlock.
bool IndoorMapViewController::_loadPoi(std::int64_t idPoi, const std::string& icao, ReadyBlock readyBlock) {
    if (storedPoi(idPoi)) {
        // Set before _loadAirport because a stored airport may be drawn within that call, and
        // presentAfterLoad then opens this POI.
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
                        // Called even when the screen is gone by now, so the host still gets its
                        // answer.
                        if (readyBlock) readyBlock(true, std::nullopt);
                    } else if (readyBlock) {
                        readyBlock(false, error);
                    }
                });
            });
    return false;
}

}  // namespace palvexa
