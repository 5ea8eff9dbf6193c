#pragma once
// Phone-state answers for the feature list sent to the engine at the start of a run.
#include <string>

class OBNPhoneStatusUtils {
public:
    static bool ble() { return true; }
    static bool gyro() { return true; }
    static bool compass() { return true; }
    static std::string activeLocationProvider() { return "HIGH_ACCURACY"; }
    // "WIFI_STATE_ENABLED" while the device's Wi-Fi radio is on.
    static std::string wifiSensorState();
    // "CONNECTED" when the internet is reached through Wi-Fi.
    static std::string wifiConnectedToNetwork();
    static bool powerSave();
};
