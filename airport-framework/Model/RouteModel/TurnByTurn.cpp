/*
 * Carries each position fix from the caller's thread to the engine's serial queue and turns the
 * resulting match into screen and map calls. A fix enters at locReceive(), is judged in receive(),
 * and goes on to processValidResult() or, after several unusable ones, to recalculateFrom(), whose
 * answer comes back to the same queue. The route, stretch index and counters are changed on that
 * queue without a lock, so code added here must hop to it first. Blocks for the main queue carry a
 * RouteProgress taken before the hop, and setRoute() swaps the shared route instead of editing it,
 * so older copies stay valid.
 */
#include "Model/RouteModel/TurnByTurn.h"

#include <cmath>

#include "Model/BuildingOutlines.h"
#include "Model/DataManager.h"
#include "Model/Route/CopiedBuildingNames.h"
#include "Model/RouteModel/RouteEvents.h"
#include "Model/_Airport.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {

namespace {

// 11,323 days of 86,400 seconds. Subtracting it from Unix time gives seconds counted from 2001,
// which is what Route::recalculated is handed below, while updateTimeControls gets plain Unix
// time.
constexpr double kSeconds1970To2001 = 978307200;

bool isBusOrTrain(SpecialStep sp) { return sp.contains(SpecialStep::train) || sp.contains(SpecialStep::bus); }

// The result has x as longitude and y as latitude, in degrees. A projection that yields infinity
// or NaN becomes nullopt, so callers need to test only for presence.
std::optional<InLocation> wgs84Location(const platform::NTMapPos& pos) {
    const auto wgs84 = platform::NTEPSG3857().toWgs84(pos);
    if (!std::isfinite(wgs84.getX()) || !std::isfinite(wgs84.getY())) return std::nullopt;
    InLocation location;
    location.lon = wgs84.getX();
    location.lat = wgs84.getY();
    return location;
}

}  // namespace

TurnByTurn::Sources TurnByTurn::dataManagerSources() {
    Sources sources;
    // The waits, like the airport code below, are looked up at each call and so follow the data
    // manager, whereas the names and outlines further down are fixed when this function runs.
    sources.airportControls = [] { return DataManager::shared().crtAirportControls(); };
    sources.airportIcao = [] {
        const auto airport = DataManager::shared().crtAirport();
        return airport ? airport->icao().value_or("") : std::string();
    };
    sources.makeCalculator = [](const std::string& icao) { return std::make_unique<RouteCalculator>(icao); };
    // Copied now, on the main queue where the open airport changes: the engine's queue reads neither
    // stored objects nor the manager's fields, and the outdoor leg names the airport the route was made on.
    PALVEXA_ASSERT_ON_MAIN();
    // With no airport open, names stays null, and the outdoor texts are then asked for with a null
    // pointer.
    const auto& manager = DataManager::shared();
    if (const auto airport = manager.crtAirport())
        sources.names = std::make_shared<const CopiedBuildingNames>(*airport);
    sources.buildingContaining = [outlines = manager.airportBuilGeoForID()](double lon, double lat) {
        return buildingContainingPoint(outlines, lon, lat);
    };
    return sources;
}

std::shared_ptr<TurnByTurn> TurnByTurn::make(Route route, std::shared_ptr<RouteCalculator> calculator,
                                             std::shared_ptr<LocationService> locService, Sources sources) {
    // The constructor is private, which rules out make_shared, and the observer is added only once
    // a shared_ptr owns the engine, because the weak pointer it captures is made from that owner.
    std::shared_ptr<TurnByTurn> engine(
        new TurnByTurn(std::move(route), std::move(calculator), std::move(locService), std::move(sources)));
    // The observation holds the engine weakly and ends with it.
    std::weak_ptr<TurnByTurn> weak = engine;
    engine->controlsObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
        DataManager::AirportControlsChanges, nullptr, [weak](const platform::Notification&) {
            if (const auto self = weak.lock()) self->controlsHasBeenChanged();
        });
    return engine;
}

TurnByTurn::TurnByTurn(Route route, std::shared_ptr<RouteCalculator> calculator,
                       std::shared_ptr<LocationService> locService, Sources sources)
    : routeCalculator_(std::move(calculator)),
      locationService_(std::move(locService)),
      sources_(std::move(sources)),
      turnByTurnQueue_(platform::DispatchQueue::serial("turnByTurnQueue")),
      route_(std::make_shared<const Route>(std::move(route))) {
    // Gives progress() a route to return before start() has run. No lock is needed, as no other
    // thread can know the object yet.
    published_ = snapshot();
}

TurnByTurn::~TurnByTurn() { platform::NotificationCenter::defaultCenter().removeObserver(controlsObservation_); }

void TurnByTurn::setDelegate(std::weak_ptr<TurnByTurnDelegate> delegate) {
    std::lock_guard lock(delegatesMutex_);
    delegate_ = std::move(delegate);
}

void TurnByTurn::setMapVController(std::weak_ptr<DrawingNavigation> map) {
    std::lock_guard lock(delegatesMutex_);
    mapVController_ = std::move(map);
}

// Returns a strong reference and releases the mutex before the caller uses it, so a screen that
// calls setDelegate() from inside a callback does not deadlock. The result is null once the screen
// is gone.
std::shared_ptr<TurnByTurnDelegate> TurnByTurn::screen() const {
    std::lock_guard lock(delegatesMutex_);
    return delegate_.lock();
}

std::shared_ptr<DrawingNavigation> TurnByTurn::mapController() const {
    std::lock_guard lock(delegatesMutex_);
    return mapVController_.lock();
}

RouteProgress TurnByTurn::progress() const {
    std::lock_guard lock(publishedMutex_);
    return published_;
}

// Reads the engine's fields without a lock, so after construction it belongs on the engine's
// queue; other threads use progress(). Only the pointer to the route is copied, not the route.
RouteProgress TurnByTurn::snapshot() const { return {route_, currentStretchIndex_, navOutdoor_}; }

// The old route may be freed here, so a Stretch pointer or step reference taken before this call
// must be fetched again. The stretch index is kept; restart() is what sets it back to 0.
void TurnByTurn::setRoute(Route route) {
    route_ = std::make_shared<const Route>(std::move(route));
    std::lock_guard lock(publishedMutex_);
    published_ = snapshot();
}

void TurnByTurn::setCurrentStretchIndex(int index) {
    currentStretchIndex_ = index;
    std::lock_guard lock(publishedMutex_);
    published_ = snapshot();
}

// An index past the end gives the last stretch: with three stretches, index 3 yields the third. A
// negative index becomes huge in the cast and ends there too. Null is returned only for a route
// without stretches.
const Stretch* TurnByTurn::currentStretch() const {
    if (route_->stretchs.empty()) return nullptr;
    const auto index = static_cast<size_t>(currentStretchIndex_);
    return index < route_->stretchs.size() ? &route_->stretchs[index] : &route_->stretchs.back();
}

void TurnByTurn::start() {
    // The location service lives on the main queue, where the screen starts guidance: its position is read here.
    const auto user = locationService_ ? locationService_->userPosition() : std::nullopt;
    turnByTurnQueue_.async([self = shared_from_this(), user] { self->restart(user); });
}

void TurnByTurn::restart(const std::optional<InLocation>& user) {
    setCurrentStretchIndex(0);
    const auto map = mapController();
    // The old drawing is removed before the block below is queued, so the removal cannot wipe out
    // the newly drawn route.
    if (map) map->deleteRoutesAfterRecalculate();
    haveArrivedReach_ = 0;

    std::optional<PointInRoute> point;
    // The match is tried on the first stretch only, with a missing building or floor passed as 0.
    // No distance limit is applied to it here, unlike in receive(), and without a match guidance
    // begins at the route's first point.
    if (user && !route_->stretchs.empty()) {
        const auto pos = platform::NTEPSG3857().fromWgs84({user->lon, user->lat});
        const auto match = route_->stretchs.front().distanceAndNearPointTo(
            pos, static_cast<int>(user->buildingID.value_or(0)), static_cast<int>(user->floorLevel.value_or(0)));
        if (match) point = match->point;
    }
    const PointInRoute at = point.value_or(route_->firstPointInRoute());
    const RouteProgress progress = snapshot();
    platform::onMain([self = shared_from_this(), at, progress] {
        const auto map = self->mapController();
        const auto delegate = self->screen();
        if (map) {
            map->positionInRoute(at.location(), false);
            map->drawRoute(progress.route, at);
        }
        if (delegate) delegate->updateRouteInfoIn(at, -1, {std::nullopt, false}, progress);
    });
}

void TurnByTurn::locReceive(const InLocation& loc) {
    // Tested before queuing, so fixes do not pile up on the engine's queue while the screen keeps
    // guidance paused.
    if (pause_.load()) return;
    turnByTurnQueue_.async([self = shared_from_this(), loc] { self->receive(loc); });
}

void TurnByTurn::receive(const InLocation& loc) {
    const Stretch* stretch = currentStretch();
    const auto match = stretch ? stretch->distanceAndNearPointTo(loc) : std::nullopt;
    // A match 20 m away is refused indoors but accepted on the outdoor leg, where distance decides
    // only how the marker is placed.
    if (match && (match->distance < kValidMatchMetres || navOutdoor_)) {
        processValidResult(*match, loc);
        return;
    }
    // Unusable fixes one to five raise the counter from 0 to 5, and the sixth asks for a new
    // route. Asking does not clear the counter, so after a failed calculation the next unusable
    // fix tries again. A usable fix or an adopted route sets it back to 0.
    if (bufferPositionIgnored_ > kUnusableBeforeRecalculation)
        recalculateFrom(loc, match);
    else
        ++bufferPositionIgnored_;
}

void TurnByTurn::updateScreenAndMap(const PointInRoute& point, std::optional<int> speetchNumber,
                                    const OutdoorInfo& info, const InLocation& marker, bool outdoor) {
    // Taken before the hop, because the fields may have changed by the time the main queue runs
    // the block. The screen and map are looked up inside it, so one that has gone in the meantime
    // is skipped.
    const RouteProgress progress = snapshot();
    platform::onMain([self = shared_from_this(), point, speetchNumber, info, marker, outdoor, progress] {
        const auto map = self->mapController();
        const auto delegate = self->screen();
        if (speetchNumber)
            if (delegate) delegate->updateRouteInfoIn(point, *speetchNumber, info, progress);
        if (map) {
            map->drawRoute(progress.route, point);
            map->positionInRoute(marker, outdoor);
        }
    });
}

// The order of the checks matters: the end of the stretch comes first, then entry into the outdoor
// leg, then progress along it, and plain indoor guidance is what remains.
void TurnByTurn::processValidResult(const RouteMatch& match, const InLocation& loc) {
    const PointInRoute& p = match.point;
    bufferPositionIgnored_ = 0;
    if (route_->checkIfRouteHasFinish(p, p.stretchIndex)) {
        // The first two hits at the end are only counted and fall through to normal guidance, so
        // the screen keeps moving; the third ends the stretch. One stray fix near the destination
        // is therefore not enough.
        if (haveArrivedReach_ > kFinishHitsBeforeEnd) {
            // Must run before the index moves on, since it reports the current index as the
            // finished stretch and compares it with the last one. On the last stretch the index
            // stays where it is.
            endOfStretch();
            if (currentStretchIndex_ < static_cast<int>(route_->stretchs.size()) - 1)
                setCurrentStretchIndex(currentStretchIndex_ + 1);
            // No step number is passed, so only the map is updated; the screen has already heard
            // of the end through endOfStretchRoute().
            updateScreenAndMap(p, std::nullopt, {std::nullopt, false}, p.location(), navOutdoor_);
            return;
        }
        ++haveArrivedReach_;
    }
    // True means that the outdoor leg has just begun and its own screen and map update is queued,
    // so a second one must not follow.
    if (checkIfStartOutdoor(p)) return;
    if (navOutdoor_) {
        // At 60 m from the route the marker is held on the route; at 150 m it shows the fix
        // itself.
        proccessOutdoorRoute(p, loc, match.distance < kOnRouteOutdoorMetres);
        return;
    }
    updateScreenAndMap(p, p.stepIndex, {std::nullopt, false}, p.location(), navOutdoor_);
}

void TurnByTurn::endOfStretch() {
    const auto delegate = screen();
    if (delegate) delegate->endOfStretchRoute(currentStretchIndex_);
    // Set after the screen's callback has returned, so a setPause(false) made inside that callback
    // is overwritten; resuming has to come later.
    pause_.store(true);
    // The finished event belongs to the last stretch alone: with three stretches it is sent at
    // index 2, not at 0 or 1.
    if (currentStretchIndex_ >= static_cast<int>(route_->stretchs.size()) - 1)
        sendRouteEvent(RouteEvent::finished, *route_, sources_.airportIcao ? sources_.airportIcao() : "");
}

// Switches to the outdoor leg when the match lies on a bus or train step, and returns true only if
// it did. Each refusal leaves the state untouched, so the caller can go on with the same match.
bool TurnByTurn::checkIfStartOutdoor(const PointInRoute& point) {
    if (navOutdoor_) return false;
    if (point.stretchIndex < 0 || static_cast<size_t>(point.stretchIndex) >= route_->stretchs.size()) return false;
    const auto& steps = route_->stretchs[point.stretchIndex].steps;
    if (point.stepIndex < 0 || static_cast<size_t>(point.stepIndex) >= steps.size()) return false;
    const Step& s = steps[point.stepIndex];
    // At least two steps must follow the ride. With five steps, a ride at index 2 qualifies and
    // one at index 3 does not.
    if (!isBusOrTrain(s.specialStep) || static_cast<size_t>(point.stepIndex) + 2 >= steps.size()) return false;
    const Step& next = steps[point.stepIndex + 1];
    // Without a way into the next step there is no entrance to head for: the position goes on as usual.
    const auto entrance = next.geometry.pointFirstPlusDiferencial();
    const auto destination = entrance ? wgs84Location(*entrance) : std::nullopt;
    if (!destination) return false;

    std::optional<InLocation> fixPos;
    // For a train the location service also gets one fixed position: the middle of the step, on
    // its level, with building -1 and marked as a precise indoor fix. If the middle cannot be
    // converted, the coordinates keep their defaults. A step without the train flag passes no
    // position.
    if (s.specialStep.contains(SpecialStep::train)) {
        const auto half = s.geometry.pointToLong(s.geometry.totalLong * 0.5);
        InLocation fixed = half ? wgs84Location(half->first).value_or(InLocation{}) : InLocation{};
        fixed.isIndoor = true;
        fixed.buildingID = -1;
        fixed.floorLevel = s.geometry.levelID;
        fixed.indoorLocHighQuality = true;
        fixed.accurancy = 0;
        fixed.status = InLocation::Status::indoor;
        fixPos = fixed;
    }
    // Set before both snapshots, so progress() and the queued update agree that the outdoor leg is
    // on.
    navOutdoor_ = true;
    {
        std::lock_guard lock(publishedMutex_);
        published_ = snapshot();
    }
    const RouteProgress progress = snapshot();
    // This position holds degrees, longitude first, not the projected coordinates that the step
    // geometry uses.
    const platform::NTMapPos pos(destination->lon, destination->lat);
    // The next step is captured as a copy, because a route change on the engine's queue could free
    // the original before the main queue gets here.
    platform::onMain([self = shared_from_this(), pos, next, kind = s.specialStep.rawValue, fixPos, point, progress] {
        if (self->locationService_)
            self->locationService_->startOutdoorNavModeWithDestination(pos, next.buildingAfter, next.floorAfter, kind,
                                                                       fixPos);
        const auto map = self->mapController();
        const auto delegate = self->screen();
        if (delegate) delegate->showOutdoorMode(true);
        if (map) {
            map->drawRoute(progress.route, point);
            map->positionInRoute(point.location(), true);
        }
    });
    return true;
}

void TurnByTurn::proccessOutdoorRoute(const PointInRoute& point, const InLocation& loc, bool forceInRoute) {
    if (point.stretchIndex < 0 || static_cast<size_t>(point.stretchIndex) >= route_->stretchs.size()) return;
    const auto& steps = route_->stretchs[point.stretchIndex].steps;
    if (point.stepIndex < 0 || static_cast<size_t>(point.stepIndex) >= steps.size()) return;
    const Step& s = steps[point.stepIndex];
    // Null for the first step of a stretch, so later uses of r have to allow for that.
    const Step* r = point.stepIndex > 0 ? &steps[point.stepIndex - 1] : nullptr;
    const OutdoorInfo info = s.infoPosInOutdoorRoute(point.pos, r, sources_.names.get(), sources_.buildingContaining);

    // A fix with any building other than -1 ends the outdoor leg. An empty building also compares
    // as different from -1 and ends it. The rest of the method still runs for this fix, and its
    // final update then reports the outdoor mode as off.
    if (loc.buildingID != std::int64_t{-1}) {
        navOutdoor_ = false;
        {
            std::lock_guard lock(publishedMutex_);
            published_ = snapshot();
        }
        const auto delegate = screen();
        if (delegate) delegate->showOutdoorMode(false);
    }

    std::int64_t building = s.geometry.buildingID;
    std::int64_t level = s.geometry.levelID;
    // Chooses the marker's building on a step with a hidden instruction from the share still to
    // walk; the distance test also guards the division. Take distance 100 and linkDistance 4. With
    // percentPending at 1, share is 0.98 and the previous step's own building is used. At 0.5 it
    // is 0.48, giving building -1. At 0.03 only 3 are left, less than the link, so share is 0 and
    // the building after the previous step is used.
    if (s.instruction.hiddenInstruction && point.stepIndex >= 2 && r && s.distance > 0) {
        const double ahead = s.distance * s.geometry.percentPending(point.pos, point.geometryIndexBefore);
        const double share = (ahead < s.linkDistance ? 0 : ahead - 0.5 * s.linkDistance) / s.distance;
        if (share < 0.06) {
            building = r->buildingAfter;
            level = r->floorAfter;
        } else if (share > 0.94) {
            building = r->geometry.buildingID;
            level = r->geometry.levelID;
        } else {
            building = -1;
            level = r->floorAfter;
        }
    }
    const InLocation onRoute = point.location();
    InLocation marker;
    // The marker is declared indoor even on the outdoor leg, with the building and level chosen
    // above, while quality and accuracy still come from the fix.
    marker.lon = forceInRoute ? onRoute.lon : loc.lon;
    marker.lat = forceInRoute ? onRoute.lat : loc.lat;
    marker.isIndoor = true;
    marker.buildingID = building;
    marker.floorLevel = level;
    marker.indoorLocHighQuality = loc.indoorLocHighQuality;
    marker.accurancy = loc.accurancy;
    marker.status = InLocation::Status::indoor;
    updateScreenAndMap(point, point.stepIndex, info, marker, navOutdoor_);
}

void TurnByTurn::recalculateFrom(const InLocation& loc, const std::optional<RouteMatch>& afterValidation) {
    // An outdoor fix never leads to a new route, and without a calculator the old route simply
    // stays.
    if (!loc.isIndoor || !routeCalculator_) return;
    const auto& pois = route_->pois;
    // Aims at the end of the current stretch, or at the last point of interest if that stretch has
    // none. With neither there is nothing to head for.
    auto destination = route_->destinationOfStretch(static_cast<size_t>(currentStretchIndex_));
    if (!destination && !pois.empty()) destination = pois.back();
    if (!destination) return;
    PointsToVisit remaining = route_->destinationsFromStretch(static_cast<size_t>(currentStretchIndex_));
    if (remaining.empty()) remaining = {destination};
    // Only the current stretch is calculated anew. At index 1 of four stretches, those at 2 and 3
    // are copied now and joined to the answer later.
    std::vector<Stretch> later;
    for (size_t i = static_cast<size_t>(currentStretchIndex_) + 1; i < route_->stretchs.size(); ++i)
        later.push_back(route_->stretchs[i]);

    routeCalculator_->stretchFrom(
        loc, destination, PMROption::current(),
        [self = shared_from_this(), loc, afterValidation, later = std::move(later), remaining = std::move(remaining)](
            bool ok, std::optional<Stretch> stretch, bool) mutable {
            if (!ok || !stretch) return;
            // The answer is handled on the engine's queue whichever thread the calculator replies
            // on, since it may replace the route.
            self->turnByTurnQueue_.async([self, loc, afterValidation, later = std::move(later),
                                          remaining = std::move(remaining), stretch = std::move(*stretch)]() mutable {
                Route fresh = Route::recalculated(nullptr, std::move(stretch), std::move(later), std::move(remaining),
                                                  platform::clock().secondsSince1970() - kSeconds1970To2001);
                const auto controls = self->sources_.airportControls ? self->sources_.airportControls() : std::nullopt;
                // Once new waits have been applied to the old route, a recalculated one needs them
                // too, or its times would fall back to the earlier waits.
                if (self->controlsUpdated_ && controls)
                    fresh.updateTimeControls(controls->controls, platform::clock().secondsSince1970());
                // If the new route is in effect the old one, the refused match is accepted after
                // all. This clears the counter and spares the user a restart of guidance.
                if (afterValidation && self->checkIfIsTheSameRoute(afterValidation->point, fresh)) {
                    self->processValidResult(*afterValidation, loc);
                    return;
                }
                self->processRecalcule(std::move(fresh), loc);
            });
        });
}

// Needs the same level, a start within 1.5 map units of the match, and no real saving in distance.
// With 120 left on the old route, a new one of 119 counts as the same (120 < 120.5), while one of
// 110 does not (120 is not below 111.5).
bool TurnByTurn::checkIfIsTheSameRoute(const PointInRoute& currentMatchPoint, const Route& newRoute) const {
    const PointInRoute first = newRoute.firstPointInRoute();
    return currentMatchPoint.levelID == first.levelID &&
           std::hypot(currentMatchPoint.pos.getX() - first.pos.getX(),
                      currentMatchPoint.pos.getY() - first.pos.getY()) < kSameRouteMetres &&
           route_->remainingDistanceAndTime(currentMatchPoint).dist < newRoute.distance + kSameRouteMetres;
}

void TurnByTurn::processRecalcule(Route newRoute, const InLocation& loc) {
    // The serial queue runs this only after the current block has ended, so the screen's
    // recalculating() is queued on main ahead of the first update of the restarted guidance.
    setRoute(std::move(newRoute));
    // Guidance restarts as the screen's start() would: after this step.
    turnByTurnQueue_.async([self = shared_from_this(), loc] { self->restart(loc); });
    bufferPositionIgnored_ = 0;
    const RouteProgress progress = snapshot();
    platform::onMain([self = shared_from_this(), progress] {
        const auto delegate = self->screen();
        if (delegate) delegate->recalculating(progress);
    });
    sendRouteEvent(RouteEvent::recalculate, *route_, sources_.airportIcao ? sources_.airportIcao() : "", loc);
}

void TurnByTurn::controlsHasBeenChanged() {
    // The notification may come on any queue; the location service is read on its own, the main queue.
    platform::onMain([weak = weak_from_this()] {
        // The weak capture lets the engine be released while this block waits; the notification is
        // then dropped.
        const auto self = weak.lock();
        if (!self) return;
        const auto user = self->locationService_ ? self->locationService_->userPosition() : std::nullopt;
        self->turnByTurnQueue_.async([self, user] { self->controlsChanged(user); });
    });
}

void TurnByTurn::controlsChanged(const std::optional<InLocation>& user) {
    // On the outdoor leg new waits are passed over altogether, and the flag for later
    // recalculations is not set either.
    if (navOutdoor_) return;
    const auto controls = sources_.airportControls ? sources_.airportControls() : std::nullopt;
    if (!controls || !user || !user->isIndoor) return;

    controlsUpdated_ = true;
    // Works on a copy, because screens and queued blocks may still hold the current route.
    Route updated = *route_;
    updated.updateTimeControls(controls->controls, platform::clock().secondsSince1970());
    setRoute(std::move(updated));

    // Looked up after setRoute(), so the pointer refers to the updated route and the remaining
    // time includes the new waits.
    const Stretch* stretch = currentStretch();
    const auto match = stretch ? stretch->distanceAndNearPointTo(*user) : std::nullopt;
    if (!match || !sources_.makeCalculator) return;
    const double remaining = route_->remainingDistanceAndTime(match->point).time;
    const auto calculator = sources_.makeCalculator(routeCalculator_ ? routeCalculator_->airportIcao() : "");
    if (!calculator) return;
    std::optional<Route> faster;
    // The callback writes to a local by reference and the result is read right after the call, so
    // the calculator must answer before routeFrom() returns.
    calculator->routeFrom(match->point.location(),
                          route_->destinationsFromStretch(static_cast<size_t>(currentStretchIndex_)),
                          PMROption::current(), [&](bool ok, std::optional<Route> route, bool) {
                              if (ok && route) faster = std::move(route);
                          });
    // The saving must exceed 59 seconds. With 600 left, a route of 540 is offered (599 < 600) and
    // one of 541 is not.
    if (!faster || !(faster->time + kFasterRouteSeconds < remaining)) return;
    platform::onMain([self = shared_from_this(), fresh = std::move(*faster), position = *user, remaining] {
        const auto delegate = self->screen();
        if (!delegate) return;
        // The screen may keep the question open for long, so its callback must not keep the engine
        // alive. A yes adopts the route from the position held when the offer was made; a no
        // changes nothing.
        std::weak_ptr<TurnByTurn> weak = self;
        delegate->shorterRouteAvailable(remaining - fresh.time, [weak, fresh, position](bool take) {
            const auto engine = weak.lock();
            if (!take || !engine) return;
            engine->turnByTurnQueue_.async([engine, fresh, position] { engine->processRecalcule(fresh, position); });
        });
    });
}

void TurnByTurn::canceledByUser() {
    if (!locationService_) return;
    locationService_->cancelOutdoorNavMode();
    const auto position = locationService_->userPosition();
    if (!position) return;
    // Uses progress() because this does not run on the engine's queue. The temporary it returns
    // keeps the route alive until the call is over.
    sendRouteEvent(RouteEvent::userCanceled, *progress().route, sources_.airportIcao ? sources_.airportIcao() : "",
                   position);
}

}  // namespace palvexa
