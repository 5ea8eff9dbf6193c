/*
 * Builds the comma-separated language value from two ordered lists, the user's languages and the
 * app's localizations. The one-argument form fetches both and hands them to the other, which
 * shortens, reorders, filters, cuts and joins them in that order. The localization list is shared
 * by the whole process and is read and replaced under one mutex.
 */
#include "Network/LangParameter.h"

#include <algorithm>
#include <mutex>

#include "Common/Constants.h"
#include "platform/foundation/Localization.h"

namespace palvexa {
namespace {

// Without a hyphen, find gives npos and the whole code is kept: "pt-BR" becomes "pt", "en" stays
// "en".
std::string languageOnly(const std::string& code) { return code.substr(0, code.find('-')); }

std::vector<std::string> shortened(const std::vector<std::string>& codes) {
    std::vector<std::string> out;
    for (const auto& code : codes) out.push_back(languageOnly(code));
    return out;
}

std::mutex& localizationsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& localizations() {
    static std::vector<std::string> list{"en"};
    return list;
}

}  // namespace

std::string Locale::langParameter(std::size_t n) {
    return langParameter(n, platform::preferredLanguages(), appLocalizations());
}

std::string Locale::langParameter(std::size_t n, const std::vector<std::string>& preferredLanguages,
                                  const std::vector<std::string>& appLocalizations) {
    auto languages = shortened(preferredLanguages);
    const auto app = shortened(appLocalizations);
    // The app's own first language moves to the front when the user also speaks it.
    if (!app.empty() && (languages.empty() || app.front() != languages.front())) {
        // For user languages es, en and app language en, the list becomes en, es. The languages
        // passed over keep their relative order.
        if (auto found = std::find(languages.begin(), languages.end(), app.front()); found != languages.end()) {
            languages.erase(found);
            languages.insert(languages.begin(), app.front());
        }
    }
    const auto& supported = Constants::supportedLanguage();
    // Filtering comes before the cut to n, so unsupported languages do not use up places.
    std::erase_if(languages, [&](const std::string& code) {
        return std::find(supported.begin(), supported.end(), code) == supported.end();
    });
    if (n < languages.size()) languages.resize(n);
    // Runs after the cut, so even n = 0 gives "en" and the value is never empty.
    if (languages.empty()) languages.push_back("en");
    std::string joined;
    for (const auto& code : languages) joined += (joined.empty() ? "" : ",") + code;
    return joined;
}

std::vector<std::string> Locale::appLocalizations() {
    std::lock_guard lock(localizationsMutex());
    return localizations();
}

void Locale::setAppLocalizations(std::vector<std::string> list) {
    std::lock_guard lock(localizationsMutex());
    localizations() = std::move(list);
}

}  // namespace palvexa
