/*
 * Judges single entries and keeps one stored copy per form in the user defaults, under the key the
 * concrete form supplies. Saving first reads the open airport's names and then stores them with
 * the values; the two steps are separate so that a form can read the names early and store later
 * from another thread.
 */
#include "ViewControllers/Settings/LocationForm.h"

#include "Model/_Airport.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/foundation/UserDefaults.h"

namespace palvexa {

bool TextEntryLocationForm::accepts(const std::string& value) const {
    if (value.empty()) return isOptional;
    // Empty text never reaches the pattern, so a pattern need not allow for it. Without a pattern
    // every non-empty value passes.
    return !textRegex || platform::RegularExpression(*textRegex).matchesEntirely(value);
}

std::shared_ptr<_Airport> LocationForm::openAirport() const { return airport_ ? airport_->openAirport() : nullptr; }

LocationForm::AirportNames LocationForm::openAirportNames() const {
    const auto airport = openAirport();
    return airport ? AirportNames{airport->icao(), airport->name()} : AirportNames{};
}

bool LocationForm::saveValues(const Values& values, const std::optional<Form::Position>& position) const {
    return storeCopy(values, position, openAirportNames());
}

bool LocationForm::storeCopy(const Values& values, const std::optional<Form::Position>& position,
                             const AirportNames& airport) const {
    // Encoding comes first: when it fails, the defaults are untouched and an earlier copy stays.
    auto data = Form::SavedLocationForm{values, position, airport.icao, airport.name}.encode();
    if (!data) return false;
    platform::UserDefaults::standard().setData(savedLocationFormKey(), std::move(*data));
    return true;
}

std::optional<Form::SavedLocationForm> LocationForm::savedCopy() const {
    return Form::SavedLocationForm::stored(savedLocationFormKey());
}

void LocationForm::deleteSavedCopy() const { platform::UserDefaults::standard().remove(savedLocationFormKey()); }

}  // namespace palvexa
