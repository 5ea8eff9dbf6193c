#include "platform/foundation/LocalizedFormats.h"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/foundation/Localization.h"

namespace platform {

namespace {

icu::Locale userLocale() {
    const auto languages = preferredLanguages();
    if (languages.empty()) return icu::Locale("en");
    std::string tag = languages.front();
    for (char& c : tag) {
        if (c == '-') c = '_';
    }
    return icu::Locale(tag.c_str());
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string gmtDateText(double secondsSince1970, icu::DateFormat::EStyle style) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, userLocale()));
    if (!format) return {};
    format->adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
    icu::UnicodeString text;
    format->format(secondsSince1970 * 1000.0, text);
    return utf8(text);
}

}  // namespace

std::string longDateText(double secondsSince1970) { return gmtDateText(secondsSince1970, icu::DateFormat::kLong); }

std::string shortDateText(double secondsSince1970) { return gmtDateText(secondsSince1970, icu::DateFormat::kShort); }

}  // namespace platform
