#pragma once
// Texts the screens read out: measurements with the unit written out, long dates and the value of
// a control that works as a switch.
#include <string>

#include "platform/foundation/LocalizedFormats.h"
#include "platform/foundation/MeasurementFormatter.h"

namespace palvexa {

// The value rounded to a whole number with the unit's long name, in the user's language.
std::string verboseValueIn(double value, platform::MeasureUnit unit);
// The long date without time, in GMT.
std::string accesibilityDateText(double secondsSince1970);
// "ON" or "OFF", localized.
std::string configSwitchAccessibilityValue(bool isOn);

}  // namespace palvexa
