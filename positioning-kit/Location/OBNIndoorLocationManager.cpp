/*
 * Turns the location manager's callbacks into calls on a stored handler and a delegate. An update
 * is converted by olderForm and passed to deliver, which queues the handler on callbackQueue; the
 * not-in-building state takes the same path as an error without a location. Other states bypass
 * the handler and reach the delegate directly as 1 or 0. Route adjustment stands apart from this
 * flow: updates are delivered unadjusted, and a caller hands a location to adjustLocation itself.
 */
#include "Location/OBNIndoorLocationManager.h"

#include <cmath>

#include "DebugTool/OBNConsole.h"
#include "Location/Errors/OBNLocationErrorFactory.h"
#include "platform/foundation/Numbers.h"

namespace {

// Missing parts become zeros instead of failures: no position gives x, y and floor 0, and no
// bearing gives yaw 0.
std::shared_ptr<OBNIndoorLocation> olderForm(const OBNLocation& location) {
    const auto& position = location.position;
    const auto& cartesian = position ? position->cartesianCoordinate : nullptr;
    const float x = cartesian ? static_cast<float>(cartesian->x) : 0.0f;
    const float y = cartesian ? static_cast<float>(cartesian->y) : 0.0f;
    const float yaw = location.cartesianBearing ? location.cartesianBearing->radians() : 0.0f;
    const auto floor =
        static_cast<std::int32_t>(position ? platform::numbers::integerValue(position->floorIdentifier) : 0);
    // The timestamp is cut toward zero, so 1500.9 becomes 1500. Only a quality of exactly 1 stays
    // 1; other values become 0.
    return std::make_shared<OBNIndoorLocation>(static_cast<std::int64_t>(std::trunc(location.timestamp)), x, y, yaw,
                                               floor, location.quality == 1 ? 1 : 0, location.accuracy, 1);
}

}  // namespace

std::shared_ptr<OBNIndoorLocationManager> OBNIndoorLocationManager::sharedManager() {
    static const auto shared = make(OBNLocationManager::sharedInstance());
    return shared;
}

std::shared_ptr<OBNIndoorLocationManager> OBNIndoorLocationManager::make(
    std::shared_ptr<OBNLocationManager> locationManager) {
    // The constructor is private, which rules out make_shared. The delegate is set afterwards
    // because it needs the owning pointer.
    std::shared_ptr<OBNIndoorLocationManager> manager(new OBNIndoorLocationManager(std::move(locationManager)));
    manager->locationManager->setDelegate(manager);
    return manager;
}

bool OBNIndoorLocationManager::startReportingIndoorLocation(const OBNBuilding& building,
                                                            const std::optional<platform::DispatchQueue>& queue,
                                                            const platform::Value::Dictionary& startOptions,
                                                            Handler handler) {
    OBNLocationRequest request(building.identifier.value_or(""));
    if (!request.isValid()) return false;
    locationManager->requestLocationUpdates(request);
    indoorLocationHandler = std::move(handler);
    // Only another queue replaces the one in use.
    if (queue && !(*queue == platform::DispatchQueue::main())) callbackQueue = *queue;
    options = startOptions;
    return true;
}

// The handler, queue and options stay stored after a stop, until the next start.
bool OBNIndoorLocationManager::stopReportingIndoorLocation() {
    if (locationManager->state() == OBNLocationStateStopped) return false;
    locationManager->removeUpdates();
    return true;
}

bool OBNIndoorLocationManager::adjustLocationToRoute(std::shared_ptr<OBNIndoorRoute> route) {
    if (!route || route->steps.empty()) return false;
    adjustingRoute = std::move(route);
    return true;
}

bool OBNIndoorLocationManager::stopAdjustingLocation() {
    adjustingRoute.reset();
    return true;
}

std::shared_ptr<OBNIndoorLocation> OBNIndoorLocationManager::adjustLocation(
    const std::shared_ptr<OBNIndoorLocation>& location) const {
    // The steps are checked again because adjustingRoute is public and can be set without
    // adjustLocationToRoute.
    if (!location || !adjustingRoute || adjustingRoute->steps.empty()) return location;
    const OBNPlanarPoint moved =
        OBNPointAdjustedToRoute({location->x.doubleValue(), location->y.doubleValue()}, *adjustingRoute);
    // Changes the caller's object in place, so other holders of the pointer see the new x and y
    // too.
    location->x = moved.x;
    location->y = moved.y;
    return location;
}

void OBNIndoorLocationManager::locationManagerDidUpdateLocation(OBNLocationManager&,
                                                                const std::shared_ptr<OBNLocation>& location) {
    OBNConsole::write("updated location detected: " + location->description());
    deliver(olderForm(*location), std::nullopt);
}

void OBNIndoorLocationManager::locationManagerDidFailWithError(OBNLocationManager&, const platform::Error& error) {
    OBNConsole::write("error requesting location updates: " + error.localizedDescription());
}

void OBNIndoorLocationManager::locationManagerDidUpdateState(OBNLocationManager&, std::int32_t newState) {
    // Returns before state_ is touched, so a state of 1 stays 1 and the delegate hears nothing.
    if (newState == OBNLocationStateUserNotInBuilding) {
        deliver(nullptr, OBNLocationErrorFactory::userNotInBuildingError());
        return;
    }
    // Reports are not compared with the previous one: calculating followed by stopped tells the
    // delegate 0 twice.
    state_ = newState == OBNLocationStateStarted ? 1 : 0;
    if (auto target = delegate.lock()) target->indoorLocationManagerDidChangeState(*this, state_);
}

void OBNIndoorLocationManager::deliver(std::shared_ptr<OBNIndoorLocation> location,
                                       std::optional<platform::Error> error) {
    if (!indoorLocationHandler) return;
    // The block owns a copy of the handler, so replacing indoorLocationHandler does not affect
    // deliveries already queued.
    callbackQueue.async([handler = indoorLocationHandler, location = std::move(location), error = std::move(error)] {
        handler(location, error);
    });
}
