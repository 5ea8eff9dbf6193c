#pragma once
// The outdoor hand-over's invitation shown in the first-launch dialog: its states, its action
// button hidden for a while, and the offer to resume the route once the user is at the airport.
#include <memory>

#include "Model/OutdoorRoute/OutdoorTransitionHandOver.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"

namespace palvexa {

class InvitationDialogScreens final : public TransitionScreens {
public:
    // The dialog is presented over `presenter` (the map screen), while it lives.
    explicit InvitationDialogScreens(std::weak_ptr<platform::ui::ViewController> presenter);

    void presentInvitation(InvitationState state, double actionHiddenSeconds, std::function<void()> action) override;
    InvitationState invitationState() const override;
    void setInvitationState(InvitationState state) override;
    void offerRoute(const std::shared_ptr<_Poi>& lastPoi, std::function<void()> resume) override;

    // The dialog on screen, if any.
    std::shared_ptr<PMRFirstLaunchVController> dialog() const;

private:
    void present(PMRFirstLaunchVController::State state, std::function<void()> action);

    std::weak_ptr<platform::ui::ViewController> presenter_;
    std::weak_ptr<PMRFirstLaunchVController> dialog_;
};

}  // namespace palvexa
