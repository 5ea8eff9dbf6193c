#include "platform/foundation/LocalizedFormats.h"

#include <memory>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numfmt.h>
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

icu::MeasureUnit* unitOf(MeasureUnit unit, UErrorCode& status) {
    switch (unit) {
        case MeasureUnit::meters:
            return icu::MeasureUnit::createMeter(status);
        case MeasureUnit::kilometers:
            return icu::MeasureUnit::createKilometer(status);
        case MeasureUnit::seconds:
            return icu::MeasureUnit::createSecond(status);
        case MeasureUnit::minutes:
            return icu::MeasureUnit::createMinute(status);
        case MeasureUnit::hours:
            break;
    }
    return icu::MeasureUnit::createHour(status);
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::string longMeasurementText(double value, MeasureUnit unit) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = userLocale();
    auto* numbers = icu::NumberFormat::createInstance(locale, status);
    if (U_FAILURE(status)) return {};
    numbers->setMaximumFractionDigits(0);
    // The measure format takes the number format over.
    icu::MeasureFormat format(locale, UMEASFMT_WIDTH_WIDE, numbers, status);
    icu::Measure measure(icu::Formattable(value), unitOf(unit, status), status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.formatMeasures(&measure, 1, text, position, status);
    return U_FAILURE(status) ? std::string() : utf8(text);
}

std::string longDateText(double secondsSince1970) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, userLocale()));
    if (!format) return {};
    format->adoptTimeZone(icu::TimeZone::createTimeZone("GMT"));
    icu::UnicodeString text;
    format->format(secondsSince1970 * 1000.0, text);
    return utf8(text);
}

}  // namespace platform
