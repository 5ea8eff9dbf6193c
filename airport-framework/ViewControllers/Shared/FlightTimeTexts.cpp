/*
 * Writes a flight's instant as clock time, spoken time or short date, and looks up the flight
 * screens' localized texts. The spoken time is worked out by arithmetic on the seconds of the GMT
 * day, without a calendar.
 */
#include "ViewControllers/Shared/FlightTimeTexts.h"

#include <cmath>

#include "platform/foundation/Dates.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LocalizedFormats.h"
#include "platform/foundation/MeasurementFormatter.h"

namespace palvexa {

std::string flightClockText(double secondsSince1970) {
    // Built on the first call and reused by later ones.
    static const platform::dates::DateFormatter formatter("HH:mm", "GMT");
    return formatter.format(secondsSince1970);
}

std::string flightSpokenTime(double secondsSince1970) {
    const auto secondsOfDay = static_cast<long long>(std::floor(secondsSince1970)) % 86400;
    // The remainder is negative before 1970, so a day is added: -60 becomes 86340, which is 23:59.
    const long long day = secondsOfDay < 0 ? secondsOfDay + 86400 : secondsOfDay;
    const long long hours = day / 3600;
    const long long minutes = day % 3600 / 60;
    platform::MeasurementFormatter formatter;
    formatter.unitStyle = platform::MeasurementFormatter::UnitStyle::medium;
    formatter.maximumFractionDigits = 0;
    using Unit = platform::MeasureUnit;
    const auto hourText = formatter.string(static_cast<double>(hours), Unit::hours);
    const auto minuteText = formatter.string(static_cast<double>(minutes), Unit::minutes);
    // Hours are tested first, so midnight reads as zero minutes rather than as nothing; 36300
    // seconds give 10 hours and 5 minutes, joined by a comma.
    if (hours == 0) return minuteText;
    if (minutes == 0) return hourText;
    return hourText + ", " + minuteText;
}

std::string flightDateText(double secondsSince1970) { return platform::shortDateText(secondsSince1970); }

std::string flightText(const char* english) { return platform::localized(english); }

}  // namespace palvexa
