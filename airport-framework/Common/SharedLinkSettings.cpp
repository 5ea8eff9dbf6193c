/*
 * Keeps one process-wide settings value behind a mutex, filled by the first current() or by use().
 * Callers get copies, so a later use() does not alter a value already taken.
 */
#include "Common/SharedLinkSettings.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "Common/ReadApiSettings.h"
#include "Common/SettingsText.h"

namespace palvexa {
namespace {

std::mutex& settingsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<SharedLinkSettings>& installed() {
    static std::optional<SharedLinkSettings> settings;
    return settings;
}

}  // namespace

SharedLinkSettings::SharedLinkSettings() : allowedHosts{"share.palvexa.invalid"} {}

SharedLinkSettings SharedLinkSettings::load() {
    SharedLinkSettings settings;
    // A variable that is set but empty still replaces the built-in host and leaves the list empty;
    // only an unset one keeps it.
    if (const char* hosts = std::getenv("PALVEXA_SHARED_LINK_HOSTS")) {
        settings.allowedHosts = commaSeparated(hosts);
    }
    return settings;
}

SharedLinkSettings SharedLinkSettings::current() {
    std::lock_guard lock(settingsMutex());
    // Loading runs under the lock, so load() must not call current() or use(): the mutex is not
    // recursive.
    if (!installed()) installed() = load();
    return *installed();
}

void SharedLinkSettings::use(SharedLinkSettings settings) {
    std::lock_guard lock(settingsMutex());
    installed() = std::move(settings);
}

std::string SharedLinkSettings::endingFor(const std::string& hostAppIdentifier) {
    const auto own = ReadApiSettings::current().productionApps;
    return std::find(own.begin(), own.end(), hostAppIdentifier) != own.end() ? ownAppsEnding : otherAppsEnding;
}

}  // namespace palvexa
