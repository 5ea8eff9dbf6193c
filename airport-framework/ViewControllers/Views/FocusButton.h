#pragma once
// The follow-me button of the shared map: shows how the camera tracks the user and asks for the
// next tracking state when tapped; it changes only when "focusStateChanged" comes back.
#include "Model/InLocation.h"
#include "ViewControllers/Views/FocusState.h"
#include "platform/ui/Button.h"

namespace palvexa {

class FocusButton : public platform::ui::Button {
public:
    // `locationAvailable`: the location service's permission state now.
    explicit FocusButton(LocationStatus locationAvailable);
    ~FocusButton() override;

    void buttonPressed();
    void handle(const platform::Notification& notification);

    FocusState focusState = FocusState::off;

private:
    void configFromState(FocusState state);
};

}  // namespace palvexa
