#include "Location/Internal/Sensors/OBNPhoneStatusUtils.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstring>

#include "platform/foundation/DeviceState.h"
#include "platform/foundation/Reachability.h"

std::string OBNPhoneStatusUtils::wifiSensorState() {
    ifaddrs* addresses = nullptr;
    if (getifaddrs(&addresses) != 0) return "WIFI_STATE_DISABLED";
    int awdlUp = 0;
    for (ifaddrs* entry = addresses; entry; entry = entry->ifa_next) {
        if (entry->ifa_name && (entry->ifa_flags & IFF_UP) && std::strcmp(entry->ifa_name, "awdl0") == 0) ++awdlUp;
    }
    freeifaddrs(addresses);
    return awdlUp >= 2 ? "WIFI_STATE_ENABLED" : "WIFI_STATE_DISABLED";
}

std::string OBNPhoneStatusUtils::wifiConnectedToNetwork() {
    auto reachability = platform::Reachability::forInternetConnection();
    reachability->startNotifier();
    bool viaWiFi = reachability->isReachableViaWiFi();
    reachability->stopNotifier();
    return viaWiFi ? "CONNECTED" : "DISCONNECTED";
}

bool OBNPhoneStatusUtils::powerSave() { return platform::Device::current().isLowPowerModeEnabled(); }
