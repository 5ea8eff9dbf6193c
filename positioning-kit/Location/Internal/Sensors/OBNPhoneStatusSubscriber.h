#pragma once
// Receives the phone status listener's reports: battery level and network reachability.
#include <cstdint>
#include <string>

class OBNPhoneStatusSubscriber {
public:
    virtual ~OBNPhoneStatusSubscriber() = default;
    // Battery level in percent; -100 when the level is not available.
    virtual void onBatteryLevelChanged(std::int32_t level) {}
    // Whether the internet is reached through Wi-Fi, and "WIFI", "MOBILE" or "NOT_CONNECTED".
    virtual void onNetworkReachabilityChanged(bool reachableViaWiFi, const std::string& activeNetwork) {}
};
