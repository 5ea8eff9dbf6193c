#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/URLOpener.h"

namespace platform {

// Notification names (posted on the default centre; object: the Device or the Application).
inline constexpr const char* kBatteryLevelDidChangeNotification = "platform.batteryLevelDidChange";
inline constexpr const char* kPowerStateDidChangeNotification = "platform.powerStateDidChange";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "platform.applicationDidBecomeActive";
inline constexpr const char* kApplicationWillResignActiveNotification = "platform.applicationWillResignActive";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "platform.applicationDidEnterBackground";
inline constexpr const char* kApplicationWillEnterForegroundNotification = "platform.applicationWillEnterForeground";

// The device: identity, battery, Wi-Fi radio and power mode. Values come from the host (sysfs,
// uname), battery and Wi-Fi read afresh at each call; battery, power mode and identifier can be set
// by tests and the demo host, and setters post the platform's change notifications.
class Device {
public:
    static Device& current();

    // Stable for this install: made once and kept under the library folder.
    std::string identifierForVendor();
    std::string model() const;
    std::string systemName() const;
    std::string systemVersion() const;

    // 0..1, or -1 while monitoring is off or the level is unknown.
    float batteryLevel() const;
    // Whether a wireless network interface is up.
    bool isWiFiEnabled() const;
    void setBatteryMonitoringEnabled(bool enabled);
    bool isLowPowerModeEnabled() const;

    // A level replaces the host's battery until none is given. Posts the battery notification when
    // monitoring is on and the level changed.
    void setBatteryLevel(std::optional<float> level);
    void setLowPowerModeEnabled(bool enabled);
    // An empty identifier drops the override: the install's stored one is read again.
    void setIdentifierForVendor(std::string identifier);
    // Where the host's battery and network interfaces are read ("/sys"; tests point it elsewhere).
    void setSysfsRoot(std::filesystem::path root);

private:
    Device();
    mutable std::mutex mutex_;
    std::optional<std::string> identifierForVendor_;
    const std::string model_;
    const std::string systemVersion_;
    std::filesystem::path sysfsRoot_ = "/sys";
    std::optional<float> batteryLevel_;
    bool batteryMonitoring_ = false;
    bool lowPowerMode_ = false;
};

// The app's life-cycle state; changes post the platform's transition notifications in order.
// Addresses are opened through an exchangeable opener (the desktop's by default).
class Application {
public:
    enum class State { Active = 0, Inactive = 1, Background = 2 };
    static Application& shared();

    State state() const;
    void setState(State state);

    void setURLOpener(std::shared_ptr<URLOpener> opener);
    bool canOpenURL(const std::string& url) const;
    // Hands the address to the opener; the completion learns on the main queue whether it was opened.
    void open(const std::string& url, std::function<void(bool)> completion = {});

private:
    Application();
    std::shared_ptr<URLOpener> opener() const;
    mutable std::mutex mutex_;
    State state_ = State::Active;
    std::shared_ptr<URLOpener> opener_;
};

}  // namespace platform
