#pragma once
// Where the read API lives and the key its login tokens are signed with, per environment. Read
// from a config file and the environment; secrets are never written to a log, so this record has
// no description.
#include <filesystem>
#include <string>
#include <vector>

namespace palvexa {

struct ReadApiEnvironment {
    std::string baseAddress;  // ends in "/api", no trailing "/"
    std::string secret;       // keys the HMAC-SHA512 signature of the login token
};

struct ReadApiSettings {
    ReadApiEnvironment production;
    ReadApiEnvironment staging;
    ReadApiEnvironment development;
    // Host apps that talk to production or staging; every other app talks to development.
    std::vector<std::string> productionApps;
    std::vector<std::string> stagingApps;
    // The operator's public web site, in front of the relative addresses of brand images and
    // brand pages; no trailing "/".
    std::string operatorSiteAddress;

    ReadApiSettings();

    // Lines "key = value" of the file named by PALVEXA_READ_API_CONFIG (keys production_url,
    // production_secret, staging_url, staging_secret, development_url, development_secret, and the
    // comma-separated production_apps and staging_apps, and operator_site_url), then the variables
    // PALVEXA_READ_API_ and the key in capitals, each overriding what came before.
    static ReadApiSettings load();
    static ReadApiSettings loadFromFile(const std::filesystem::path& path, ReadApiSettings settings);

    // Loaded on first use and kept; use() replaces them for the whole process (demo hosts, tests).
    static ReadApiSettings current();
    static void use(ReadApiSettings settings);

    // Exact, case-sensitive match of the host app's bundle identifier.
    const ReadApiEnvironment& environmentFor(const std::string& bundleIdentifier) const;
};

}  // namespace palvexa
