/*
 * Turns battery and reachability notifications into calls on a weakly held subscriber. start()
 * registers the observers and then runs both handlers once, so the delegate must be set beforehand
 * to receive the first values. The observers capture a raw `this`, which is why the destructor has
 * to remove them through stop().
 */
#include "Location/Internal/Sensors/OBNPhoneStatusListener.h"

#include "platform/foundation/DeviceState.h"
#include "platform/foundation/NotificationCenter.h"

OBNPhoneStatusListener::~OBNPhoneStatusListener() { stop(); }

void OBNPhoneStatusListener::start() {
    // Must come before the first batteryLevelChanged(): without monitoring the platform gives a
    // level of -1, which would be reported as -100.
    platform::Device::current().setBatteryMonitoringEnabled(true);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this, [this](const platform::Notification&) { batteryLevelChanged(); },
        platform::kBatteryLevelDidChangeNotification);
    center.addObserver(
        this, [this](const platform::Notification&) { reachabilityChanged(); },
        platform::kReachabilityChangedNotification);
    internetReachability = platform::Reachability::forInternetConnection();
    internetReachability->startNotifier();
    batteryLevelChanged();
    reachabilityChanged();
}

void OBNPhoneStatusListener::stop() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Null until the first start(), as when a listener is destroyed unused.
    if (internetReachability) internetReachability->stopNotifier();
}

void OBNPhoneStatusListener::batteryLevelChanged() {
    auto subscriber = delegate.lock();
    if (!subscriber) return;
    float percent = platform::Device::current().batteryLevel() * 100.0f;
    // The fraction is cut off, not rounded: 47.9 is reported as 47.
    subscriber->onBatteryLevelChanged(static_cast<std::int32_t>(percent));
}

void OBNPhoneStatusListener::reachabilityChanged() {
    auto subscriber = delegate.lock();
    if (!subscriber) return;
    platform::NetworkStatus status = platform::Reachability::forInternetConnection()->currentStatus();
    switch (status) {
        case platform::NetworkStatus::ReachableViaWiFi:
            subscriber->onNetworkReachabilityChanged(true, "WIFI");
            break;
        case platform::NetworkStatus::ReachableViaWWAN:
            subscriber->onNetworkReachabilityChanged(false, "MOBILE");
            break;
        case platform::NetworkStatus::NotReachable:
            subscriber->onNetworkReachabilityChanged(false, "NOT_CONNECTED");
            break;
    }
}
