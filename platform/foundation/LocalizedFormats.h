#pragma once
// Texts for people in the user's first preferred language (ICU): measurements with their unit
// written out and long dates.
#include <string>

namespace platform {

enum class MeasureUnit { meters, kilometers, seconds, minutes, hours };

// The value rounded to a whole number with the unit's long name, e.g. "5 metros" in Spanish.
std::string longMeasurementText(double value, MeasureUnit unit);
// The long date style without time, in the time zone GMT, e.g. "5 de marzo de 2024".
std::string longDateText(double secondsSince1970);

}  // namespace platform
