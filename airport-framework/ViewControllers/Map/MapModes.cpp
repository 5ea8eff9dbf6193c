// The map's modes (explore, route preview, navigation), the position layer made on demand, following
// the user, and each new position, heading and route-matched position.
#include <cmath>

#include "Model/_Airport.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapStyleProvider.h"

namespace palvexa {

// Makes the position layer on the first call that has an open airport with a routing graph, and
// returns the same one afterwards. Without a graph it posts airportWithoutLocation, a state
// focusChanged ignores, so the post does not lead back here. The pointer refers into drawBlueDot_,
// so use it at once and do not keep it.
DrawBlueDot* MainMapVController::drawBlueDot() {
    const auto airport = currentAirport();
    if (!airport) return nullptr;
    if (!airport->hasGraph()) {
        FocusStates::post(FocusState::airportWithoutLocation);
        return nullptr;
    }
    if (!drawBlueDot_) {
        const auto& location = neighbours_.location;
        const auto position = location ? location->userPosition() : std::nullopt;
        // With no position yet the layer starts from a default InLocation; userNewLocation moves
        // the markers when one arrives.
        drawBlueDot_.emplace(mapView_, position.value_or(InLocation{}),
                             location ? location->locations() : std::weak_ptr<const LocationService>());
        configureForTraitCollection();
        mapView_->getLayers()->add(drawBlueDot_->vectorLayer);
    }
    return &*drawBlueDot_;
}

void MainMapVController::setSelectorEnabled(bool enabled) {
    selectorButton->isEnabled = enabled;
    selectorButton->layer().setOpacity(enabled ? 1.0f : 0.6f);
    selectorButton->setUserInteractionEnabled(enabled);
}

// Applies a mode to the buttons, the position layer and the route drawings. A position layer that
// does not exist yet is not made here.
void MainMapVController::startMode(MapMode newMode, std::optional<Route> rte) {
    auto& options = *mapView_->getOptions();
    options.setZoomRange({0, 21});
    // positionInRoute governs the selector during a route and may have left it disabled outdoors,
    // so every other mode enables it again.
    if (newMode != MapMode::route) setSelectorEnabled(true);
    copyrightButton->setHidden(newMode != MapMode::explore);
    if (drawBlueDot_) showPositionFor(newMode);
    if (newMode == MapMode::preRoute) mapView_->setTilt(90, 0);
    twoButtonsContainer->setHidden(newMode == MapMode::route);
    recenterButton->setHidden(newMode != MapMode::route);
    if (newMode == MapMode::preRoute && xRecenterButton) {
        // The constant -(width + 16), which is -64 for a button 48 wide, is the parked place
        // recentre also uses; switchOffFocusOrCourse brings the button back with 16.
        xRecenterButton->setConstant(-(recenterButton->frame().size.width + 16));
        visibleDummyView->layoutIfNeeded();
    }
    if (newMode != MapMode::route) options.setFocusPointOffset({0, 0});

    switch (newMode) {
        case MapMode::explore:
            // Explore discards both route drawings, while route mode only hides the preview's
            // layer, so that showPreRoute can make it visible again.
            if (const auto preRoute = takePreRouteLayer()) mapView_->getLayers()->remove(preRoute);
            removeRouteLayer();
            break;
        case MapMode::preRoute:
            if (rte) showPreRoute(std::move(*rte));
            break;
        case MapMode::route:
            if (const auto preRoute = preRouteLayer()) preRoute->setVisible(false);
            break;
    }
    // The screen stays on only while a route is followed; this kit has no idle timer to hold.
    if (neighbours_.location) neighbours_.location->setModeRouteOff(newMode != MapMode::route);
    if (newMode == MapMode::route) FocusStates::post(FocusState::onCourse);
    // Set last, so the steps above still see the mode being left. Coming from explore, the
    // selectTerminal call inside showPreRoute takes its explore branch and leaves drawing the way
    // to showPreRoute.
    mode_ = newMode;
}

// Needs drawBlueDot_ to be filled; startMode checks that first.
void MainMapVController::showPositionFor(MapMode newMode) {
    auto& dot = *drawBlueDot_;
    const auto& source = dot.vectorLayer->getDataSource();
    if (newMode == MapMode::preRoute) {
        dot.courseMarket->setStyle(MapStyleProvider::courseStyle());
        // Route mode takes the position marker and the accuracy circle out. They go back only when
        // the source holds two elements or fewer, so entering the preview twice does not add them
        // twice.
        if (source->getAll().size() <= 2) {
            source->add(dot.positionMarker);
            source->add(dot.accuracyPolygon);
        }
    } else if (newMode == MapMode::route) {
        dot.courseMarket->setStyle(MapStyleProvider::navigationStyle());
        source->remove(dot.positionMarker);
        source->remove(dot.accuracyPolygon);
    }
}

// The floor is chosen before the drawing, because drawPreRoute is given the shown floor and
// building. A user indoors gets their own floor, a user outdoors the floor of the route's first
// point; if the route starts elsewhere or no position is known, the shown floor stays.
void MainMapVController::showPreRoute(Route rte) {
    const auto& location = neighbours_.location;
    const auto position = location ? location->userPosition() : std::nullopt;
    if (rte.isUserOrigin && position) {
        if (position->isIndoor) {
            selectTerminal(position->buildingID.value_or(0), position->floorLevel.value_or(0), {});
        } else {
            const PointInRoute start = rte.firstPointInRoute();
            selectTerminal(start.buildID, start.levelID, {});
        }
    }
    if (const auto preRoute = preRouteLayer()) preRoute->setVisible(true);
    route_ = std::move(rte);
    // Raised only around this draw, which passes no completion callback; selectTerminal's later
    // draws read the flag.
    firstDrawRoute = true;
    drawPreRoute(*route_, floorID_.value_or(0), buildingID_.value_or(0), true, nullptr);
    firstDrawRoute = false;
    removeRouteLayer();
}

// Location only records the mode. The two following states also move the camera to the last known
// position at once, without waiting for the next one.
void MainMapVController::focusChanged(const platform::Notification& notification) {
    const auto state = FocusStates::of(notification);
    if (!state) return;
    switch (*state) {
        case FocusState::off:
        case FocusState::airportWithoutLocation:
            return;
        case FocusState::location:
            blueDotMode_ = BlueDotMode::location;
            return;
        case FocusState::onFocus:
        case FocusState::onCourse:
            blueDotMode_ = *state == FocusState::onFocus ? BlueDotMode::onFocus : BlueDotMode::onCourse;
            break;
    }
    const auto position = neighbours_.location ? neighbours_.location->userPosition() : std::nullopt;
    if (!position) return;
    if (auto* dot = drawBlueDot()) dot->move(*position, blueDotMode_, mode_ == MapMode::route, *this);
}

void MainMapVController::switchOffFocusOrCourse() {
    // mapChanged calls this for map movements, so the guard keeps it from posting again when
    // nothing is being followed.
    if (blueDotMode_ != BlueDotMode::onFocus && blueDotMode_ != BlueDotMode::onCourse) return;
    FocusStates::post(FocusState::location);
    if (mode_ == MapMode::route && xRecenterButton) {
        xRecenterButton->setConstant(16);
        platform::ui::View::animate(1.2, [overlay = visibleDummyView] { overlay->layoutIfNeeded(); });
    }
}

// The reverse of switchOffFocusOrCourse: following resumes and the button slides back to its
// parked place.
void MainMapVController::recentre() {
    FocusStates::post(FocusState::onCourse);
    if (!xRecenterButton) return;
    xRecenterButton->setConstant(-(recenterButton->frame().size.width + 16));
    platform::ui::View::animate(0.8, [overlay = visibleDummyView] { overlay->layoutIfNeeded(); });
}

// Picks a banner and, if needed, a follow state from the position's status, then posts both in one
// main-queue block, banner first. No position gives the localizing banner and turns following off.
void MainMapVController::configureIndicatorWithLocation(const std::optional<InLocation>& loc, bool isFirst) {
    if (!drawBlueDot()) return;
    using Position = ShowActivityState::PositionState::Kind;
    // Left empty, the current follow state stands, so later indoor positions do not undo what the
    // user chose after the first one.
    std::optional<FocusState> follow;
    auto banner = ShowActivityState::position(Position::localizing);
    if (!loc) {
        follow = FocusState::off;
    } else {
        switch (loc->status) {
            case InLocation::Status::outdoor:
                banner = ShowActivityState::position(Position::notInAirport);
                if (isFirst || !focusButton->isEnabled()) follow = FocusState::location;
                break;
            case InLocation::Status::inside:
                banner = ShowActivityState::position(Position::localizingInSideAirport);
                if (isFirst) follow = FocusState::onFocus;
                break;
            case InLocation::Status::indoor:
                banner = ShowActivityState{ShowActivityState::PositionState::inSide(loc->indoorLocHighQuality)};
                if (isFirst) follow = FocusState::onFocus;
                break;
        }
    }
    platform::onMain([banner, follow] {
        banner.post();
        if (follow) FocusStates::post(*follow);
    });
}

void MainMapVController::userNewLocation(const InLocation& loc) {
    // The locked pointer keeps the engine alive during the call. The engine hands matched
    // positions back through positionInRoute.
    if (const auto engine = turnByTurn_.lock()) {
        engine->locReceive(loc);
        return;
    }
    platform::onMain([weak = weak_from_this(), loc] {
        const auto self = weak.lock();
        if (!self) return;
        // The flag is read before it is cleared, so just one position counts as the first.
        self->configureIndicatorWithLocation(loc, self->firstPosition);
        self->firstPosition = false;
        auto* dot = self->drawBlueDot();
        if (!dot) return;
        const auto point = dot->projection->fromWgs84({loc.lon, loc.lat});
        dot->positionMarker->setPos(point);
        dot->courseMarket->setPos(point);
        // Without an accuracy the circle keeps its previous shape.
        if (loc.accurancy) dot->accuracyPolygon->setPoses(dot->getCirclePoints(loc.lat, loc.lon, *loc.accurancy));
        dot->move(loc, self->blueDotMode_, false, *self);
    });
}

// Does not turn the marker itself: it gives the animator a target angle and a speed that covers
// the remaining turn in 0.4.
void MainMapVController::userNewHeading(float heading) {
    animator.targetBlueDotAngle = heading;
    auto* dot = drawBlueDot();
    if (!dot) return;
    // With heading 170 and rotation -170 the absolute values sum to 340 and the signed sum is 0,
    // so the distance is 360 - 340 = 20 and the speed 50. With 100 and 120 the signed sum is 220,
    // so the plain difference of 20 is used.
    const double h = heading, r = dot->courseMarket->getRotation();
    // The short way across ±180 when the two sit on either side of it.
    const double distance =
        std::abs(h) + std::abs(r) > 180 && std::abs(r + h) < 180 ? 360 - std::abs(r) - std::abs(h) : std::abs(h - r);
    animator.angularVelocity = distance / 0.4;
}

// Moves only the course marker, since route mode has removed the position marker and circle. The
// selector follows isOutdoor even when there is no position layer.
void MainMapVController::positionInRoute(const InLocation& location, bool isOutdoor) {
    if (auto* dot = drawBlueDot()) {
        dot->courseMarket->setPos(dot->projection->fromWgs84({location.lon, location.lat}));
        dot->move(location, blueDotMode_, true, *this);
    }
    setSelectorEnabled(!isOutdoor);
}

}  // namespace palvexa
