/*
 * Turns a stream of user locations into progress reports along one route. Each location is stored,
 * then either answered with the last progress, when the current navigation action holds updates
 * back, or handed to a serial queue that computes fresh progress. The computation copies its
 * inputs under the mutex, works without it, and locks again to settle the indications, store the
 * result and pick the next navigation action. Results reach the delegate on the main queue. A
 * route must be accepted by requestNavigationUpdates first; otherwise a computation ends in an
 * error report.
 */
#include "NavigationManager/OBNNavigationManager.h"

#include <cmath>
#include <limits>

#include "APIModels/OBNNumberUtils.h"
#include "DebugTool/OBNConsole.h"
#include "Directions/OBNIndicationsManager.h"
#include "Model/OBNCoordinateConverter.h"
#include "platform/foundation/Clock.h"

namespace {

double nowMillis() { return platform::clock().secondsSince1970() * 1000.0; }

// The static origin lets the function return a reference even when the point or its cartesian
// coordinate is null. In the other case the reference points into the point's own coordinate, so
// the point must outlive its use.
const OBNCartesianCoordinate& cartesian(const std::shared_ptr<OBNPoint>& point) {
    static const OBNCartesianCoordinate origin;
    return point && point->cartesianCoordinate ? *point->cartesianCoordinate : origin;
}

// The differences are taken before narrowing to float, so precision is lost on the short distance
// and not on the full coordinates.
float planarDistance(const OBNCartesianCoordinate& a, const OBNCartesianCoordinate& b) {
    const float dx = static_cast<float>(b.x - a.x);
    const float dy = static_cast<float>(b.y - a.y);
    return std::sqrt(dx * dx + dy * dy);
}

bool isFloorChange(const OBNIndication& indication) { return indication.action == OBNIndicationActionChangeFloor; }

void roundInPlace(std::optional<OBNIndication>& indication, int64_t step) {
    if (indication) {
        indication->horizontalDistance = static_cast<float>(
            OBNNumberUtils::normalizeUpWithIntervalNonZeroWithValue(indication->horizontalDistance, step));
    }
}

// "%@" of a list of steps: one step per line between parentheses.
std::string describe(const OBNRouteStepList& steps) {
    std::string text = "(";
    for (size_t i = 0; i < steps.size(); ++i) text += (i ? ",\n    " : "\n    ") + steps[i]->description();
    return text + "\n)";
}

}  // namespace

// Created once, on first use. The manager has to be owned by a shared_ptr, because
// updateWithLocation and report call shared_from_this, which throws without one.
std::shared_ptr<OBNNavigationManager> OBNNavigationManager::sharedManager() {
    static const auto manager = make();
    return manager;
}

void OBNNavigationManager::setDelegate(std::shared_ptr<OBNNavigationDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<OBNNavigationAction> OBNNavigationManager::navigationAction() const {
    std::lock_guard lock(mutex_);
    return navigationAction_;
}

std::shared_ptr<OBNNavigationProgress> OBNNavigationManager::lastNavigationProgress() const {
    std::lock_guard lock(mutex_);
    return lastNavigationProgress_;
}

bool OBNNavigationManager::isRunning() const {
    std::lock_guard lock(mutex_);
    return route_ && building_;
}

void OBNNavigationManager::requestNavigationUpdates(const std::shared_ptr<OBNNavigationRequest>& request) {
    {
        // This block ends before any reportError call: report locks the same non-recursive mutex
        // and would deadlock if it were still held. A rejected request therefore still clears the
        // last progress, while the route accepted earlier stays in place.
        std::lock_guard lock(mutex_);
        lastNavigationProgress_.reset();
        lastIndicationUpdate_ = 0.0;
        navigationStartedMillis_ = nowMillis();
    }
    if (!request || !request->route) {
        OBNConsole::write("Orbena >> Invalid route. Route object must not be nil.");
        return reportError("Route object must not be nil.");
    }
    if (!request->route->options.internalBuilding) {
        OBNConsole::write(
            "Orbena >> Invalid route. Verify the route object has been provided by OBNDirectionsManager.");
        return reportError("Verify the route object has been provided by OBNDirectionsManager.");
    }
    std::lock_guard lock(mutex_);
    route_ = request->route;
    building_ = route_->options.internalBuilding;
    request_ = request;
    // The thresholds, intervals and rounding step are copied here, so changing them on the request
    // later has no effect until it is passed in again. The exception is
    // timeToIgnoreUnexpectedFloorChanges, which switchNavigationAction reads from the kept
    // request.
    thresholds_ = {request->distanceToGoalThreshold, request->outsideRouteThreshold,
                   request->distanceToFloorChangeThreshold, request->distanceToChangeIndicationThreshold};
    indicationsInterval_ = request->indicationsInterval;
    timeToFirstIndication_ = request->timeToFirstIndication;
    roundIndicationsStep_ = request->roundIndicationsStep;
    navigationStartedMillis_ = nowMillis();
}

// Clearing both route and building makes isRunning false. The last progress and the navigation
// action are kept. A computation already queued finds no route and ends in the error report.
void OBNNavigationManager::removeUpdates() {
    std::lock_guard lock(mutex_);
    route_.reset();
    building_.reset();
    latestLocation_.reset();
}

void OBNNavigationManager::updateWithLocation(const std::shared_ptr<OBNLocation>& location) {
    std::shared_ptr<OBNNavigationProgress> repeated;
    {
        std::lock_guard lock(mutex_);
        // Stored even when the update is held back. A queued computation reads this field when it
        // runs, so if several are waiting they use the newest location and not the one that queued
        // them.
        latestLocation_ = location;
        if (location) navigationAction_->updateLocation(*location, nowMillis());
        if (!navigationAction_->shouldUpdateNavigation()) {
            if (!lastNavigationProgress_ || !location) return;
            // Held back: the last progress again, turned to the new heading.
            if (auto& shown = lastNavigationProgress_->closestLocationInRoute) {
                shown->cartesianBearing = location->cartesianBearing;
                shown->bearing = location->bearing;
                shown->bearingQuality = location->bearingQuality;
            }
            repeated = lastNavigationProgress_;
        }
    }
    // Reported outside the locked block above, since report takes the mutex itself.
    if (repeated) {
        std::shared_ptr<OBNRoute> route;
        {
            std::lock_guard lock(mutex_);
            route = route_;
        }
        return report([repeated, route](OBNNavigationDelegate& delegate, OBNNavigationManager& manager) {
            delegate.didUpdateProgress(manager, repeated, route);
        });
    }
    // The captured pointer keeps the manager alive until the queued task has run.
    auto self = shared_from_this();
    computeProgressQueue_.async([self] { self->computeProgress(); });
}

// Works on a snapshot, so a new request or removeUpdates arriving meanwhile can't change the route
// under the computation. Outside the route or at the destination it returns early: the stored
// progress, the indication timing and the navigation action then stay as they were.
void OBNNavigationManager::computeProgress() {
    std::shared_ptr<OBNRoute> route;
    std::shared_ptr<OBNBuilding> building;
    std::shared_ptr<OBNLocation> location;
    Thresholds thresholds;
    {
        std::lock_guard lock(mutex_);
        route = route_;
        building = building_;
        location = latestLocation_;
        thresholds = thresholds_;
    }
    if (!route || !building) {
        OBNConsole::write("Orbena >> Invalid route.");
        return reportError("Route object must not be nil.");
    }
    if (!location || !location->position) return;
    auto progress = std::make_shared<OBNNavigationProgress>();
    switch (progressOnRoute(*route, *building, *location, thresholds, *progress)) {
        case Outcome::outsideRoute:
            return report([route](OBNNavigationDelegate& delegate, OBNNavigationManager& manager) {
                delegate.userOutsideRoute(manager, route);
            });
        case Outcome::destinationReached:
            return report([route](OBNNavigationDelegate& delegate, OBNNavigationManager& manager) {
                delegate.destinationReachedOnRoute(manager, route);
            });
        case Outcome::progress:
            break;
    }
    // Must run before the new progress is stored, because it reads lastNavigationProgress_ as the
    // previous one to decide whether to repeat its indications.
    postProcessIndications(*progress, nowMillis());
    {
        std::lock_guard lock(mutex_);
        lastNavigationProgress_ = progress;
    }
    report([progress, route](OBNNavigationDelegate& delegate, OBNNavigationManager& manager) {
        delegate.didUpdateProgress(manager, progress, route);
    });
    // Runs after post-processing, so the action follows the indication that was reported, even
    // when that is a repeated or "calculating" one.
    switchNavigationAction(*location, *progress);
}

// Finds the closest step, projects the user on it, then may move the indications ahead when a
// floor change or the end of the current indication is near. It fills progress before choosing
// between the outcomes, so an early return at the top is the only case that leaves it untouched.
OBNNavigationManager::Outcome OBNNavigationManager::progressOnRoute(const OBNRoute& route, const OBNBuilding& building,
                                                                    const OBNLocation& location,
                                                                    const Thresholds& thresholds,
                                                                    OBNNavigationProgress& progress) {
    const auto& steps = route.routeSteps;
    const int64_t count = static_cast<int64_t>(steps.size());
    const OBNCartesianCoordinate& user = cartesian(location.position);
    const std::string& userFloor = location.position->floorIdentifier;

    // The closest step on the user's floor; ties keep the earlier step.
    float closestDistance = std::numeric_limits<float>::max();
    int64_t closest = -1;
    OBNCartesianCoordinate projected;
    for (int64_t i = 0; i < count; ++i) {
        const OBNCartesianCoordinate foot = projection(user, cartesian(steps[i]->from), cartesian(steps[i]->to));
        const float distance = planarDistance(foot, user);
        // A step belongs to the floor it starts on, so one that leads to another floor is matched
        // only while the user is still on the starting floor.
        if (distance < closestDistance && userFloor == steps[i]->from->floorIdentifier) {
            closest = i;
            projected = foot;
            closestDistance = distance;
        }
    }
    // Covers an empty route as well as a route with no step starting on the user's floor. The code
    // below relies on a valid index.
    if (closest < 0) return Outcome::outsideRoute;

    const auto& closestStep = steps[closest];
    const OBNCoordinateConverter converter(building.dimensions(), building.center(), building.rotation);
    auto cartesianPoint = OBNCartesianCoordinate::coordinateWithX(projected.x, projected.y);
    auto point = std::make_shared<OBNPoint>(converter.toLocationCoordinate(*cartesianPoint),
                                            closestStep->from->buildingIdentifier, userFloor, cartesianPoint);
    // Measured from the projected point, not from the user. With 4 m left on this step and later
    // steps of 10 and 6 m, the distance to the goal is 4 + 10 + 6 = 20 m.
    const float toEndStep = point->distanceToPoint(*closestStep->to);
    float toGoal = toEndStep;
    for (int64_t i = closest + 1; i < count; ++i) toGoal += steps[i]->stepDistance;

    auto& indications = OBNIndicationsManager::sharedInstance();
    std::shared_ptr<OBNRouteStep> nextStep = closest + 1 < count ? steps[closest + 1] : nullptr;
    OBNIndication next = route.indicationForNextStep(nextStep);
    std::optional<OBNIndication> current =
        indications.indicationForRouteStep(*closestStep, location, next, toEndStep, route, point);
    int64_t currentIndex = closest;
    std::shared_ptr<OBNRouteStep> currentStep = closestStep;

    // Straight-line distance from the step's start, compared with the step's own distance to the
    // floor change. With a change at 20 m, a user 8 m from the start and a threshold of 15, |20 -
    // 8| = 12 counts as near. A step without that distance never does.
    const float fromStart = planarDistance(user, cartesian(closestStep->from));
    const bool nearFloorChange =
        closestStep->distanceToFloorChange && std::fabs(*closestStep->distanceToFloorChange - fromStart) <
                                                  static_cast<float>(thresholds.distanceToFloorChange);
    if (nearFloorChange) {
        // Looks ahead for a step with a floor change and goes on while the next indication is a
        // floor change too, so consecutive changes are merged into the last one. If steps 4 and 5
        // change floor and the indication after 5 does not, the current step becomes 5. The last
        // step is not examined, because the step after the change is needed.
        for (int64_t i = closest; i + 1 < count && closest < count - 1; ++i) {
            if (!steps[i]->hasFloorChange()) continue;
            currentIndex = i;
            currentStep = steps[i];
            const auto& after = steps[i + 1];
            next = route.indicationForNextStep(after);
            current = indications.indicationForRouteStep(*steps[i], location, next,
                                                         std::trunc(point->distanceToPoint(*after->to)), route, point);
            if (!isFloorChange(next)) break;
        }
    } else if (current && current->destinationStepIndex >= 0 && current->destinationStepIndex < count - 1) {
        const int64_t j = current->destinationStepIndex;
        if (planarDistance(user, cartesian(steps[j]->to)) < static_cast<float>(thresholds.distanceToChangeIndication)) {
            currentStep = steps[j + 1];
            next = j + 2 < count ? route.indicationForNextStep(steps[j + 2]) : OBNIndication::indicationWithEndAction();
            current = indications.indicationForRouteStep(
                *currentStep, location, next, std::trunc(point->distanceToPoint(*currentStep->to)), route, point);
        }
    }

    // The index stays on the closest step when only the indication was advanced, so routeStep can
    // be one or more steps ahead of it. The remaining distances are those of the closest step in
    // both cases, and the time fields carry the same numbers as the distances.
    progress.currentStepIndex = currentIndex;
    progress.distanceToEndStep = progress.timeToEndStep = toEndStep;
    progress.distanceToGoal = progress.timeToGoal = toGoal;
    progress.closestPointToRoute = point;
    // A copy, so moving its position onto the route leaves the caller's location alone.
    // updateWithLocation later turns this copy to new headings.
    progress.closestLocationInRoute = std::make_shared<OBNLocation>(location);
    progress.closestLocationInRoute->position = point;
    progress.distanceToClosestPointInRoute = planarDistance(projected, user);
    progress.routeStep = currentStep;
    progress.currentIndication = current;
    progress.nextIndication = estimateNextIndicationFromCurrentIndication(route, current);
    const OBNRouteStepList rest(steps.begin() + currentIndex, steps.end());
    progress.points = OBNRouteHelper::routeStepsToPoints(rest, currentStep, point);
    OBNConsole::write("route steps: " + describe(rest));
    OBNConsole::write("latest step: " + currentStep->description());
    OBNConsole::write("closes point to route: " + point->description());

    // Tested before the outside-route check, so arrival wins when both hold: 12 m from the goal
    // and 10 m off the route, with thresholds of 15 and 9, is an arrival. Both limits are
    // inclusive. The floor test keeps a user directly above or below the destination from
    // arriving.
    if (toGoal <= static_cast<float>(thresholds.distanceToGoal) && steps.back()->from->floorIdentifier == userFloor) {
        return Outcome::destinationReached;
    }
    if (progress.distanceToClosestPointInRoute >= static_cast<float>(thresholds.outsideRoute))
        return Outcome::outsideRoute;
    return Outcome::progress;
}

OBNCartesianCoordinate OBNNavigationManager::projection(const OBNCartesianCoordinate& point,
                                                        const OBNCartesianCoordinate& a,
                                                        const OBNCartesianCoordinate& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Foot of the perpendicular by the line's slope, which a vertical segment doesn't have. From
    // (0,0) to (10,10) with the point (4,0), the slope is 1 and the foot is (4 / 2, 2) = (2,2).
    if (dx != 0.0) {
        const double slope = dy / dx;
        const double footX = a.x + ((point.x - a.x) + slope * (point.y - a.y)) / (1.0 + slope * slope);
        const double footY = a.y + slope * (footX - a.x);
        // The bounds test can only succeed when neither x nor y decreases from a to b. Other
        // directions, and feet beyond the ends, go on to the general form below.
        if (a.y <= footY && footY <= b.y && a.x <= footX && footX <= b.x) return {footX, footY};
    }
    const float lengthSquared = static_cast<float>(dx * dx + dy * dy);
    // A zero-length step stands at its start, so it never hides the user's distance to the route.
    if (lengthSquared == 0.0f) return a;
    // Position along the segment as a fraction, clamped to its ends. From (0,0) to (10,0) with the
    // point (13,4), t = 130 / 100 = 1.3 becomes 1 and the result is (10,0).
    float t = static_cast<float>((point.x - a.x) * dx + (point.y - a.y) * dy) / lengthSquared;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return {a.x + t * dx, a.y + t * dy};
}

std::optional<OBNIndication> OBNNavigationManager::estimateNextIndicationFromCurrentIndication(
    const OBNRoute& route, const std::optional<OBNIndication>& current) {
    const auto& list = route.indications;
    const size_t count = list.size();
    if (count < 2 || !current) return std::nullopt;
    std::optional<OBNIndication> candidate;
    for (size_t i = 0; i + 1 < count; ++i) {
        // An entry matches when its step range contains the whole range of the current indication.
        // The loop doesn't stop at a match, so the last matching entry decides; without a match
        // the result is empty.
        if (list[i].originStepIndex > current->originStepIndex ||
            list[i].destinationStepIndex < current->destinationStepIndex) {
            continue;
        }
        // Moves to the last of a run of floor changes. If entries 1 to 3 are floor changes and
        // entry 0 matches, the result is entry 3.
        size_t next = i + 1;
        while (isFloorChange(list[next]) && next < count - 1 && isFloorChange(list[next + 1])) ++next;
        candidate = list[next];
    }
    return candidate;
}

void OBNNavigationManager::postProcessIndications(OBNNavigationProgress& progress, double now) {
    std::lock_guard lock(mutex_);
    // During the initial wait both indications are replaced, while the distances and position in
    // the progress stay real.
    if (now < navigationStartedMillis_ + static_cast<double>(timeToFirstIndication_)) {
        progress.currentIndication = OBNIndication::indicationWithCalculatingAction();
        progress.nextIndication = OBNIndication::indicationWithCalculatingAction();
        return;
    }
    // New indications are accepted only when more than the interval has passed. With an interval
    // of 2000 and the last update at 10000, a computation at 12000 still repeats the old ones and
    // one at 12001 does not. A new request sets the last update to 0, so the first computation
    // after the wait is not held back by it.
    if (!lastNavigationProgress_ || lastIndicationUpdate_ + static_cast<double>(indicationsInterval_) < now) {
        if (roundIndicationsStep_ > 0) {
            roundInPlace(progress.currentIndication, roundIndicationsStep_);
            roundInPlace(progress.nextIndication, roundIndicationsStep_);
        }
        lastIndicationUpdate_ = now;
        return;
    }
    progress.currentIndication = lastNavigationProgress_->currentIndication;
    progress.nextIndication = lastNavigationProgress_->nextIndication;
}

// Enters a floor transition only from normal navigation. When a transition is already in place and
// progress has been computed again, the default action returns. If the target level is missing or
// can't be matched to a floor, the normal action stays.
void OBNNavigationManager::switchNavigationAction(const OBNLocation& location, const OBNNavigationProgress& progress) {
    std::lock_guard lock(mutex_);
    const bool normal = std::dynamic_pointer_cast<OBNNormalNavigation>(navigationAction_) != nullptr;
    const auto& indication = progress.currentIndication;
    if (normal && indication && isFloorChange(*indication)) {
        if (!indication->nextLevel || !route_) return;
        const auto& floors = route_->options.internalFloors;
        auto floor = OBNFloorUtils::floorIdentifierFromLevel(*indication->nextLevel, floors ? &*floors : nullptr);
        if (!floor) return;
        const int64_t limit = request_ ? request_->timeToIgnoreUnexpectedFloorChanges : 0;
        navigationAction_ =
            OBNNavigationController::createFloorTransition(location.position->floorIdentifier, *floor, limit);
        return;
    }
    navigationAction_ = OBNNavigationController::defaultNavigationAction();
}

// The delegate is called without the mutex, so it may call back into the manager. It is picked
// when the report is made, not when it is delivered: a call already posted still goes to the
// earlier delegate. The captures keep both objects alive until then.
void OBNNavigationManager::report(std::function<void(OBNNavigationDelegate&, OBNNavigationManager&)> call) {
    std::shared_ptr<OBNNavigationDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        delegate = delegate_;
    }
    if (!delegate) return;
    auto self = shared_from_this();
    platform::onMain([self, delegate, call] { call(*delegate, *self); });
}

void OBNNavigationManager::reportError(const char* info) {
    platform::Error error(kOBNNavigationErrorDomain, 2, {{"info", info}});
    report([error](OBNNavigationDelegate& delegate, OBNNavigationManager& manager) {
        delegate.didFailWithError(manager, error);
    });
}
