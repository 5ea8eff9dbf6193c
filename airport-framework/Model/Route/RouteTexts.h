#pragma once
// The duration and distance texts of routes and their outdoor legs, written one way for both.
#include <cstdint>
#include <string>

namespace palvexa {

// Under 3630 s a duration in its natural unit ("45 s", "12 min"); from then on whole minutes, halves away
// from zero, as hours and minutes ("1 hr 30 min", also "2 hr 0 min"); the locale's medium unit style.
std::string routeDurationText(double seconds);
// Whole metres: above 9999 "N km R m", else "N m"; these unit words are not localized.
std::string routeDistanceText(std::int64_t metres);

}  // namespace palvexa
