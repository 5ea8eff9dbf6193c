/*
 * Supplies the parking spot's texts, fields, position check and result page to the general
 * location form. Sending is a local save through saveValues, and its result tells the caller
 * whether the spot was stored.
 */
#include "ViewControllers/Settings/CarparkForm.h"

#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "platform/foundation/Localization.h"

namespace palvexa {

using platform::localized;

CarparkForm::CarparkForm(std::shared_ptr<const FormAirport> airport) : LocationForm(std::move(airport)) {}

std::string CarparkForm::titleForm() const { return localized("Save your parking spot"); }

std::string CarparkForm::buttonTitle() const { return localized("Save my parking spot"); }

std::vector<TextEntryLocationForm> CarparkForm::textEntries() const {
    using Space = TextEntryLocationForm::TextSpace;
    return {{localized("Parking spot"), localized("Module and number"), false, Space::short_, std::nullopt},
            {localized("Notes"), localized("Write a note"), true, Space::long_, std::nullopt}};
}

void CarparkForm::send(const Values& values, const std::optional<Form::Position>& position, Completion completion) {
    // The completion runs before send returns, so a caller must have its own state ready before
    // calling.
    completion(saveValues(values, position));
}

bool CarparkForm::validPosition(const Form::Position& position) const {
    const auto airport = openAirport();
    // With no open airport, or a building id that airport does not know, the pointer is null and
    // the position is refused.
    const auto building = airport ? airport->buildingFrom(position.buildingId) : nullptr;
    // The category must equal the constant exactly; a building of another category is refused even
    // if it has parking.
    return building && building->category() == kCarparkCategory;
}

FeedbackScreen CarparkForm::configureFeedbackScreen(bool success) const {
    // A spot that could not be stored must not be confirmed as saved.
    if (!success) {
        return {"iconosWarningT", localized("Sorry, your parking spot hasn't been saved"),
                localized("Please, try again later.")};
    }
    return {"Parking-plaza", localized("Your parking spot has been saved successfully"),
            localized("This service helps you remember the location of your vehicle in the airport car park.")};
}

}  // namespace palvexa
