#include "ViewControllers/Map/ProtocolsAndAux/AccessibleTexts.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/MeasurementFormatter.h"

namespace palvexa {

std::string verboseValueIn(double value, platform::MeasureUnit unit) {
    platform::MeasurementFormatter formatter;
    formatter.unitStyle = platform::MeasurementFormatter::UnitStyle::longStyle;
    return formatter.string(value, unit);
}

std::string accesibilityDateText(double secondsSince1970) { return platform::longDateText(secondsSince1970); }

std::string configSwitchAccessibilityValue(bool isOn) {
    return platform::localized(isOn ? "ON" : platform::textKey("OFF"));
}

}  // namespace palvexa
