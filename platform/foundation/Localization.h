#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {

// The user's languages, most preferred first ("es-ES", "en"). Taken from LANGUAGE or LANG
// unless set; never empty ("en" at least).
std::vector<std::string> preferredLanguages();
void setPreferredLanguages(std::vector<std::string> languages);
// The most preferred language's code without its region ("es" of "es-ES"); none when it has no code.
std::optional<std::string> preferredLanguageCode();

// Localized texts keyed by their English text: a lookup answers the text of the first preferred
// language whose table has the key (matching "es-ES" to a table "es"), else the English key itself.
class Localization {
public:
    static Localization& shared();

    void setTable(const std::string& language, std::map<std::string, std::string> table);
    // Loads every "<language>.json" of the folder: a JSON object of English text to translation.
    bool loadTables(const std::filesystem::path& folder, Error* error = nullptr);
    void clear();

    std::string localized(std::string_view english) const;
    // The same lookup with a fallback other than the key (keys that are no English text).
    std::string localized(std::string_view key, std::string_view defaultValue) const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::map<std::string, std::string>> tables_;
};

inline std::string localized(std::string_view english) { return Localization::shared().localized(english); }

}  // namespace platform
