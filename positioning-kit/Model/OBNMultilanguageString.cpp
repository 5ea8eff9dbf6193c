/*
 * Keeps one text per locale key in a map that stays unset until the first store. The default
 * locale is reduced to "en" or "es", while keys passed to setValue are kept as given, so a text
 * stored under "es_ES" is not found under "es".
 */
#include "Model/OBNMultilanguageString.h"

OBNMultilanguageString::OBNMultilanguageString(const std::optional<std::string>& value,
                                               const std::optional<std::string>& defaultLocale)
    : OBNMultilanguageString() {
    // If either argument is missing, the delegated default "en" stays and the map stays unset.
    // With "es_ES" the text goes under the reduced key "es", where value() looks.
    if (value && defaultLocale) {
        setDefaultLocale(defaultLocale);
        setValue(value, this->defaultLocale);
    }
}

void OBNMultilanguageString::setDefaultLocale(const std::optional<std::string>& locale) {
    // A case-sensitive substring test: the region code "ES" does not count as Spanish.
    if (locale && locale->find("en") != std::string::npos)
        defaultLocale = "en";
    else if (locale && locale->find("es") != std::string::npos)
        defaultLocale = "es";
    else
        defaultLocale = "en";
}

void OBNMultilanguageString::setValue(const std::optional<std::string>& value,
                                      const std::optional<std::string>& locale) {
    // The map comes into being even when nothing is stored; an absent value leaves an existing
    // entry untouched.
    if (!map) map.emplace();
    if (value && locale) (*map)[*locale] = *value;
}

std::optional<std::string> OBNMultilanguageString::valueForLocale(const std::string& locale) const {
    if (!map) return std::nullopt;
    auto found = map->find(locale);
    if (found == map->end()) return std::nullopt;
    return found->second;
}

std::vector<std::string> OBNMultilanguageString::locales() const {
    std::vector<std::string> keys;
    if (map)
        for (const auto& entry : *map) keys.push_back(entry.first);
    return keys;
}
