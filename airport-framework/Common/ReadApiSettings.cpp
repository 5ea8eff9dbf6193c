/*
 * Settings start from built-in defaults, are overlaid by the config file and then by environment
 * variables, and are cached for the process under a mutex. Readers receive copies, so replacing
 * the cached record never alters one already handed out. A host app's identifier then selects one
 * of the three environments.
 */
#include "Common/ReadApiSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "Common/SettingsText.h"

namespace palvexa {
namespace {

// Every setting by its key, so the file and the environment share one table.
void apply(ReadApiSettings& settings, const std::string& key, const std::string& value) {
    // The table points into the record passed in, so it has to be rebuilt on each call and cannot
    // be a shared static.
    const std::map<std::string, std::string*> texts{
        {"production_url", &settings.production.baseAddress},   {"production_secret", &settings.production.secret},
        {"staging_url", &settings.staging.baseAddress},         {"staging_secret", &settings.staging.secret},
        {"development_url", &settings.development.baseAddress}, {"development_secret", &settings.development.secret},
        {"operator_site_url", &settings.operatorSiteAddress},
    };
    if (auto found = texts.find(key); found != texts.end()) {
        *found->second = value;
    } else if (key == "production_apps") {
        // The list is replaced as a whole, not extended: naming one app drops the default ones. A
        // key that matches nothing is ignored.
        settings.productionApps = commaSeparated(value);
    } else if (key == "staging_apps") {
        settings.stagingApps = commaSeparated(value);
    }
}

// Lists the keys looked up in the environment. A setting added to apply() but not here could be
// set from the file only.
constexpr const char* kKeys[] = {"production_url",  "production_secret", "staging_url",
                                 "staging_secret",  "development_url",   "development_secret",
                                 "production_apps", "staging_apps",      "operator_site_url"};

std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}

// Empty until the first load or use(), which is how current() knows whether to load.
std::optional<ReadApiSettings>& currentSettings() {
    static std::optional<ReadApiSettings> settings;
    return settings;
}

}  // namespace

ReadApiSettings::ReadApiSettings()
    : production{"https://api.airports.talvimo.invalid/api",
                 "fKvz7dsylVc5uc6ZYex4FyGIrGYpTUhZzCaq6pmlwKQ7OgJpcgCSOp1WIIfRt5zaFfTQV1KJU2vMTySXGdBzFBX75YYNLcEmzTxHq"
                 "7"
                 "SJqUExFnJdlErQOeg24X2JWCme"},
      staging{"https://api-staging.airports.talvimo.invalid/api",
              "NbaLlb5c2L8NTJz0yrPzlI4lKurUthFBEZ4zstKs4RTNlDp7tgMeGslhOs1eS8hfA8qJVPfIDqwRQXNiduzUfBzB8j1MSyvuulAtcHWd"
              "JkpYbBLhHMsnTDHombC5FLK"},
      development{"https://api-dev.airports.talvimo.invalid/api",
                  "P1HhdIh1oux2JpzjDtviQAUlXXFrA392aEEvyqloR1StgmYdXrUYxuXTZ25RgFzM1PnMsGIVxcXTpMktNGI8Xy7aspxN"},
      productionApps{"com.talvimo.Airports", "com.talvimo.AirportsTravel"},
      stagingApps{"com.talvimo.Airports.staging", "com.talvimo.AirportsTravel.staging"},
      operatorSiteAddress("https://www.talvimo.invalid") {}

ReadApiSettings ReadApiSettings::loadFromFile(const std::filesystem::path& path, ReadApiSettings settings) {
    // A file that cannot be opened yields no lines, so the settings passed in come back unchanged.
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // Only the first "=" separates, so "k = a=b" has the key "k" and the value "a=b".
        const auto equals = line.find('=');
        if (trimmed(line).starts_with("#") || equals == std::string::npos) continue;
        const std::string value = trimmed(line.substr(equals + 1));
        // An empty value leaves the earlier setting in place, so a line cannot clear one.
        if (!value.empty()) apply(settings, trimmed(line.substr(0, equals)), value);
    }
    return settings;
}

ReadApiSettings ReadApiSettings::load() {
    ReadApiSettings settings;
    if (const char* path = std::getenv("PALVEXA_READ_API_CONFIG"); path && *path)
        settings = loadFromFile(path, settings);
    for (const std::string key : kKeys) {
        // The key "staging_url" is read from PALVEXA_READ_API_STAGING_URL.
        std::string name = "PALVEXA_READ_API_" + key;
        // The parameter is unsigned because toupper is undefined for negative character values.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        if (const char* value = std::getenv(name.c_str()); value && *value) apply(settings, key, value);
    }
    return settings;
}

ReadApiSettings ReadApiSettings::current() {
    std::lock_guard lock(currentMutex());
    // Loading under the lock keeps two threads from both doing it on first use.
    if (!currentSettings()) currentSettings() = load();
    return *currentSettings();
}

void ReadApiSettings::use(ReadApiSettings settings) {
    std::lock_guard lock(currentMutex());
    // If this runs before the first current(), the config file and environment variables are not
    // read by it at all.
    currentSettings() = std::move(settings);
}

// The reference points into this record and must not outlive it.
const ReadApiEnvironment& ReadApiSettings::environmentFor(const std::string& bundleIdentifier) const {
    const auto listed = [&](const std::vector<std::string>& apps) {
        return std::find(apps.begin(), apps.end(), bundleIdentifier) != apps.end();
    };
    // Production is tested first, so an app in both lists gets production.
    if (listed(productionApps)) return production;
    if (listed(stagingApps)) return staging;
    return development;
}

}  // namespace palvexa
