/*
 * Turns seconds since 1970 into date text through ICU. Each public function picks a style and a
 * time zone, builds a fresh format for the user's locale and hands it to formatted(), which sets
 * the zone, formats and converts to UTF-8. Nothing is cached, so a change of the preferred
 * languages shows in the next call.
 */
#include "platform/foundation/LocalizedFormats.h"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/foundation/Dates.h"
#include "platform/foundation/Localization.h"

namespace platform {

namespace {

icu::Locale userLocale() {
    const auto languages = preferredLanguages();
    if (languages.empty()) return icu::Locale("en");
    std::string tag = languages.front();
    for (char& c : tag) {
        // ICU locale ids separate their parts with underscores: "es-ES" becomes "es_ES".
        if (c == '-') c = '_';
    }
    return icu::Locale(tag.c_str());
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string formatted(double secondsSince1970, std::unique_ptr<icu::DateFormat> format, const std::string& zone) {
    // ICU answers null when it cannot make a format; the caller then gets an empty text.
    if (!format) return {};
    // The format takes ownership of the new zone, so it is not deleted here.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    icu::UnicodeString text;
    // ICU dates count milliseconds: 86400 seconds become 86400000, which is 2 January 1970 in GMT.
    format->format(secondsSince1970 * 1000.0, text);
    return utf8(text);
}

std::string gmtDateText(double secondsSince1970, icu::DateFormat::EStyle style) {
    return formatted(secondsSince1970,
                     std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateInstance(style, userLocale())), "GMT");
}

}  // namespace

std::string longDateText(double secondsSince1970) { return gmtDateText(secondsSince1970, icu::DateFormat::kLong); }

std::string shortDateText(double secondsSince1970) { return gmtDateText(secondsSince1970, icu::DateFormat::kShort); }

std::string mediumDateText(double secondsSince1970) {
    return formatted(
        secondsSince1970,
        std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, userLocale())),
        dates::deviceTimeZone());
}

std::string mediumDateShortTimeText(double secondsSince1970) {
    return formatted(secondsSince1970,
                     std::unique_ptr<icu::DateFormat>(icu::DateFormat::createDateTimeInstance(
                         icu::DateFormat::kMedium, icu::DateFormat::kShort, userLocale())),
                     dates::deviceTimeZone());
}

}  // namespace platform
