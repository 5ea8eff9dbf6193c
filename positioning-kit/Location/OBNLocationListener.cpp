/*
 * Filters the locations of one run by time, distance and environment before they reach the
 * delegate, and forwards states, errors and completed outdoor locations. The thresholds are taken
 * from the request at construction. The last location delivered is the reference for the filters
 * and for detecting a change between indoor and outdoor.
 */
#include "Location/OBNLocationListener.h"

namespace {

bool isIndoor(const OBNLocation& location) { return location.position && location.position->isIndoor(); }

}  // namespace

OBNLocationListener::OBNLocationListener(const OBNLocationRequest& request,
                                         std::shared_ptr<OBNLocationListenerDelegate> delegate)
    : enableOutdoorPositions(!request.outdoorLocationOptions || request.outdoorLocationOptions->enableOutdoorPositions),
      isDeadReckoningActivated(request.useDeadReckoning()),
      intervalValueIsDefault(request.interval() == 1000),
      smallestDisplacementValueIsDefault(request.smallestDisplacement() == 0.0f),
      intervalToUpdate(request.interval()),
      smallestDisplacementToUpdate(request.smallestDisplacement()),
      notificationQueue(request.operationQueue),
      delegate(std::move(delegate)) {}

void OBNLocationListener::onLocationChanged(const std::shared_ptr<OBNLocation>& location) {
    if (!location) return;
    // Dead reckoning, or both thresholds at their defaults, bypasses shouldNotifyLocation as a
    // whole, including its outdoor check.
    const bool unfiltered = isDeadReckoningActivated || (intervalValueIsDefault && smallestDisplacementValueIsDefault);
    if (!(unfiltered || shouldNotifyLocation(*location)) || !delegate) return;
    // Has to be worked out before lastNotifiedLocation is replaced. The first location has no
    // predecessor and so reports no change.
    const bool environmentChanged = lastNotifiedLocation && isIndoor(*lastNotifiedLocation) != isIndoor(*location);
    lastNotifiedLocation = location;
    delegate->notifyLocationChanged(location, environmentChanged);
}

bool OBNLocationListener::shouldNotifyLocation(const OBNLocation& location) const {
    if (!enableOutdoorPositions && !isIndoor(location)) return false;
    if (!lastNotifiedLocation) return true;
    return shouldNotifyLocationWithActualTimestamp(location.timestamp) && shouldNotifyDisplacement(location);
}

bool OBNLocationListener::shouldNotifyLocationWithActualTimestamp(double milliseconds) const {
    const double last = lastNotifiedLocation ? lastNotifiedLocation->timestamp : 0.0;
    if (last == 0.0 || intervalValueIsDefault) return true;
    // With a last timestamp of 10000 and an interval of 2000, a location at 12000 is dropped and
    // one at 12001 passes.
    return last + intervalToUpdate < milliseconds;
}

bool OBNLocationListener::shouldNotifyDisplacement(const OBNLocation& location) const {
    // Without two positions there is no distance to measure, so the location passes.
    if (!lastNotifiedLocation || !lastNotifiedLocation->position || !location.position) return true;
    return lastNotifiedLocation->position->distanceToPoint(*location.position) > smallestDisplacementToUpdate;
}

void OBNLocationListener::onStatusChanged(std::int32_t state) {
    if (delegate) delegate->notifyStatusChanged(state);
}

void OBNLocationListener::onError(const platform::Error& error) {
    // The block holds its own copies of the delegate and the error, so it does not depend on the
    // listener still existing when the queue runs it.
    notificationQueue.async([target = delegate, error] {
        if (target) target->notifyErrorOcurred(error);
    });
}

void OBNLocationListener::onOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>& location) {
    if (delegate) delegate->notifyOutdoorLocationCompletedWithBuildingId(location);
}
