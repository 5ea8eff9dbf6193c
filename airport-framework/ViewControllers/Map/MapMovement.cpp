// Which building and floor the map shows: decided by the user's gestures, by explicit choices and by
// taps on building outlines, and announced with "MapDidChangedNotification".
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Coordinate.h"
#include "Model/_Level.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/ProtocolsAndAux/BuildingLayerListener.h"
#include "platform/sensors/LocationTypes.h"

namespace palvexa {

namespace {

constexpr const char* kRequestCloseNotification = "requestCloseNotification";

// Takes latitude before longitude, whereas map positions carry longitude as x and latitude as y.
double metresBetween(double lat1, double lon1, double lat2, double lon2) {
    platform::Location a, b;
    a.coordinate = {lat1, lon1};
    b.coordinate = {lat2, lon2};
    return a.distanceFrom(b);
}

// Null when the airport, the building or the level is missing; callers then skip the camera or
// screen check.
std::shared_ptr<_Level> levelOf(const std::shared_ptr<_Airport>& airport, std::int64_t building, std::int64_t level) {
    const auto found = airport ? airport->buildingFrom(building) : nullptr;
    return found ? found->levelFrom(level) : nullptr;
}

void setVisibleRange(const std::shared_ptr<platform::NTLayer>& layer, double min, double max) {
    if (layer) layer->setVisibleZoomRange({min, max});
}

}  // namespace

// Below kOutdoorZoom the map forgets its building and floor, unless a POI is selected; at 14.8 and
// above it looks for a building only while none is shown. Panning therefore does not switch
// buildings until the user zooms out and in again.
void MainMapVController::mapChanged() {
    const double zoom = mapView_->getZoom();
    if (zoom < kOutdoorZoom && poiSelected) {
        // The selected POI's floor stays visible while zooming out.
        setVisibleRange(clusterPoiLayer, 1, 50);
        setVisibleRange(airportLayer, 1, 50);
        // Leaves early: building, floor and follow state stay, and no movement is announced.
        return;
    }
    if (zoom < kOutdoorZoom) {
        // The selected-POI branch lowers the minimum to 1. Testing for less than 10 restores 15
        // once after that, rather than on each movement.
        if (!clusterPoiLayer || clusterPoiLayer->getVisibleZoomRange().getMin() < 10) {
            setVisibleRange(clusterPoiLayer, 15, 50);
            setVisibleRange(airportLayer, 15, 50);
        }
        {
            // The scope ends before the announcement because the mutex is not recursive: an
            // observer calling shownBuildingAndFloor under it would deadlock.
            std::lock_guard lock(shownMutex_);
            floorID_.reset();
            buildingID_.reset();
        }
        postChangeInFloor(std::nullopt, std::nullopt);
        goOut();
    } else if (!buildingID_ && !bTumbs.empty()) {
        showNearestBuilding();
    }
    switchOffFocusOrCourse();
    // A moved map always shows the attribution collapsed.
    if (!copyrightButton->copyrightLabel->isHidden()) copyrightButton->switchMode();
    platform::NotificationCenter::defaultCenter().post(MapHasBeenMovedNotification);
}

// Needs a non-empty bTumbs. On equal distances the earlier thumb wins.
void MainMapVController::showNearestBuilding() {
    const auto projection = mapView_->getOptions()->getBaseProjection();
    const auto centre = projection->toWgs84(mapView_->getFocusPos());
    const BuildingThumb* nearest = &bTumbs.front();
    double nearestMetres = metresBetween(nearest->lat, nearest->lon, centre.getY(), centre.getX());
    for (const auto& thumb : bTumbs) {
        const double metres = metresBetween(thumb.lat, thumb.lon, centre.getY(), centre.getX());
        if (metres < nearestMetres) {
            nearest = &thumb;
            nearestMetres = metres;
        }
    }
    std::int64_t floor = nearest->defaultLevelID;
    if (const auto position = neighbours_.location ? neighbours_.location->userPosition() : std::nullopt) {
        if (position->isIndoor && position->buildingID.value_or(0) == nearest->buildingID && position->floorLevel) {
            floor = *position->floorLevel;
        }
    }
    {
        std::lock_guard lock(shownMutex_);
        // The floor is stored even if its level proves to be off screen. buildingID_ then stays
        // empty, so the next mapChanged tries again.
        floorID_ = floor;
    }
    // Pixel y grows downwards and latitude upwards, so the bottom-left corner is (0, maxY).
    const auto bottomLeft = projection->toWgs84(mapView_->screenToMap({0, maxY}));
    const auto topRight = projection->toWgs84(mapView_->screenToMap({maxX, 0}));
    if (const auto level = levelOf(currentAirport(), nearest->buildingID, floor)) {
        const auto coordinate = [](const std::shared_ptr<_Coordinate>& c, bool lon) {
            return c ? (lon ? c->lon() : c->lat()) : 0.0;
        };
        const auto ur = level->urbbox(), ll = level->llbbox();
        // Two boxes overlap when each one starts before the other ends. A screen from longitude
        // 2.0 to 2.2 and a level from 2.1 to 2.3 pass, as 2.3 > 2.0 and 2.1 < 2.2; latitude is
        // tested the same way.
        if (coordinate(ur, true) > bottomLeft.getX() && coordinate(ur, false) > bottomLeft.getY() &&
            coordinate(ll, true) < topRight.getX() && coordinate(ll, false) < topRight.getY()) {
            const std::int64_t building = nearest->buildingID;
            {
                std::lock_guard lock(shownMutex_);
                buildingID_ = building;
            }
            changeFloor(floor, building);
            drawPois(building, floor, {});
            postChangeInFloor(floor, building);
        }
    }
    if (const auto airport = currentAirport()) {
        sendSelectTerminalAnalytics(*airport, buildingID_.value_or(0), floorID_.value_or(0));
    }
}

// One lock covers both reads, so the drawing queue cannot pair a new building with an old floor.
std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>> MainMapVController::shownBuildingAndFloor() const {
    std::lock_guard lock(shownMutex_);
    return {buildingID_, floorID_};
}

void MainMapVController::postChangeInFloor(std::optional<std::int64_t> floor, std::optional<std::int64_t> building) {
    platform::Value::Dictionary info;
    // Building -1 stands for no building: (-1, 0) is announced as outdoors, without identifiers.
    if (building && *building != -1 && floor) {
        info = {{"buildID", *building}, {"floorIDKey", *floor}, {"isIndoor", true}};
    } else {
        info = {{"isIndoor", false}};
    }
    platform::NotificationCenter::defaultCenter().post(MapDidChangedNotification, nullptr, std::move(info));
}

// Needs at least one point. A zoom of 17 becomes 19, while 18.5 is kept.
void MainMapVController::showFirstPoiOf(const MapPoints& pois) {
    const auto& first = pois.front();
    if (mapView_->getZoom() < 18) mapView_->setZoom(19, 0.25);
    mapView_->setFocusPos(mapView_->getOptions()->getBaseProjection()->fromWgs84({first->lon(), first->lat()}), 0.25);
}

void MainMapVController::fitLevel(std::int64_t building, std::int64_t level) {
    if (const auto found = levelOf(currentAirport(), building, level)) fitToLevelBound(*found);
}

void MainMapVController::fitLevelUnlessOnScreen(std::int64_t level) {
    // Works on the shown building, so selectTerminal must have stored its choice before calling
    // this.
    if (!buildingID_) return;
    const auto found = levelOf(currentAirport(), *buildingID_, level);
    if (found && !levelIsOnScreen(*found)) fitToLevelBound(*found);
}

// In explore the camera follows the choice. With building 3, floor 1 shown and no points given,
// (4, 0) is fitted to the view, while (3, 2) moves the camera only if that level is off screen. In
// the other modes the route drawing has to follow the floor too.
void MainMapVController::selectTerminal(std::int64_t buildID, std::int64_t andFloor, const MapPoints& pois) {
    const std::int64_t b = buildID, f = andFloor;
    if (mode_ == MapMode::explore) {
        // -1 matches an empty buildingID_, which then stays empty instead of becoming -1.
        const bool sameBuilding = buildingID_ == b || (!buildingID_ && b == -1);
        if (!sameBuilding || floorID_ != f) {
            {
                std::lock_guard lock(shownMutex_);
                if (!sameBuilding) buildingID_ = b;
                floorID_ = f;
            }
            changeFloor(f, b);
            drawPois(b, f, pois);
            postChangeInFloor(f, b);
            if (!pois.empty()) {
                showFirstPoiOf(pois);
            } else if (!sameBuilding) {
                fitLevel(b, f);
            } else {
                fitLevelUnlessOnScreen(f);
            }
        } else if (!pois.empty()) {
            // The floor is already drawn, so just the first point is drawn and centred.
            drawPois(b, f, {pois.front()});
            showFirstPoiOf(pois);
        } else {
            fitLevelUnlessOnScreen(f);
        }
        return;
    }
    // Outside explore a repeated choice does nothing, even when points are passed.
    if (buildingID_ == b && floorID_ == f) return;
    {
        std::lock_guard lock(shownMutex_);
        floorID_ = f;
        buildingID_ = b;
    }
    changeFloor(f, b);
    drawPois(b, f, pois);
    if (mode_ == MapMode::route) {
        removeText();
        postChangeInFloor(f, b);
        return;
    }
    if (!route_) {
        // A preview whose route is not there yet: nothing to draw, but the floor did change.
        postChangeInFloor(f, b);
        return;
    }
    // The change is announced only once the preview is drawn. The callback hops to the main queue
    // and holds the controller weakly, since the controller may be gone by then; it fits the level
    // only when the drawing left the camera to it.
    drawPreRoute(*route_, f, b, firstDrawRoute, [weak = weak_from_this(), b, f](bool cameraLeftToCaller) {
        platform::onMain([weak, b, f, cameraLeftToCaller] {
            const auto self = weak.lock();
            if (!self) return;
            if (cameraLeftToCaller) self->fitLevel(b, f);
            self->firstDrawRoute = false;
            self->postChangeInFloor(self->floorID_, b);
        });
    });
}

void MainMapVController::buildingBoundTouched(std::int64_t buildID, std::int64_t floorID) {
    platform::onMain([weak = weak_from_this(), buildID, floorID] {
        const auto self = weak.lock();
        if (!self) return;
        // A level the route gives for this building wins over the outline's own: touched with
        // floor 0 while the route gives 2, the map shows 2.
        const auto routeLevel = self->route_ ? self->route_->defaultLevel(static_cast<int>(buildID)) : std::nullopt;
        self->selectTerminal(buildID, routeLevel.value_or(floorID), {});
        platform::NotificationCenter::defaultCenter().post(kRequestCloseNotification);
    });
}

}  // namespace palvexa
