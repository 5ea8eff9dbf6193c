#pragma once
// The language value sent with localized read-API requests: up to n supported language codes,
// most wanted first, joined by ",".
#include <string>
#include <vector>

namespace palvexa {

struct Locale {
    // From the user's preferred languages and the app's own localizations.
    static std::string langParameter(std::size_t n);
    static std::string langParameter(std::size_t n, const std::vector<std::string>& preferredLanguages,
                                     const std::vector<std::string>& appLocalizations);

    // The app's localizations, first the one it was developed in ("en" unless set).
    static std::vector<std::string> appLocalizations();
    static void setAppLocalizations(std::vector<std::string> localizations);
};

}  // namespace palvexa
