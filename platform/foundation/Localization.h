#pragma once

#include <filesystem>
#include <functional>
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

// Marks a text that is looked up later (kept in a table or chosen among several), so that the key
// extractor (xgettext with the keyword textKey) finds it; it is the key itself.
constexpr const char* textKey(const char* key) { return key; }

// Localized texts keyed by their English text: a lookup answers the text of the first preferred
// language whose table has the key (matching "es-ES" to a table "es"), else the English table's,
// else the key itself.
class Localization {
public:
    static Localization& shared();

    void setTable(const std::string& language, std::map<std::string, std::string> table);
    // Loads every "<language>.json" (a JSON object of English text to translation) and every
    // "<language>.mo" (a compiled gettext catalog) of the folder.
    bool loadTables(const std::filesystem::path& folder, Error* error = nullptr);
    // The tables of the folder the function names, loaded before the next use of the tables (a
    // lookup, a change or clear()), so the folder may be settled after this call; a folder that does
    // not load is reported on the console and leaves the tables as they were.
    void loadTablesBeforeFirstUse(std::function<std::filesystem::path()> folder);
    void clear();

    std::string localized(std::string_view english) const;
    // The language the lookups answer in: the first preferred language (its tag, then its code) that
    // has a table, else "en". The voice speaks it, so that it reads the texts in their own language.
    std::string languageInUse() const;
    // The same lookup with a fallback other than the key (keys that are no English text).
    std::string localized(std::string_view key, std::string_view defaultValue) const;

private:
    using Tables = std::map<std::string, std::map<std::string, std::string>>;
    static bool readTables(const std::filesystem::path& folder, Tables& tables, Error* error);
    void loadPendingFolder() const;  // with mutex_ held

    mutable std::mutex mutex_;
    mutable Tables tables_;                                         // guarded by mutex_
    mutable std::function<std::filesystem::path()> pendingFolder_;  // guarded by mutex_
};

inline std::string localized(std::string_view english) { return Localization::shared().localized(english); }

}  // namespace platform
