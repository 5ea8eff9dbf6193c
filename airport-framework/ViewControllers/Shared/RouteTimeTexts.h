#pragma once
// The texts of times and text heights the route rows and the POI cards and pages share.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/Font.h"

namespace palvexa {

// Whole minutes written out in the user's language with the locale's plural rules ("1 minute",
// "5 minutes").
std::string minutesTimeText(std::int64_t minutes);

// Whole minutes of a wait in seconds, truncated; none when the value is not finite or leaves the
// integer range.
std::optional<int> wholeMinutes(double seconds);

// The height a text takes in the font when wrapped to the width, every line counted.
double measuredTextHeight(const std::string& text, const platform::ui::Font& font, double width);

}  // namespace palvexa
