// The route preview's point selection: the search screen, the box of candidate POIs and taps on
// the shared map's POI markers, each ending in the preview's choice for the role being chosen.
#include <algorithm>

#include "Model/OutdoorRoute/OutdoorTransitionHandOver.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"
#include "ViewControllers/Map/ProtocolsAndAux/VectorObjectClickListener.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using platform::ui::Accessibility;
using platform::ui::WeakRef;

namespace {

// The map kit calls on its own queue: the tap reaches the preview on the main queue, if it still exists.
class PreviewMapTaps final : public VectorObjectClickDelegate {
public:
    // Holds the preview weakly: the preview owns this object through `mapTaps_`, and a tap queued
    // just before it ends must find nothing to call.
    explicit PreviewMapTaps(PreRouteViewController& preview) : preview_(&preview) {}
    void poiClicked(std::int64_t id, std::shared_ptr<platform::NTMarker>, const std::string&) override {
        platform::DispatchQueue::main().async([preview = preview_, id] {
            if (auto* self = preview.get()) self->poiClicked(id);
        });
    }
    // Taps of this second kind are ignored by the preview.
    void plcClicked(std::int64_t, std::shared_ptr<platform::NTMarker>) override {}

private:
    WeakRef<PreRouteViewController> preview_;
};

// The box's route button detail and whether the box times the candidate as the destination.
struct RoleInBox {
    const char* detailKey;
    bool isDestinationSelection;
};

// Only the destination role turns the flag on. `preLast` leaves the switch and shares the final
// return, which also gives the function a result for a value outside the enum.
RoleInBox roleInBox(PreRouteViewController::PointPosition role) {
    switch (role) {
        case PreRouteViewController::PointPosition::first:
            return {platform::textKey("Select as origin"), false};
        case PreRouteViewController::PointPosition::last:
            return {platform::textKey("Select as destination"), true};
        case PreRouteViewController::PointPosition::preLast:
            break;
    }
    return {platform::textKey("Select as stop"), false};
}

}  // namespace

void PreRouteViewController::searchButtonPressed(PointPosition) {
    // Listening starts before the search is pushed, so that its choice cannot be missed.
    // viewDidAppear ends it once the preview is back on screen.
    searchChoice_.start([weak = WeakRef<PreRouteViewController>(this)](const auto& notification) {
        if (auto* self = weak.get()) self->notificationReceive(notification);
    });
    if (!neighbours_.pointSelection) return;
    // The user's position is a choice only while it is known and the route has at most two places;
    // with three places in the route the search does not offer it.
    const bool userPositionSelectable = (!route || route->pois.size() <= 2) && userPosition().has_value();
    auto search = neighbours_.pointSelection->makeSearchScreen(userPositionSelectable);
    if (auto* navigation = navigationController(); navigation && search) navigation->pushViewController(search, false);
}

// Handles the two answers of the search: the user's own position, or a list of POI ids to show in
// the box. Notifications with another name or without a usable `pois` array are ignored.
void PreRouteViewController::notificationReceive(const platform::Notification& notification) {
    if (notification.name != IndoorModule::SearchSelectPoiNotification) return;
    const auto& info = notification.userInfo;
    const auto isUser = info.find("isUser");
    if (isUser != info.end() && isUser->second.asBool() && *isUser->second.asBool() && !listOfpois.empty()) {
        // The position is read now, not when the search was opened; if it has been lost meanwhile,
        // userPositionChosen changes nothing.
        userPositionChosen(userPosition());
        return;
    }
    const auto pois = info.find("pois");
    if (pois == info.end() || !pois->second.asArray()) return;
    // The search names its POIs by their text ids.
    std::vector<std::string> ids;
    for (const auto& entry : *pois->second.asArray()) {
        // Entries that are not strings are skipped and the rest are still used.
        if (const auto id = entry.asString()) ids.push_back(*id);
    }
    const auto context = poiContext();
    if (!context || ids.empty()) return;
    openPois(OutdoorTransitionHandOver::listOfPois(*context, ids));
}

// Makes the box on first use and then returns the same one until boxClosed gives it up. Answers
// null without a point selection or when it makes no box.
MultiPoiBoxVController* PreRouteViewController::multiPoiVC() {
    if (multiPoiVC_ || !neighbours_.pointSelection) return multiPoiVC_.get();
    multiPoiVC_ = neighbours_.pointSelection->makeBox(WeakRef<MultiPoiBoxOpener>(this));
    if (!multiPoiVC_) return nullptr;
    multiPoiVC_->mode = MultiPoiBoxVController::MapMode::preRoute;
    multiPoiVC_->addToViewController(*this);
    return multiPoiVC_.get();
}

// Makes the footer reachable for accessibility again, undoing what openPois did. With VoiceOver
// running the box is also taken out of the preview, and the next multiPoiVC() makes a new one;
// otherwise it stays for reuse.
void PreRouteViewController::boxClosed() {
    footerView_->setAccessibilityElementsHidden(false);
    if (Accessibility::isVoiceOverRunning() && multiPoiVC_) {
        // Closing runs inside the box: keep it until this turn ends.
        auto box = std::move(multiPoiVC_);
        box->removeFromParent();
        platform::DispatchQueue::main().async([box] {});
    }
}

void PreRouteViewController::poiSelected(std::shared_ptr<const MapPoint> point) {
    footerView_->setAccessibilityElementsHidden(false);
    pointChosen(std::move(point), userPosition());
}

// Fills the box for the role in `indexSelected_` and opens it. The role must be set beforehand, by
// a tapped row or by poiClicked, because pointChosen uses the same field when the user confirms a
// candidate.
void PreRouteViewController::openPois(const std::vector<std::shared_ptr<_Poi>>& pois) {
    auto* shown = multiPoiVC();
    if (!shown) return;
    auto& box = *shown;
    box.mode = MultiPoiBoxVController::MapMode::preRoute;
    if (indexSelected_) {
        const auto role = roleInBox(*indexSelected_);
        box.multiboxDetailDefaulText = platform::localized(role.detailKey);
        box.routeButton->setDetailLabelText(box.multiboxDetailDefaulText);
        box.isDestinationSelection = role.isDestinationSelection;
        // A stop is added between places that are already listed, so the box is given those places
        // as well.
        if (*indexSelected_ == PointPosition::preLast) {
            MapPoints others;
            std::transform(listOfpois.begin(), listOfpois.end(), std::back_inserter(others), asMapPoint);
            box.otherPois = std::move(others);
        }
    }
    MapPoints candidates;
    for (const auto& poi : pois) candidates.push_back(std::make_shared<PoiInMap>(*poi));
    box.setPois(std::move(candidates));
    box.open();
    if (Accessibility::isVoiceOverRunning()) {
        // VoiceOver's focus is moved into the box, and the footer is hidden from it below, so the
        // user does not wander into controls behind the box.
        Accessibility::post(Accessibility::Kind::screenChanged, box.routeButton.get());
    }
    box.isOnScreen = true;
    footerView_->setAccessibilityElementsHidden(true);
}

void PreRouteViewController::poiClicked(std::int64_t id) {
    if (editToAddPointMode_) {
        indexSelected_ = PointPosition::preLast;
    } else {
        // Outside editing a tap on the map sets the missing or replaceable end: the destination
        // when the route starts at the user, otherwise the origin, also when there is no route
        // yet.
        indexSelected_ = route && route->isUserOrigin ? PointPosition::last : PointPosition::first;
    }
    const auto context = poiContext();
    if (!context) return;
    auto request = _Poi::fetchRequest();
    request.predicate = platform::KeyPath("idPoi") == id;
    const auto found = context->fetch(request);
    if (!found || found->empty()) return;
    // The tapped POI comes first, followed by those fetchMyBrothers finds, so the box offers them
    // all as candidates.
    auto pois = std::vector<std::shared_ptr<_Poi>>{found->front()};
    const auto namesakes = found->front()->fetchMyBrothers();
    pois.insert(pois.end(), namesakes.begin(), namesakes.end());
    platform::DispatchQueue::main().async([weak = WeakRef<PreRouteViewController>(this), pois = std::move(pois)] {
        if (auto* self = weak.get()) self->openPois(pois);
    });
}

std::shared_ptr<platform::ManagedObjectContext> PreRouteViewController::poiContext() const {
    return neighbours_.pointSelection ? neighbours_.pointSelection->viewContext() : nullptr;
}

// The map takes its click delegate as a weak pointer, so the preview has to own it; a listener
// made just for the call would be gone at once.
std::shared_ptr<VectorObjectClickDelegate> PreRouteViewController::mapTaps() {
    if (!mapTaps_) mapTaps_ = std::make_shared<PreviewMapTaps>(*this);
    return mapTaps_;
}

}  // namespace palvexa
