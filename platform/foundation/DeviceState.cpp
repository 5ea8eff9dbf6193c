/*
 * Reports the device's identity, battery, Wi-Fi and power mode, and keeps the application's state
 * and the object that opens URLs. Host values come from uname and from files under a sysfs root
 * that can be changed, and a battery level that has been set wins over the host's. Setters change
 * the fields under a mutex and post their notifications after releasing it, so that an observer
 * can call the getters, which lock the same mutex.
 */
#include "platform/foundation/DeviceState.h"

#include <cstdlib>
#include <fstream>
#include <sys/utsname.h>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/Uuid.h"

namespace platform {
namespace {

// A missing or empty file gives nothing, but a blank first line gives an empty string.
std::optional<std::string> firstLine(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::string text;
    if (stream && std::getline(stream, text)) return text;
    return std::nullopt;
}

// The first battery's charge, or -1 on hosts without one.
float hostBatteryLevel(const std::filesystem::path& sysfs) {
    if (auto text = firstLine(sysfs / "class/power_supply/BAT0/capacity")) {
        // "87" gives 0.87. Text that is not a number, or one outside 0 to 100, counts as no
        // battery.
        if (auto percent = numbers::parseInteger(*text); percent && *percent >= 0 && *percent <= 100) {
            return static_cast<float>(*percent) / 100.0f;
        }
    }
    return -1.0f;
}

// A wireless interface (one with a "wireless" folder) whose flags say it is up.
bool hostWiFiUp(const std::filesystem::path& sysfs) {
    // Catches a missing folder without an exception: the loop does not run and the answer is
    // false.
    std::error_code failed;
    for (std::filesystem::directory_iterator entry(sysfs / "class/net", failed), end; !failed && entry != end;
         entry.increment(failed)) {
        if (!std::filesystem::exists(entry->path() / "wireless", failed)) continue;
        auto flags = firstLine(entry->path() / "flags");
        // The flags are hexadecimal and bit 0 means up: 0x1003 is up, 0x1002 is not. Base 16
        // accepts the 0x prefix.
        if (flags && (std::strtoul(flags->c_str(), nullptr, 16) & 0x1u)) return true;
    }
    return false;
}

// The struct starts zeroed, so a failed uname leaves empty strings.
utsname hostName() {
    utsname name{};
    uname(&name);
    return name;
}

}  // namespace

Device& Device::current() {
    static auto* device = new Device();  // never destroyed: queue threads may still use it at exit
    return *device;
}

Device::Device() : model_(hostName().machine), systemVersion_(hostName().release) {}

// Looks in memory, then in the install's file, and only then makes a new identifier. The lock is
// held throughout, so two first callers get the same one.
std::string Device::identifierForVendor() {
    std::lock_guard lock(mutex_);
    if (identifierForVendor_) return *identifierForVendor_;
    const auto file = FileLocations::libraryFolder() / "Device" / "identifierForVendor";
    if (auto stored = files::readContents(file)) {
        std::string text(stored->begin(), stored->end());
        // Stored text that is not a UUID is ignored, and the new identifier below is written over
        // it.
        if (uuidBytes(text)) identifierForVendor_ = text;
    }
    if (!identifierForVendor_) {
        identifierForVendor_ = randomUuidString();
        files::writeAtomically(file, *identifierForVendor_);
    }
    return *identifierForVendor_;
}

std::string Device::model() const { return model_; }

std::string Device::systemName() const { return "Linux"; }

std::string Device::systemVersion() const { return systemVersion_; }

float Device::batteryLevel() const {
    std::lock_guard lock(mutex_);
    // While monitoring is off the level is unknown, even if one has been set.
    if (!batteryMonitoring_) return -1.0f;
    return batteryLevel_ ? *batteryLevel_ : hostBatteryLevel(sysfsRoot_);
}

bool Device::isWiFiEnabled() const {
    std::lock_guard lock(mutex_);
    return hostWiFiUp(sysfsRoot_);
}

void Device::setSysfsRoot(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    sysfsRoot_ = std::move(root);
}

void Device::setBatteryMonitoringEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    batteryMonitoring_ = enabled;
}

bool Device::isLowPowerModeEnabled() const {
    std::lock_guard lock(mutex_);
    return lowPowerMode_;
}

void Device::setBatteryLevel(std::optional<float> level) {
    bool notify;
    {
        std::lock_guard lock(mutex_);
        // Compares the level that callers see, not the stored one. Setting 0.5 twice posts once,
        // and clearing a level that equals the host's posts nothing. The argument of value_or is
        // evaluated either way, so the host's file is read even when a level is set.
        const float before = batteryLevel_.value_or(hostBatteryLevel(sysfsRoot_));
        batteryLevel_ = level;
        notify = batteryMonitoring_ && before != batteryLevel_.value_or(hostBatteryLevel(sysfsRoot_));
    }
    if (notify) NotificationCenter::defaultCenter().post(kBatteryLevelDidChangeNotification, this);
}

void Device::setLowPowerModeEnabled(bool enabled) {
    {
        std::lock_guard lock(mutex_);
        // Setting the same value again posts nothing.
        if (lowPowerMode_ == enabled) return;
        lowPowerMode_ = enabled;
    }
    NotificationCenter::defaultCenter().post(kPowerStateDidChangeNotification, this);
}

void Device::setIdentifierForVendor(std::string identifier) {
    std::lock_guard lock(mutex_);
    if (identifier.empty()) {
        identifierForVendor_.reset();  // read again from the install's file
    } else {
        identifierForVendor_ = std::move(identifier);
    }
}

Application& Application::shared() {
    static auto* application = new Application();  // never destroyed, as above
    return *application;
}

Application::Application() : opener_(std::make_shared<DesktopURLOpener>()) {}

void Application::setURLOpener(std::shared_ptr<URLOpener> opener) {
    std::lock_guard lock(mutex_);
    // Null brings back the desktop opener, so opener_ always points to something and the callers
    // of opener() need no check.
    opener_ = opener ? std::move(opener) : std::make_shared<DesktopURLOpener>();
}

// Returns a shared copy, so an opener replaced in the middle of a call stays alive until the call
// ends, and it runs without the lock held.
std::shared_ptr<URLOpener> Application::opener() const {
    std::lock_guard lock(mutex_);
    return opener_;
}

bool Application::canOpenURL(const std::string& url) const { return opener()->canOpen(url); }

void Application::open(const std::string& url, std::function<void(bool)> completion) {
    // The URL is opened on the calling thread. The completion goes through the main queue, even
    // when the caller is already there.
    const bool opened = opener()->open(url);
    if (completion) DispatchQueue::main().async([completion = std::move(completion), opened] { completion(opened); });
}

Application::State Application::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// The order of the tests is the order of the notifications. Active to Background posts "will
// resign active", then "did enter background"; Background to Active posts "will enter foreground",
// then "did become active".
void Application::setState(State state) {
    State previous;
    {
        std::lock_guard lock(mutex_);
        previous = state_;
        state_ = state;
    }
    if (previous == state) return;
    std::vector<const char*> names;
    if (previous == State::Active) names.push_back(kApplicationWillResignActiveNotification);
    if (state == State::Background) names.push_back(kApplicationDidEnterBackgroundNotification);
    if (previous == State::Background) names.push_back(kApplicationWillEnterForegroundNotification);
    if (state == State::Active) names.push_back(kApplicationDidBecomeActiveNotification);
    // The new state is already stored, so state() returns it even to observers of the "will"
    // notifications.
    for (const char* name : names) NotificationCenter::defaultCenter().post(name, this);
}

}  // namespace platform
