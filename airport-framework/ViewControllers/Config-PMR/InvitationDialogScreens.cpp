/*
 * Shows the outdoor hand-over's progress in a dialog, translating between its invitation states
 * and the dialog's kinds. present creates the dialog and remembers it weakly; later calls find it
 * through dialog and change it in place. Once it has gone, setInvitationState does nothing, while
 * offerRoute shows a new one.
 */
#include "ViewControllers/Config-PMR/InvitationDialogScreens.h"

namespace palvexa {

using Kind = PMRFirstLaunchVController::State::Kind;

namespace {

Kind kindOf(InvitationState state) {
    switch (state) {
        case InvitationState::withoutLocation:
            return Kind::withoutLocation;
        case InvitationState::locationOut:
            return Kind::locationOut;
        case InvitationState::locationInSide:
            return Kind::locationInSide;
        case InvitationState::locationIndoor:
            return Kind::locationIndoor;
    }
    return Kind::withoutLocation;
}

}  // namespace

InvitationDialogScreens::InvitationDialogScreens(std::weak_ptr<platform::ui::ViewController> presenter)
    : presenter_(std::move(presenter)) {}

std::shared_ptr<PMRFirstLaunchVController> InvitationDialogScreens::dialog() const {
    auto shown = dialog_.lock();
    // A closed dialog can still be alive, for example while its timer holds it, so it must also
    // have a presenting screen to count as shown.
    return shown && shown->presentingViewController() ? shown : nullptr;
}

void InvitationDialogScreens::present(PMRFirstLaunchVController::State state, std::function<void()> action) {
    const auto presenter = presenter_.lock();
    if (!presenter) return;
    auto shown = std::make_shared<PMRFirstLaunchVController>();
    shown->setState(std::move(state), std::move(action));
    shown->presentOver(*presenter);
    dialog_ = shown;
}

void InvitationDialogScreens::presentInvitation(InvitationState state, double actionHiddenSeconds,
                                                std::function<void()> action) {
    present({kindOf(state), nullptr}, std::move(action));
    // Looked up again because present returns without showing anything when the presenter is gone.
    if (const auto shown = dialog()) shown->hiddeActionButtonFor(actionHiddenSeconds);
}

InvitationState InvitationDialogScreens::invitationState() const {
    const auto shown = dialog();
    if (!shown) return InvitationState::withoutLocation;
    switch (shown->state().kind) {
        case Kind::locationOut:
            return InvitationState::locationOut;
        case Kind::locationInSide:
            return InvitationState::locationInSide;
        case Kind::locationIndoor:
            return InvitationState::locationIndoor;
        // The remaining kinds have no matching invitation state and read as withoutLocation, as
        // does having no dialog.
        default:
            return InvitationState::withoutLocation;
    }
}

void InvitationDialogScreens::setInvitationState(InvitationState state) {
    // This setState overload leaves the action alone, and the destination is carried over.
    if (const auto shown = dialog()) shown->setState({kindOf(state), shown->state().destination});
}

void InvitationDialogScreens::offerRoute(const std::shared_ptr<_Poi>& lastPoi, std::function<void()> resume) {
    if (const auto shown = dialog()) {
        // The action is replaced together with the state, because the same button now resumes the
        // route.
        shown->setState({Kind::locationIndoor, lastPoi}, std::move(resume));
        return;
    }
    present({Kind::locationIndoor, lastPoi}, std::move(resume));
}

}  // namespace palvexa
