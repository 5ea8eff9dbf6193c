#pragma once
// The parking spot: "sending" stores it, and the stored copy under "carparkKey" is the saved spot.
#include "ViewControllers/Settings/LocationForm.h"

namespace palvexa {

class CarparkForm final : public LocationForm {
public:
    static constexpr const char* kSavedKey = "carparkKey";
    static constexpr const char* kCarparkCategory = "PARKING PUBLICO";

    explicit CarparkForm(std::shared_ptr<const FormAirport> airport);

    std::string titleForm() const override;
    std::vector<TextEntryLocationForm> textEntries() const override;
    std::string buttonTitle() const override;
    bool positionRequired() const override { return true; }
    std::string savedLocationFormKey() const override { return kSavedKey; }
    bool sendHasDelay() const override { return false; }
    // Completes at once, with false when the spot could not be stored.
    void send(const Values& values, const std::optional<Form::Position>& position, Completion completion) override;
    // Only a place in a public car-park building of the open airport; its level is not checked.
    bool validPosition(const Form::Position& position) const override;
    FeedbackScreen configureFeedbackScreen(bool success) const override;
};

}  // namespace palvexa
