#pragma once
// Long dates for people in the user's first preferred language (ICU). Measurements are written by
// MeasurementFormatter.
#include <string>

namespace platform {

// The long date style without time, in the time zone GMT, e.g. "5 de marzo de 2024".
std::string longDateText(double secondsSince1970);
// The short date style without time, in the time zone GMT, e.g. "5/3/24".
std::string shortDateText(double secondsSince1970);
// The medium date style without time, in the device's time zone, e.g. "Mar 5, 2024".
std::string mediumDateText(double secondsSince1970);
// The medium date style with the short time style, in the device's time zone, e.g.
// "Mar 5, 2024, 10:15 AM".
std::string mediumDateShortTimeText(double secondsSince1970);

}  // namespace platform
