#include "ViewControllers/Settings/LocationForm.h"

#include "Model/_Airport.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/foundation/UserDefaults.h"

namespace palvexa {

bool TextEntryLocationForm::accepts(const std::string& value) const {
    if (value.empty()) return isOptional;
    return !textRegex || platform::RegularExpression(*textRegex).matchesEntirely(value);
}

std::shared_ptr<_Airport> LocationForm::openAirport() const { return airport_ ? airport_->openAirport() : nullptr; }

bool LocationForm::saveValues(const Values& values, const std::optional<Form::Position>& position) const {
    Form::SavedLocationForm copy{values, position, std::nullopt, std::nullopt};
    if (const auto airport = openAirport()) {
        copy.icao = airport->icao();
        copy.airportName = airport->name();
    }
    auto data = copy.encode();
    if (!data) return false;
    platform::UserDefaults::standard().setData(savedLocationFormKey(), std::move(*data));
    return true;
}

std::optional<Form::SavedLocationForm> LocationForm::savedCopy() const {
    return Form::SavedLocationForm::stored(savedLocationFormKey());
}

void LocationForm::deleteSavedCopy() const { platform::UserDefaults::standard().remove(savedLocationFormKey()); }

}  // namespace palvexa
