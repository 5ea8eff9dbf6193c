#pragma once
// Settings of the kit's cloud access, read from a config file and the environment. Credentials
// are never written to a log, so this record has no description.
#include <cstdint>
#include <optional>
#include <string>

struct OBNKitSettings {
    static constexpr const char* kDefaultCloudBaseURL = "https://cloud.orbena.invalid";
    // Most bytes one answer may unpack to, by kind; a larger answer fails its call instead of
    // filling memory.
    static constexpr std::int64_t kDefaultMaximumAnswerBytes = std::int64_t{8} << 20;   // JSON
    static constexpr std::int64_t kDefaultMaximumModelBytes = std::int64_t{256} << 20;  // model archives
    static constexpr std::int64_t kDefaultMaximumImageBytes = std::int64_t{32} << 20;   // plans, icons

    std::string cloudBaseURL = kDefaultCloudBaseURL;
    std::optional<std::string> apiKey;
    std::optional<std::string> email;
    std::int64_t maximumAnswerBytes = kDefaultMaximumAnswerBytes;
    std::int64_t maximumModelBytes = kDefaultMaximumModelBytes;
    std::int64_t maximumImageBytes = kDefaultMaximumImageBytes;

    // Lines "key = value" of the file named by PALVEXA_KIT_CONFIG (keys cloud_base_url, api_key,
    // email, max_answer_bytes, max_model_bytes, max_image_bytes), then the variables
    // PALVEXA_KIT_CLOUD_URL, PALVEXA_KIT_API_KEY, PALVEXA_KIT_EMAIL, PALVEXA_KIT_MAX_ANSWER_BYTES,
    // PALVEXA_KIT_MAX_MODEL_BYTES and PALVEXA_KIT_MAX_IMAGE_BYTES, each overriding what came
    // before. A byte count that is not a whole number above 0 is ignored with a console line.
    static OBNKitSettings load();
    static OBNKitSettings loadFromFile(const std::string& path, OBNKitSettings settings);
};
