// The route preview's outdoor hand-off: the outdoor leg goes to a maps app the user picks, and the
// position pipeline is told where the user is heading so that it can resume indoors on arrival.
#include "Common/Console.h"
#include "Common/Constants.h"
#include "Model/OutdoorRoute/OutdoorRoute.h"
#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "Model/RouteModel/OutdoorRouteCalculator.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/PreRoute/MapsAppLinks.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using platform::ui::WeakRef;

namespace {

// The default proximity UUID of a beacon maker's devices, which the terminals' entrances carry.
constexpr const char* kGenericBeaconUUID = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E";

}  // namespace

// Finds the database POI behind a place, first from the place itself and then by a fetch. Answers
// null when there is no store, no open airport, no match or a failed fetch, so callers must check
// the result.
std::shared_ptr<_Poi> PreRouteViewController::storedPoiOf(const PointToVisit& point) const {
    if (auto poi = point.storedPoi()) return poi;
    // Map points copy a stored POI's fields: find it by its id in the open airport.
    const auto context = poiContext();
    const auto airport =
        neighbours_.calculatorSources.openAirport ? neighbours_.calculatorSources.openAirport() : nullptr;
    // A PlainPointToVisit is not looked up by id; without a stored POI of its own it has none.
    if (!context || !airport || dynamic_cast<const PlainPointToVisit*>(&point)) return nullptr;
    auto request = _Poi::fetchRequest();
    // The id is matched together with the airport's code, so a POI with the same id in another
    // airport is not taken. An airport without a code is searched for under the empty string.
    request.predicate =
        platform::KeyPath("idPoi") == point.idPoi() && platform::KeyPath("icao") == airport->icao().value_or("");
    const auto found = context->fetch(request);
    return found && !found->empty() ? found->front() : nullptr;
}

// Looks up the street address of the route's first place, which is where the outdoor leg leads,
// and then offers the maps apps. Without a route, a place or a stored POI nothing is shown.
void PreRouteViewController::startOutdoorRoute() {
    if (!route || route->pois.empty()) return;
    const auto poi = storedPoiOf(*route->pois.front());
    if (!poi) return;
    OutdoorRouteCalculator({}).addressForPoi(
        *poi, [weak = WeakRef<PreRouteViewController>(this)](bool, std::optional<std::string> address,
                                                             std::optional<platform::Error>) {
            // The chooser is UI, so it is presented from the main queue, and the weak reference
            // drops the answer if the preview has ended meanwhile. A failed lookup still opens the
            // chooser, with an empty address in the links.
            platform::DispatchQueue::main().async([weak, address = address.value_or("")] {
                if (auto* self = weak.get()) self->presentMapsChooser(address);
            });
        });
}

// Offers just the maps apps that can open their link on this device, so the list may hold Cancel
// alone. The transition is registered when an app is picked, not when the chooser appears; Cancel
// leaves the preview as it was.
void PreRouteViewController::presentMapsChooser(const std::string& address) {
    auto chooser = std::make_shared<CustomAlertViewController>(
        "Usar aplicación de navegacion", "Elije tu aplicación preferida para que te guíe hasta llegar al aeropuerto",
        platform::ui::Image::named("iconNavigation", Constants::SDK_BUNDLE()));
    const auto choose = [weak = WeakRef<PreRouteViewController>(this)](std::string link) {
        // The link is held by the action itself, so it can still be opened after
        // registerOutdoorRoute has popped the preview and possibly destroyed it.
        return [weak, link = std::move(link)](CustomAlertAction&) {
            // Registering closes the preview, which may end it.
            if (auto* self = weak.get()) self->registerOutdoorRoute();
            platform::Application::shared().open(link, [](bool) {});
        };
    };
    auto& application = platform::Application::shared();
    if (const auto link = MapsAppLinks::appleMaps(address); application.canOpenURL(link)) {
        chooser->addAction(std::make_shared<CustomAlertAction>(platform::localized("Maps"),
                                                               CustomAlertAction::Style::bordered, choose(link)));
    }
    // The test uses a separate probe link, while the action opens the link built from the address.
    if (application.canOpenURL(MapsAppLinks::googleMapsProbe())) {
        chooser->addAction(std::make_shared<CustomAlertAction>(platform::localized("Google Maps"),
                                                               CustomAlertAction::Style::bordered,
                                                               choose(MapsAppLinks::settings().googleMaps(address))));
    }
    chooser->addAction(
        std::make_shared<CustomAlertAction>(platform::localized("Cancel"), CustomAlertAction::Style::plain));
    present(chooser, true);
}

// Saves where the user is heading and schedules the notifications for the arrival, then closes the
// preview. The closing happens even when nothing could be registered, since the user has already
// chosen to leave for the maps app.
void PreRouteViewController::registerOutdoorRoute() {
    const auto airport =
        neighbours_.calculatorSources.openAirport ? neighbours_.calculatorSources.openAirport() : nullptr;
    std::vector<std::shared_ptr<_Poi>> pois;
    for (const auto& point : listOfpois) {
        auto poi = point ? storedPoiOf(*point) : nullptr;
        if (!poi) {
            // One place without a stored POI voids the whole list: a transition with some places
            // left out would later resume a different route from the one planned.
            pois.clear();
            break;
        }
        pois.push_back(std::move(poi));
    }
    if (!pois.empty() && airport && airport->icao()) {
        const auto& first = *listOfpois.front();
        // The airport may define a transition point for the first place; if it has none, the
        // place's own coordinates and level stand in.
        const auto stored = airport->transitionPointForPoi(first);
        const TransitionPoint point = stored ? TransitionPoint{stored->lon, stored->lat, stored->level}
                                             : TransitionPoint{first.lon(), first.lat(), first.level()};
        std::vector<std::string> ids;
        for (const auto& poi : pois) ids.push_back(poi->idPoiText().value_or(""));
        // Added to the current time to give the expected arrival: a leg of 1200 seconds gives a
        // time 20 minutes from now. Without an outdoor route the expected time is now.
        const double outdoorSeconds = route && route->outdoorRoute ? route->outdoorRoute->time() : 0.0;
        OutdoorTransitionManager transition(std::move(ids), *airport->icao(),
                                            secondsSinceReferenceDate() + outdoorSeconds, point.lon, point.lat,
                                            point.level, kGenericBeaconUUID);
        // Read before save() below, so that this is still the earlier transition. Its region
        // monitoring is stopped only if it was in the registered state.
        const auto saved = OutdoorTransitionManager::currentSaved();
        if (saved && saved->state == OutdoorTransitionManager::State::registered && neighbours_.regionMonitoring) {
            neighbours_.regionMonitoring->stopAllRegionMonitoring();
        }
        transition.state = OutdoorTransitionManager::State::registered;
        // Notifications without their saved transition would answer to nothing.
        if (transition.save()) {
            // The area and the forced point are both optional and are passed on empty when the
            // airport has no centre and radius or no point is forced.
            std::optional<AirportArea> area;
            if (const auto centre = airport->centerAndRadius())
                area = AirportArea{{centre->lat, centre->lon}, centre->radiusMeters};
            std::optional<platform::LocationCoordinate2D> forced;
            const auto forcedPoint = neighbours_.forcedTransition
                                         ? neighbours_.forcedTransition->forcedOutdoorTransitionPoint()
                                         : std::nullopt;
            if (forcedPoint) {
                forced = platform::LocationCoordinate2D{forcedPoint->lat, forcedPoint->lon};
            }
            transition.registerNotifications(point, area, forced);
        } else {
            Console::write("The outdoor transition could not be saved; its notifications are not scheduled");
        }
    }
    closeAfterHandOff();
}

// Gives back what the preview holds and pops it without animation. `holdsMap_` keeps the map from
// being cleared and left when another screen has it.
void PreRouteViewController::closeAfterHandOff() {
    if (neighbours_.map && holdsMap_) {
        // The drawing is cleared while the preview still holds the map, so that the next screen
        // does not receive it with the old route.
        neighbours_.map->clearPreRoute();
        neighbours_.map->leaveMap();
        holdsMap_ = false;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(pmrToken_);
    pmrToken_ = {};
    // Ends the wait for a choice from the search, which would otherwise still reach a preview on
    // its way out.
    searchChoice_.stop();
    if (auto* navigation = navigationController()) navigation->popViewController(false);
}

}  // namespace palvexa
