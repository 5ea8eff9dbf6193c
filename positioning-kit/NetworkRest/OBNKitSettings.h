#pragma once
// Settings of the kit's cloud access, read from a config file and the environment. Credentials
// are never written to a log, so this record has no description.
#include <optional>
#include <string>

struct OBNKitSettings {
    static constexpr const char* kDefaultCloudBaseURL = "https://cloud.orbena.invalid";

    std::string cloudBaseURL = kDefaultCloudBaseURL;
    std::optional<std::string> apiKey;
    std::optional<std::string> email;

    // Lines "key = value" of the file named by PALVEXA_KIT_CONFIG (keys cloud_base_url, api_key,
    // email), then the variables PALVEXA_KIT_CLOUD_URL, PALVEXA_KIT_API_KEY and PALVEXA_KIT_EMAIL,
    // each overriding what came before.
    static OBNKitSettings load();
    static OBNKitSettings loadFromFile(const std::string& path, OBNKitSettings settings);
};
