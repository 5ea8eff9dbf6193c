/*
 * Turns seconds since 1970 into text and back through ICU, which counts in milliseconds. A
 * DateFormatter fixes its pattern and zone when built and locks around each use of its ICU object.
 * The ISO 8601 functions share two such formatters, one for writing and one for reading, while the
 * device zone is a separate setting under its own mutex.
 */
#include "platform/foundation/Dates.h"

#include <cmath>
#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace platform::dates {

// Keeps ICU's headers out of Dates.h. The destructor is defined in this file because unique_ptr
// needs the complete type to delete it.
struct DateFormatter::Icu {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

namespace {

std::mutex zoneMutex;
std::string chosenDeviceZone;  // empty: the process default

const DateFormatter& isoWriter() {
    // The quoted 'Z' is plain text, so it is true only because the formatter's zone is UTC.
    static const auto* writer =
        new DateFormatter("yyyy-MM-dd'T'HH:mm:ss'Z'", kUtc);  // shared by all threads until exit
    return *writer;
}

const DateFormatter& isoReader() {
    // XXXXX accepts "Z" or an offset with a colon, and an offset in the text takes the place of
    // the formatter's UTC.
    static const auto* reader = new DateFormatter("yyyy-MM-dd'T'HH:mm:ssXXXXX", kUtc);
    return *reader;
}

}  // namespace

void setDeviceTimeZone(const std::string& zoneId) {
    std::lock_guard lock(zoneMutex);
    chosenDeviceZone = zoneId;
}

std::string deviceTimeZone() {
    {
        std::lock_guard lock(zoneMutex);
        if (!chosenDeviceZone.empty()) return chosenDeviceZone;
    }
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string utf8;
    id.toUTF8String(utf8);
    return utf8;
}

DateFormatter::DateFormatter(std::string pattern, std::string zoneId)
    : pattern_(std::move(pattern)), icu_(std::make_unique<Icu>()) {
    UErrorCode status = U_ZERO_ERROR;
    icu_->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_),
                                                           icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) throw std::invalid_argument("invalid date pattern \"" + pattern_ + "\"");
    // The device zone is read once, here. A later setDeviceTimeZone() does not reach formatters
    // already built.
    const std::string zone = zoneId.empty() ? deviceTimeZone() : zoneId;
    std::unique_ptr<icu::TimeZone> timeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    // ICU answers an unknown id with a special zone, not with null, so it has to be compared.
    if (*timeZone == icu::TimeZone::getUnknown()) throw std::invalid_argument("unknown time zone \"" + zone + "\"");
    // The format takes ownership of the zone, hence release().
    icu_->format->adoptTimeZone(timeZone.release());
    // Otherwise February 30 would roll over into March instead of failing.
    icu_->format->setLenient(false);
}

DateFormatter::~DateFormatter() = default;

std::string DateFormatter::format(double secondsSince1970) const {
    icu::UnicodeString text;
    {
        std::lock_guard lock(mutex_);
        icu_->format->format(static_cast<UDate>(secondsSince1970 * 1000.0), text);
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::optional<double> DateFormatter::parse(std::string_view text) const {
    const auto unicode = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    UDate date;
    {
        std::lock_guard lock(mutex_);
        date = icu_->format->parse(unicode, position);
    }
    // ICU stops where the pattern is satisfied and ignores the rest, so the end position must
    // match too. Both numbers count UTF-16 units.
    if (position.getErrorIndex() >= 0 || position.getIndex() != unicode.length()) return std::nullopt;
    return date / 1000.0;
}

// Floor drops the fraction towards the past: -0.5 becomes 23:59:59 on the last day of 1969.
std::string iso8601String(double secondsSince1970) { return isoWriter().format(std::floor(secondsSince1970)); }

std::optional<double> parseIso8601(std::string_view text) { return isoReader().parse(text); }

}  // namespace platform::dates
