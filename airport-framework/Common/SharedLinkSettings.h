#pragma once
// The web hosts whose shared-position links the module opens and writes, and the path word that
// tells the operator's own apps from every other host app.
#include <string>
#include <vector>

namespace palvexa {

struct SharedLinkSettings {
    static constexpr const char* ownAppsEnding = "sharedLocation";
    static constexpr const char* otherAppsEnding = "position";

    // Compared with a link's host without regard to case.
    std::vector<std::string> allowedHosts;

    SharedLinkSettings();

    // The comma-separated hosts of PALVEXA_SHARED_LINK_HOSTS, else the built-in one.
    static SharedLinkSettings load();
    // Loaded on first use and kept; use() replaces them for the whole process (demo hosts, tests).
    static SharedLinkSettings current();
    static void use(SharedLinkSettings settings);

    // The last path segment of this host app's links: "sharedLocation" for the operator's own apps
    // (the production host apps of the read-API settings), "position" for every other app.
    static std::string endingFor(const std::string& hostAppIdentifier);
};

}  // namespace palvexa
