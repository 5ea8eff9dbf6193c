#pragma once
// Sits between the positioning managers and the facade for one run: drops locations that come
// too soon or too close to the last one delivered, tells whether a location crossed between
// indoor and outdoor, and moves errors onto the request's operation queue.
#include <cstdint>
#include <memory>

#include "Location/OBNLocationRequest.h"
#include "Model/OBNLocation.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"

// What the positioning managers call.
class OBNLocationListenerInterface {
public:
    virtual ~OBNLocationListenerInterface() = default;
    virtual void onLocationChanged(const std::shared_ptr<OBNLocation>& location) = 0;
    virtual void onStatusChanged(std::int32_t state) = 0;
    virtual void onError(const platform::Error& error) = 0;
    virtual void onOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>&) {}
};

// What the facade implements.
class OBNLocationListenerDelegate {
public:
    virtual ~OBNLocationListenerDelegate() = default;
    virtual void notifyLocationChanged(const std::shared_ptr<OBNLocation>& location, bool environmentChanged) = 0;
    virtual void notifyStatusChanged(std::int32_t state) = 0;
    virtual void notifyErrorOcurred(const platform::Error& error) = 0;
    virtual void notifyOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>&) {}
};

class OBNLocationListener : public OBNLocationListenerInterface {
public:
    // No filter values, outdoor positions on, the main queue, no delegate.
    OBNLocationListener() = default;
    OBNLocationListener(const OBNLocationRequest& request, std::shared_ptr<OBNLocationListenerDelegate> delegate);

    // Locations and states go on at once on the caller's thread; errors through the queue.
    void onLocationChanged(const std::shared_ptr<OBNLocation>& location) override;
    void onStatusChanged(std::int32_t state) override;
    void onError(const platform::Error& error) override;
    void onOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>& location) override;

    bool shouldNotifyLocation(const OBNLocation& location) const;
    bool shouldNotifyLocationWithActualTimestamp(double milliseconds) const;
    bool shouldNotifyDisplacement(const OBNLocation& location) const;

    bool enableOutdoorPositions = true;
    bool isDeadReckoningActivated = false;
    bool intervalValueIsDefault = false;
    bool smallestDisplacementValueIsDefault = false;
    std::int32_t intervalToUpdate = 0;          // ms
    float smallestDisplacementToUpdate = 0.0f;  // metres
    std::shared_ptr<OBNLocation> lastNotifiedLocation;
    platform::DispatchQueue notificationQueue = platform::DispatchQueue::main();
    std::shared_ptr<OBNLocationListenerDelegate> delegate;
};
