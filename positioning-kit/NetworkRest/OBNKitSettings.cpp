/*
 * Builds the settings in layers on top of the record's defaults. load applies the config file
 * through loadFromFile first and the environment second, so a variable wins over a file line. An
 * empty entry leaves the earlier layer's value standing. Byte counts from both sources pass
 * through one table and one check.
 */
#include "NetworkRest/OBNKitSettings.h"

#include <cstdlib>
#include <fstream>

#include "DebugTool/OBNConsole.h"
#include "platform/foundation/Numbers.h"

namespace {

// Text of blanks alone gives an empty string. For " key " the first kept index is 1 and the last
// 3, so 3 - 1 + 1 = 3 characters remain.
std::string trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// An unset variable and an empty one both keep the earlier value, so a variable can't be used to
// clear a setting.
void overrideFromEnvironment(const char* name, std::optional<std::string>& value) {
    if (const char* text = std::getenv(name); text && *text) value = text;
}

// The byte-count settings: their file keys, variables and fields.
struct ByteLimit {
    const char* key;
    const char* variable;
    // A pointer to member lets the file and environment loops write the right field without a
    // branch for each setting.
    std::int64_t OBNKitSettings::*field;
};
constexpr ByteLimit kByteLimits[] = {
    {"max_answer_bytes", "PALVEXA_KIT_MAX_ANSWER_BYTES", &OBNKitSettings::maximumAnswerBytes},
    {"max_model_bytes", "PALVEXA_KIT_MAX_MODEL_BYTES", &OBNKitSettings::maximumModelBytes},
    {"max_image_bytes", "PALVEXA_KIT_MAX_IMAGE_BYTES", &OBNKitSettings::maximumImageBytes},
};

void setByteLimit(OBNKitSettings& settings, const ByteLimit& limit, const std::string& text) {
    const auto bytes = platform::numbers::parseInteger(text);
    // Zero, negative and unreadable counts are refused, and the limit from the earlier layer stays
    // in force.
    if (!bytes || *bytes <= 0) {
        OBNConsole::write(std::string("Orbena >> ignoring setting ") + limit.key +
                          ": not a whole number of bytes above 0");
        return;
    }
    settings.*limit.field = *bytes;
}

}  // namespace

// A file that can't be opened yields no lines, so the settings come back as they were passed in.
// Unknown keys are passed over, and for a repeated key the last usable line wins.
OBNKitSettings OBNKitSettings::loadFromFile(const std::string& path, OBNKitSettings settings) {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        // The first equals sign splits the line, so "api_key = a=b" gives the value "a=b".
        size_t equals = line.find('=');
        // A # counts as a comment mark at the start of a line; after a value it is part of that
        // value.
        if (trimmed(line).starts_with("#") || equals == std::string::npos) continue;
        std::string key = trimmed(line.substr(0, equals));
        std::string value = trimmed(line.substr(equals + 1));
        if (value.empty()) continue;
        if (key == "cloud_base_url")
            settings.cloudBaseURL = value;
        else if (key == "api_key")
            settings.apiKey = value;
        else if (key == "email")
            settings.email = value;
        for (const ByteLimit& limit : kByteLimits) {
            if (key == limit.key) setByteLimit(settings, limit, value);
        }
    }
    return settings;
}

OBNKitSettings OBNKitSettings::load() {
    OBNKitSettings settings;
    if (const char* path = std::getenv("PALVEXA_KIT_CONFIG"); path && *path) settings = loadFromFile(path, settings);
    // cloudBaseURL is a plain string that must keep its earlier value, so the override goes
    // through an optional that stays empty when the variable is missing.
    std::optional<std::string> baseURL;
    overrideFromEnvironment("PALVEXA_KIT_CLOUD_URL", baseURL);
    if (baseURL) settings.cloudBaseURL = *baseURL;
    overrideFromEnvironment("PALVEXA_KIT_API_KEY", settings.apiKey);
    overrideFromEnvironment("PALVEXA_KIT_EMAIL", settings.email);
    for (const ByteLimit& limit : kByteLimits) {
        if (const char* text = std::getenv(limit.variable); text && *text) setByteLimit(settings, limit, text);
    }
    return settings;
}
