#pragma once
// The web hosts whose shared-position links the module opens.
#include <string>
#include <vector>

namespace palvexa {

struct SharedLinkSettings {
    // Compared with a link's host without regard to case.
    std::vector<std::string> allowedHosts;

    SharedLinkSettings();

    // The comma-separated hosts of PALVEXA_SHARED_LINK_HOSTS, else the built-in one.
    static SharedLinkSettings load();
    // Loaded on first use and kept; use() replaces them for the whole process (demo hosts, tests).
    static SharedLinkSettings current();
    static void use(SharedLinkSettings settings);
};

}  // namespace palvexa
