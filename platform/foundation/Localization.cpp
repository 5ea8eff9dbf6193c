/*
 * Looks up texts by their English key in per-language tables, following the user's languages in
 * order of preference. The language list comes from the environment on first use unless one was
 * set, and has its own mutex. Tables come from setTable, from a folder loaded at once, or from a
 * folder remembered and read when tables are first needed. Each path that uses the tables
 * therefore takes mutex_ and calls loadPendingFolder first.
 */
#include "platform/foundation/Localization.h"

#include <cstdlib>
#include <iostream>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/Files.h"
#include "platform/foundation/MessageCatalog.h"

namespace platform {
namespace {

std::mutex languagesMutex;
// Empty means not chosen yet; preferredLanguages then fills it from the host.
std::vector<std::string> chosenLanguages;

// "es_ES.UTF-8" -> "es-ES"; "C" and "POSIX" name no language.
std::string languageFromLocaleName(std::string name) {
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    for (auto& c : name) {
        if (c == '_') c = '-';
    }
    return name;
}

// LANGUAGE may hold several names in order of preference, while the locale variables give one. The
// result has at least one entry.
std::vector<std::string> hostLanguages() {
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string all(list);
        // For "de_AT:C:fr" the pieces are "de_AT", "C" and "fr", giving de-AT and fr. The last
        // piece ends at the string's size, so start moves one past it and the loop stops.
        for (std::size_t start = 0; start <= all.size();) {
            const auto end = std::min(all.find(':', start), all.size());
            if (auto language = languageFromLocaleName(all.substr(start, end - start)); !language.empty()) {
                languages.push_back(language);
            }
            start = end + 1;
        }
    }
    if (languages.empty()) {
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(variable); value && *value) {
                // A value that names no language doesn't end the search: with LC_ALL=C and
                // LANG=fr_FR.UTF-8 the result is fr-FR.
                if (auto language = languageFromLocaleName(value); !language.empty()) {
                    languages.push_back(language);
                    break;
                }
            }
        }
    }
    if (languages.empty()) languages.push_back("en");
    return languages;
}

}  // namespace

std::vector<std::string> preferredLanguages() {
    std::lock_guard lock(languagesMutex);
    if (chosenLanguages.empty()) chosenLanguages = hostLanguages();
    return chosenLanguages;
}

std::optional<std::string> preferredLanguageCode() {
    const auto languages = preferredLanguages();
    if (languages.empty()) return std::nullopt;
    // "pt-BR" gives "pt"; a tag with no separator is returned whole.
    auto code = languages.front().substr(0, languages.front().find_first_of("-_"));
    if (code.empty()) return std::nullopt;
    return code;
}

void setPreferredLanguages(std::vector<std::string> languages) {
    std::lock_guard lock(languagesMutex);
    // An empty list would be taken for "not chosen yet" and replaced by the host's languages, so
    // English stands in for it.
    chosenLanguages = languages.empty() ? std::vector<std::string>{"en"} : std::move(languages);
}

Localization& Localization::shared() {
    static auto* localization = new Localization();  // never destroyed: queue threads may still use it at exit
    return *localization;
}

void Localization::setTable(const std::string& language, std::map<std::string, std::string> table) {
    std::lock_guard lock(mutex_);
    loadPendingFolder();
    // Replaces the language's whole table; texts it had before, including those from the pending
    // folder, are not merged in.
    tables_[language] = std::move(table);
}

// Fills `loaded` without touching tables_, and stops at the first file that can't be read or
// parsed. Callers install the result only on true, so a bad file leaves no half-loaded set.
bool Localization::readTables(const std::filesystem::path& folder, Tables& loaded, Error* error) {
    const auto names = files::contentsOfDirectory(folder, error);
    if (!names) return false;
    for (const auto& name : *names) {
        const std::filesystem::path file = folder / name;
        const bool isJson = file.extension() == ".json";
        if (!isJson && file.extension() != ".mo") continue;
        const auto bytes = files::readContents(file, error);
        if (!bytes) return false;
        std::optional<std::map<std::string, std::string>> table;
        if (isJson) {
            // With exceptions turned off, malformed JSON gives a discarded value, which fails the
            // is_object test and ends in the error below.
            const auto json = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
            if (json.is_object()) {
                table.emplace();
                for (const auto& [english, translated] : json.items()) {
                    if (!translated.is_string()) {
                        // One value that isn't a text rejects the whole file.
                        table.reset();
                        break;
                    }
                    (*table)[english] = translated.get<std::string>();
                }
            }
        } else {
            table = readMessageCatalog(*bytes);
        }
        if (!table) {
            if (error) {
                const std::string form = isJson ? "a JSON object of texts" : "a compiled gettext catalog";
                *error = Error(kCocoaErrorDomain, files::kFileReadUnknownError,
                               {{kLocalizedDescriptionKey,
                                 Value("A localized-text table must be " + form + ": " + file.string())}});
            }
            return false;
        }
        // The file name without its extension is the language: "es-ES.json" fills "es-ES". merge
        // keeps texts already present, and names arrive sorted, so where es.json and es.mo share a
        // key the JSON text wins.
        auto& merged = loaded[file.stem().string()];
        merged.merge(*table);
    }
    return true;
}

bool Localization::loadTables(const std::filesystem::path& folder, Error* error) {
    Tables loaded;
    // Read before taking the lock, so lookups in other threads don't wait for these files.
    if (!readTables(folder, loaded, error)) return false;
    std::lock_guard lock(mutex_);
    loadPendingFolder();
    for (auto& [language, table] : loaded) tables_[language] = std::move(table);
    return true;
}

void Localization::loadTablesBeforeFirstUse(std::function<std::filesystem::path()> folder) {
    std::lock_guard lock(mutex_);
    // Only the function is stored; it is called at first use, so the folder can be decided late.
    pendingFolder_ = std::move(folder);
}

// Callers hold mutex_ already, so the folder function runs under that lock too.
void Localization::loadPendingFolder() const {
    if (!pendingFolder_) return;
    // Cleared before the call, so the folder is tried once even if loading fails; later lookups
    // then don't repeat the attempt or the message.
    const auto folder = std::exchange(pendingFolder_, nullptr)();
    Tables loaded;
    Error error;
    if (!readTables(folder, loaded, &error)) {
        std::cerr << "Localization: no texts loaded from " << folder.string() << " (" << error.localizedDescription()
                  << ")\n";
        return;
    }
    // Adds only languages that have no table yet, unlike loadTables, which overwrites them.
    for (auto& [language, table] : loaded) tables_.try_emplace(language, std::move(table));
}

void Localization::clear() {
    std::lock_guard lock(mutex_);
    // Dropped too, or the next lookup would fill the tables again.
    pendingFolder_ = nullptr;
    tables_.clear();
}

std::string Localization::localized(std::string_view english) const { return localized(english, english); }

std::string Localization::languageInUse() const {
    const auto languages = preferredLanguages();
    std::lock_guard lock(mutex_);
    loadPendingFolder();
    for (const auto& language : languages) {
        // Tries "es-MX", then "es". This picks the first language that has a table, even though
        // localized may take a single text from a later one.
        for (const auto& candidate : {language, language.substr(0, language.find('-'))}) {
            if (tables_.contains(candidate)) return candidate;
        }
    }
    return "en";
}

std::string Localization::localized(std::string_view english, std::string_view defaultValue) const {
    // Fetched before mutex_ is taken, so the two locks are not held together.
    auto languages = preferredLanguages();
    languages.push_back("en");  // the fallback before the key itself
    const std::string key(english);
    std::lock_guard lock(mutex_);
    loadPendingFolder();
    for (const auto& language : languages) {
        // The full tag first, then its language code.
        for (const auto& candidate : {language, language.substr(0, language.find('-'))}) {
            const auto table = tables_.find(candidate);
            // A missing table or text moves on to the next candidate, so the fallback works per
            // text: with es-MX preferred, a key absent from "es-MX" and "es" is looked up in "en"
            // before the default is used.
            if (table == tables_.end()) continue;
            const auto text = table->second.find(key);
            if (text != table->second.end()) return text->second;
        }
    }
    return std::string(defaultValue);
}

}  // namespace platform
