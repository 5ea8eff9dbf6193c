#include "ViewControllers/Map/ProtocolsAndAux/AccessibleTexts.h"

#include "platform/foundation/Localization.h"

namespace palvexa {

std::string verboseValueIn(double value, platform::MeasureUnit unit) {
    return platform::longMeasurementText(value, unit);
}

std::string accesibilityDateText(double secondsSince1970) { return platform::longDateText(secondsSince1970); }

std::string configSwitchAccessibilityValue(bool isOn) { return platform::localized(isOn ? "ON" : "OFF"); }

}  // namespace palvexa
