#pragma once
// Watches the battery level and the network reachability and reports the first values at start
// and every change to its subscriber.
#include <memory>

#include "Location/Internal/Sensors/OBNPhoneStatusSubscriber.h"
#include "platform/foundation/Reachability.h"

class OBNPhoneStatusListener {
public:
    OBNPhoneStatusListener() = default;
    OBNPhoneStatusListener(const OBNPhoneStatusListener&) = delete;
    OBNPhoneStatusListener& operator=(const OBNPhoneStatusListener&) = delete;
    // Stops observing, so no notification reaches a destroyed listener.
    ~OBNPhoneStatusListener();

    void start();
    // Battery monitoring stays on.
    void stop();

    void batteryLevelChanged();
    void reachabilityChanged();

    std::shared_ptr<platform::Reachability> internetReachability;
    std::weak_ptr<OBNPhoneStatusSubscriber> delegate;
};
