/*
 * Serves copies of one process-wide host list, filled by load() on the first call of current()
 * unless use() has set it before. Both functions take the same mutex, and a copy already handed
 * out does not change when the list is replaced.
 */
#include "Module/SharedLinkSettings.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <sstream>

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

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

SharedLinkSettings::SharedLinkSettings() : allowedHosts{"share.palvexa.invalid"} {}

SharedLinkSettings SharedLinkSettings::load() {
    SharedLinkSettings settings;
    // Only an unset variable keeps the built-in host, since a set one clears it first: "a.example,
    // ,b.example" gives two hosts, and an empty text gives a list that admits none.
    if (const char* hosts = std::getenv("PALVEXA_SHARED_LINK_HOSTS")) {
        settings.allowedHosts.clear();
        std::istringstream list(hosts);
        for (std::string host; std::getline(list, host, ',');) {
            if (auto name = trimmed(host); !name.empty()) settings.allowedHosts.push_back(std::move(name));
        }
    }
    return settings;
}

SharedLinkSettings SharedLinkSettings::current() {
    std::lock_guard lock(settingsMutex());
    if (!installed()) installed() = load();
    return *installed();
}

void SharedLinkSettings::use(SharedLinkSettings settings) {
    std::lock_guard lock(settingsMutex());
    installed() = std::move(settings);
}

}  // namespace palvexa
