/*
 * Answers each question from the device or a short-lived reachability object at the moment of the
 * call; nothing is cached.
 */
#include "Location/Internal/Sensors/OBNPhoneStatusUtils.h"

#include "platform/foundation/DeviceState.h"
#include "platform/foundation/Reachability.h"

std::string OBNPhoneStatusUtils::wifiSensorState() {
    return platform::Device::current().isWiFiEnabled() ? "WIFI_STATE_ENABLED" : "WIFI_STATE_DISABLED";
}

std::string OBNPhoneStatusUtils::wifiConnectedToNetwork() {
    auto reachability = platform::Reachability::forInternetConnection();
    reachability->startNotifier();
    bool viaWiFi = reachability->isReachableViaWiFi();
    reachability->stopNotifier();
    // A mobile connection also counts as DISCONNECTED, since only the Wi-Fi route is asked about.
    return viaWiFi ? "CONNECTED" : "DISCONNECTED";
}

bool OBNPhoneStatusUtils::powerSave() { return platform::Device::current().isLowPowerModeEnabled(); }
