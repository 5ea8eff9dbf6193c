/*
 * Writes one duration or length as localized text. string() first rescales a duration to its
 * natural unit if asked, then resolves the language, rounds the number and has ICU's measure
 * format add the unit name. An ICU failure on the way gives an empty string.
 */
#include "platform/foundation/MeasurementFormatter.h"

#include <cmath>
#include <memory>

#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>

#include "platform/foundation/Localization.h"

namespace platform {

namespace {

using Unit = MeasureUnit;

double secondsPer(Unit unit) { return unit == Unit::hours ? 3600 : unit == Unit::minutes ? 60 : 1; }

// The names are one step apart: ICU's "short" width is the medium style here, and the short style
// maps to ICU's "narrow".
UMeasureFormatWidth widthOf(MeasurementFormatter::UnitStyle style) {
    switch (style) {
        case MeasurementFormatter::UnitStyle::shortStyle:
            return UMEASFMT_WIDTH_NARROW;
        case MeasurementFormatter::UnitStyle::medium:
            return UMEASFMT_WIDTH_SHORT;
        case MeasurementFormatter::UnitStyle::longStyle:
            return UMEASFMT_WIDTH_WIDE;
    }
    return UMEASFMT_WIDTH_SHORT;
}

icu::MeasureUnit* icuUnit(Unit unit, UErrorCode& status) {
    switch (unit) {
        case Unit::seconds:
            return icu::MeasureUnit::createSecond(status);
        case Unit::minutes:
            return icu::MeasureUnit::createMinute(status);
        case Unit::hours:
            return icu::MeasureUnit::createHour(status);
        case Unit::meters:
            return icu::MeasureUnit::createMeter(status);
        case Unit::kilometers:
            return icu::MeasureUnit::createKilometer(status);
    }
    return nullptr;
}

double rounded(double value, int fractionDigits) {
    // A negative digit count is treated as 0. With one digit, 1.25 is scaled to 12.5, rounded to
    // 13 and answered as 1.3.
    const double scale = std::pow(10.0, std::max(0, fractionDigits));
    return std::round(value * scale) / scale;
}

}  // namespace

std::string MeasurementFormatter::string(double value, MeasureUnit unit) const {
    const bool duration = unit == Unit::seconds || unit == Unit::minutes || unit == Unit::hours;
    if (naturalScale && duration) {
        // The magnitude picks the unit and the sign stays with the value: -90 minutes are 5400
        // seconds in size, so they become -1.5 hours before rounding.
        const double seconds = std::fabs(value * secondsPer(unit));
        const Unit natural = seconds < 60 ? Unit::seconds : seconds < 3600 ? Unit::minutes : Unit::hours;
        value = value * secondsPer(unit) / secondsPer(natural);
        unit = natural;
    }
    const auto preferred = preferredLanguages();
    // An explicit locale wins, then the first preferred language, then "en".
    const std::string language = !locale.empty() ? locale : preferred.empty() ? "en" : preferred.front();
    UErrorCode status = U_ZERO_ERROR;
    const icu::MeasureFormat format(icu::Locale::createFromName(language.c_str()), widthOf(unitStyle), status);
    icu::MeasureUnit* measureUnit = icuUnit(unit, status);  // owned by the measure below
    if (U_FAILURE(status) || !measureUnit) {
        // No measure exists yet to own the unit, so it is freed here; deleting null does nothing.
        delete measureUnit;
        return {};
    }
    const icu::Measure measure(icu::Formattable(rounded(value, maximumFractionDigits)), measureUnit, status);
    icu::UnicodeString text;
    icu::FieldPosition position;
    format.formatMeasures(&measure, 1, text, position, status);
    if (U_FAILURE(status)) return {};
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

}  // namespace platform
