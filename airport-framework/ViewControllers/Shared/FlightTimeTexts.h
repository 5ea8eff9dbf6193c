#pragma once
// How the flight screens write an instant (seconds since 1970): as the clock time in GMT, the same
// on every device, as a screen reader says that time, and as the user's short date.
#include <string>

namespace palvexa {

// "HH:mm" in GMT, 24-hour, whatever the device's zone and locale ("en-GB" short time style).
std::string flightClockText(double secondsSince1970);
// The hour and minute in GMT as "10 hr, 5 min" ("10 hr" on the hour, "5 min" under one).
std::string flightSpokenTime(double secondsSince1970);
// The user's short date style, in GMT.
std::string flightDateText(double secondsSince1970);

// The localized text of the framework's table, the English text being the key and fallback.
std::string flightText(const char* english);

}  // namespace palvexa
