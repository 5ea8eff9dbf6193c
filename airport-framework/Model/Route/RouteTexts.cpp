/*
 * Turns a duration or a length into display text, using the platform's formatter for times and
 * plain integer division for distances.
 */
#include "Model/Route/RouteTexts.h"

#include <cmath>

#include "platform/foundation/MeasurementFormatter.h"

namespace palvexa {

std::string routeDurationText(double seconds) {
    platform::MeasurementFormatter formatter;
    formatter.unitStyle = platform::MeasurementFormatter::UnitStyle::medium;
    formatter.maximumFractionDigits = 0;
    using Unit = platform::MeasureUnit;
    if (seconds < 3630) {
        formatter.naturalScale = true;
        return formatter.string(seconds, Unit::seconds);
    }
    // Rounded before the split so that the minutes stay below 60: 7199 s becomes 120 minutes,
    // hence 2 and 0.
    const auto minutes = static_cast<std::int64_t>(std::llround(seconds / 60));
    return formatter.string(static_cast<double>(minutes / 60), Unit::hours) + " " +
           formatter.string(static_cast<double>(minutes % 60), Unit::minutes);
}

std::string routeDistanceText(std::int64_t metres) {
    // The remainder is not padded: 10005 gives "10 km 5 m".
    if (metres > 9999) return std::to_string(metres / 1000) + " km " + std::to_string(metres % 1000) + " m";
    return std::to_string(metres) + " m";
}

}  // namespace palvexa
