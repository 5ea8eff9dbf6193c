#pragma once
// One text in English and Spanish; `value` answers in the default locale, without fallback.
// Locales are held by their identifier text ("en", "es_ES", ...).
#include <map>
#include <optional>
#include <string>
#include <vector>

class OBNMultilanguageString {
public:
    OBNMultilanguageString() { setDefaultLocale(std::string("en")); }
    explicit OBNMultilanguageString(const std::optional<std::string>& defaultLocale) : OBNMultilanguageString() {
        setDefaultLocale(defaultLocale);
    }
    // Stores the value only when both value and locale are given.
    OBNMultilanguageString(const std::optional<std::string>& value, const std::optional<std::string>& defaultLocale);

    // Normalises to "en" or "es".
    void setDefaultLocale(const std::optional<std::string>& locale);
    void setValue(const std::optional<std::string>& value, const std::optional<std::string>& locale);
    std::optional<std::string> valueForLocale(const std::string& locale) const;
    std::optional<std::string> value() const { return valueForLocale(defaultLocale); }
    std::vector<std::string> locales() const;

    std::string defaultLocale;
    std::optional<std::map<std::string, std::string>> map;
};
