// The map screen's reactions: taps on markers open the POI card with the tapped POI and its
// namesakes, the card's route button opens the route preview, search hands back its choice, a
// reached geofence shows the banner, and an airport without guidance gets its notice.
#include <cmath>

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Console.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Geofence/Geofence.h"
#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "Model/_Airport.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertAction.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertCheck.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/PlcReporter/PlcClickRouting.h"
#include "ViewControllers/CustomAlertViewController/GeofenceAlerts.h"
#include "ViewControllers/Views/BannerView.h"
#include "ViewControllers/Views/RouteButton.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Traits.h"

namespace palvexa {

namespace {

// The "?" keeps the language field of the analytics events filled when no preferred language is
// known.
std::string languageOrQuestionMark() { return platform::preferredLanguageCode().value_or("?"); }

// The shared map as the element-comment tool sees it, read when its dismissal is over.
class SharedMapSelection : public SelectedMarkerMap {
public:
    explicit SharedMapSelection(std::shared_ptr<SharedMapController> map) : map_(std::move(map)) {}
    // Asks for the map at the moment of the call and does nothing if none exists by then.
    void unselectingPoi() override {
        if (const auto map = map_->existing()) map->unselectingPoi();
    }

private:
    std::shared_ptr<SharedMapController> map_;
};

}  // namespace

// Stores the choice as the map's selection and then opens the card without a marker. That matters:
// with a marker, openPoiOnMain() would clear the selection just made. The POI is dereferenced, so
// it must not be null.
void IndoorMapViewController::poiSelected(const std::shared_ptr<_Poi>& poi, const std::string& origin) {
    if (mapViewController_) mapViewController_->poiSelected = std::make_shared<PoiInMap>(*poi);
    openPoiOnMain(poi->idPoi(), nullptr, origin);
}

void IndoorMapViewController::poiClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker,
                                         const std::string& origin) {
    openPoiOnMain(id, std::move(marker), origin);
}

// The raw pointer gives no hold on the marker until the queued block runs, so it is not passed on.
// The card then opens as for a POI without a marker: no card is closed first and no selection is
// cleared.
void IndoorMapViewController::poiClicked(std::int64_t id, platform::NTMarker*, const std::string& origin) {
    openPoiOnMain(id, nullptr, origin);
}

void IndoorMapViewController::openPoiOnMain(std::int64_t id, std::shared_ptr<platform::NTMarker> marker,
                                            const std::string& origin) {
    // A marker click arrives inside the map kit's listener: the card opens after it returns.
    platform::onMain([screen = weak_from_this(), id, marker, origin] {
        // The block runs later, when the screen may already be gone; the weak pointer lets it end
        // quietly.
        const auto self = screen.lock();
        if (!self) return;
        if (marker) self->closeBox();
        // The id -1 means the shared location while one is set. The block goes on to the lookup,
        // which ends it when no POI is stored under -1.
        if (id == -1 && self->sharedLocation) self->openCustomLocation(self->sharedLocation);
        const auto poi = self->storedPoi(id);
        if (!poi) return;
        // Comes after the lookup, so a click on an unknown id leaves the map's selection as it
        // was.
        if (marker && self->mapViewController_) self->mapViewController_->unselectingPoi();

        std::vector<std::shared_ptr<_Poi>> pois{poi};
        auto request = _Poi::fetchRequest();
        // Namesakes share building, level, name and first subcategory; a missing name is compared
        // as empty text. Two shops of one name on the same level of a building share a card, while
        // a third on another level stays out. The last term leaves out the tapped POI, which is
        // already first in the list.
        request.predicate =
            platform::KeyPath("building") == poi->building() && platform::KeyPath("level") == poi->level() &&
            platform::KeyPath("pat_nombre") == poi->pat_nombre().value_or("") &&
            platform::KeyPath("subcategori_0") == poi->subcategori_0() && platform::KeyPath("idPoi") != id;
        // A failed fetch is no obstacle: the card then shows the tapped POI alone.
        if (const auto namesakes = self->neighbours_.dataManager->container().viewContext()->fetch(request)) {
            pois.insert(pois.end(), namesakes->begin(), namesakes->end());
        }
        self->multiPoiVC_ = self->createMultiPOIVC();
        if (!self->multiPoiVC_) return;
        self->multiPoiVC_->setPois(pois);
        // The tapped POI is named to reorder() only when the origin is "map"; other origins, such
        // as "search", pass null.
        self->multiPoiVC_->reorder(origin == "map" ? poi : nullptr);
        self->openCard();
    });
}

// Opens the same card for a place that is not a stored POI. If no card can be made, multiPoiVC_ is
// left null, which closeBox() accepts.
void IndoorMapViewController::openCustomLocation(std::shared_ptr<CustomLocation> location) {
    multiPoiVC_ = createMultiPOIVC();
    if (!multiPoiVC_) return;
    multiPoiVC_->showCustomLocation(std::move(location));
    openCard();
}

// Callers must have checked multiPoiVC_, since it is used here without a test. Under VoiceOver the
// focus is sent to the card's route button; otherwise the reader would stay with what it was
// reading before.
void IndoorMapViewController::openCard() {
    multiPoiVC_->open();
    if (platform::ui::Accessibility::isVoiceOverRunning()) {
        platform::ui::Accessibility::post(platform::ui::Accessibility::Kind::screenChanged, multiPoiVC_->routeButton());
    }
}

// Reuses the present card only while it shows a stored POI. A card showing something else, such as
// a custom location, is taken off the screen and dropped before a new one is made. Null means that
// no screens are connected or that they made no card, so callers have to test the result.
std::shared_ptr<MapPoiCard> IndoorMapViewController::createMultiPOIVC() {
    if (multiPoiVC_ && multiPoiVC_->showsStoredPoi()) return multiPoiVC_;
    if (multiPoiVC_) {
        multiPoiVC_->removeFromScreen();
        multiPoiVC_.reset();
    }
    if (!neighbours_.screens) {
        Console::write("No POI card to open: no screens are connected to the map screen");
        return nullptr;
    }
    return neighbours_.screens->makePoiCard(*this, weak_from_this());
}

// A closed card normally stays in multiPoiVC_, where createMultiPOIVC() can reuse it. Under
// VoiceOver it is removed and dropped instead, so the reader cannot land on a closed card and the
// next opening makes a new one.
void IndoorMapViewController::closeBox() {
    if (!multiPoiVC_) return;
    multiPoiVC_->close();
    if (platform::ui::Accessibility::isVoiceOverRunning()) {
        multiPoiVC_->removeFromScreen();
        multiPoiVC_.reset();
    }
}

// Reports the request to analytics, makes the preview and only then gives up the map, so the map
// screen stays as it is when no preview can be made. The event is sent before that point and
// therefore counts requests, not opened previews.
void IndoorMapViewController::goToRoute(RouteButton& button) {
    if (!button.poi) return;
    if (platform::ui::Accessibility::isVoiceOverRunning()) closeBox();
    const auto& destination = *button.poi;
    const auto airport = neighbours_.dataManager->crtAirport();
    const std::string icao = airport ? airport->icao().value_or("") : std::string();
    const auto fold = [](const std::string& text) { return platform::foldedForSearch(text); };
    if (const auto& route = button.currentRoute) {
        std::string originName;
        std::int64_t originId = 0;
        // A route from the user's position has no origin POI, so it is reported as "usuario" with
        // id -1: towards "Gate 4" the label is "usuario-Gate 4" before folding. A route with
        // neither a user origin nor POIs keeps the empty name and id 0.
        if (route->isUserOrigin) {
            originName = "usuario";
            originId = -1;
        } else if (!route->pois.empty()) {
            originName = route->pois.front()->pat_nombre().value_or("");
            originId = route->pois.front()->idPoi();
        }
        _IndoorAnalytics::sendAnalytics(
            "palvexa_show_route",
            {{"eventCategory", "como llegar"},
             {"eventAction", "destino"},
             {"eventLabel", fold(originName + "-" + destination.pat_nombre().value_or(""))},
             {"language", languageOrQuestionMark()},
             {"icao", icao},
             {"origin_id", originId},
             {"destination_id", route->pois.empty() ? std::int64_t{0} : route->pois.back()->idPoi()}});
    } else {
        _IndoorAnalytics::sendAnalytics("palvexa_poi_howArrive",
                                        {{"eventCategory", "como llegar"},
                                         {"eventAction", "destino"},
                                         {"eventLabel", fold(destination.pat_nombre().value_or(""))},
                                         {"language", languageOrQuestionMark()},
                                         {"icao", icao},
                                         {"poi_id", destination.idPoi()}});
    }
    if (!neighbours_.screens) {
        Console::write("No route preview to open: no screens are connected to the map screen");
        return;
    }
    auto preview = neighbours_.screens->makeRoutePreview(button.currentRoute, {button.poi});
    if (!preview) {
        Console::write("No route preview to open: the connected screens made none");
        return;
    }
    startPoiId = destination.idPoi();
    // The map is given up before the push because the preview takes it over.
    leaveMap();
    if (auto* navigation = navigationController()) navigation->pushViewController(preview, false);
}

void IndoorMapViewController::searchButtonPressed() {
    if (!neighbours_.screens) {
        Console::write("No search screen to open: no screens are connected to the map screen");
        return;
    }
    // Listening starts before the search screen is made, so its choice cannot arrive unheard. The
    // weak pointer keeps the subscription from holding the map screen.
    searchChoice_.start([screen = weak_from_this()](const platform::Notification& notification) {
        if (const auto self = screen.lock()) self->notificationReceive(notification);
    });
    auto search = neighbours_.screens->makeSearchScreen();
    if (!search) {
        Console::write("No search screen to open: the connected screens made none");
        return;
    }
    if (auto* navigation = navigationController()) navigation->pushViewController(search, false);
}

// Tries the first text id of "pois" and, if any step fails, goes on to the numeric "idPoi". With
// "pois" holding an id that is not stored and "idPoi" 42, POI 42 is opened; without a usable
// "idPoi" nothing happens.
void IndoorMapViewController::notificationReceive(const platform::Notification& notification) {
    if (notification.name != IndoorModule::SearchSelectPoiNotification) return;
    // The search screen sends the chosen POIs' text ids; an empty list falls back to "idPoi".
    const auto pois = notification.userInfo.find("pois");
    if (pois != notification.userInfo.end()) {
        if (const auto* list = pois->second.asArray(); list && !list->empty()) {
            if (const auto* text = list->front().asString()) {
                auto request = _Poi::fetchRequest();
                // Only the first entry is looked up, so further chosen POIs in the list have no
                // effect here.
                request.predicate = platform::KeyPath("idPoiText") == *text;
                const auto found = neighbours_.dataManager->container().viewContext()->fetch(request);
                if (found && !found->empty()) {
                    poiSelected(found->front(), "search");
                    return;
                }
            }
        }
    }
    const auto idPoi = notification.userInfo.find("idPoi");
    if (idPoi == notification.userInfo.end()) return;
    if (const auto id = idPoi->second.asInteger()) _openPoi(*id);
}

void IndoorMapViewController::plcClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker) {
    // Without connected screens the option counts as 0, which turns the tool off. Only the
    // reporter's bit is tested, so other debug bits may be set beside it.
    const auto debugOption = neighbours_.screens ? neighbours_.screens->debugOption() : 0;
    if ((debugOption & kPlcReporterDebugBit) == 0) return;
    // The option is captured by value, so the tool is presented with the same setting that passed
    // the test above.
    platform::onMain([screen = weak_from_this(), id, marker, debugOption] {
        const auto self = screen.lock();
        if (!self) return;
        if (marker) {
            self->closeBox();
            if (self->mapViewController_) self->mapViewController_->unselectingPoi();
        }
        const auto element =
            presentPlcReporter(debugOption, id, *self->neighbours_.dataManager->container().viewContext(), *self,
                               std::make_shared<SharedMapSelection>(self->neighbours_.map));
        // Selecting comes last, because the unselecting above would undo it. It needs a presented
        // element, a marker and a map controller, as selectElement() tests none of them.
        if (element && marker && self->mapViewController_) self->selectElement(*element, marker);
    });
}

// Restyles the marker, records it as the map's selection and brings it into view. The caller
// guarantees the map controller and the marker.
void IndoorMapViewController::selectElement(const _Plc& element, const std::shared_ptr<platform::NTMarker>& marker) {
    auto& map = *mapViewController_;
    const auto point = std::make_shared<PlcInMap>(element);
    marker->setStyle(point->poiSelectionStyle(DrawMarkers::kSelectedPriority));
    map.poiSelected = point;
    map.markerSelected = marker;
    auto& mapView = *map.mapView();
    // Rounding down makes 17.9 count as 17 and zoom in to 18, while a map already at 18 or closer
    // keeps its zoom.
    if (std::floor(mapView.getZoom()) <= 17) mapView.setZoom(18, 0);
    mapView.setFocusPos(marker->getBounds().getCenter(), 0.3);
    // The element sits above the tool that covers the lower part of the screen.
    const auto& screen = platform::ui::Screen::main();
    // The offset is half the screen height less 170 points, times the scale to get pixels. A
    // screen 800 points high at scale 2 gives 2 * -(400 - 170) = -460.
    mapView.getOptions()->setFocusPointOffset(
        {0, static_cast<float>(screen.scale() * -(screen.bounds().size.height * 0.5 - 170))});
}

// The banner is filled before present(), so it appears with its texts in place. Its alert handler
// holds the map screen weakly, and when no banner can be made the geofence passes without one.
void IndoorMapViewController::showGeofenceBanner(const Geofence& geofence) {
    const auto banner = BannerView::make(this, {std::make_shared<GeofenceAlerts>(weak_from_this())});
    if (!banner) return;
    banner->geofence = geofence;
    banner->titleLabel->setText(geofence.name);
    banner->messageLabel->setText(geofence.message);
    banner->present();
}

// Shows the notice only for a current airport that has a code and no graph. The code is also the
// key in the user defaults, so each airport keeps its own quiet period.
void IndoorMapViewController::checkNavigationAvailable() {
    const auto airport = neighbours_.dataManager->crtAirport();
    if (!airport || !airport->icao()) return;
    if (airport->hasGraph()) return;
    const std::string icao = *airport->icao();
    auto& defaults = platform::UserDefaults::standard();
    // The stored value must be a number before it is read as a time; a missing or other value
    // counts as never ticked. A tick at 1000 silences the notice while the clock is below 1000 +
    // kNoGuidanceQuietSeconds, and at exactly that moment it shows again.
    const auto ticked = defaults.object(icao);
    if (ticked && ticked->isNumber() &&
        secondsSinceReferenceDate() - kNoGuidanceQuietSeconds < defaults.doubleValue(icao)) {
        return;
    }
    const std::string comment = "Alert to airport without graph";
    auto alert = std::make_shared<CustomAlertViewController>(
        platform::localized("Guidance not available on this airport"),
        platform::localized("You can explore the map and get information about the airport’s points of interest."),
        platform::ui::Image::named("iconNoGraph", Constants::SDK_BUNDLE()));
    alert->addAction(
        std::make_shared<CustomAlertAction>(platform::localized("Ok"), CustomAlertAction::Style::bordered));
    // The box writes its state as soon as it changes, without waiting for "Ok": ticking stores the
    // present time, unticking stores 0, a moment long past. The code is captured by copy because
    // the block runs after this method has returned.
    alert->addAction(
        std::make_shared<CustomAlertCheck>(platform::localized("Do not show it again"), [icao](bool selected) {
            platform::UserDefaults::standard().setDouble(icao, selected ? secondsSinceReferenceDate() : 0);
        }));
    present(alert, true);
}

}  // namespace palvexa
