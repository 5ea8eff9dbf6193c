// The first-launch invitation to the reduced-mobility options, and the outdoor hand-over's states
// shown in the same dialog.
#include <gtest/gtest.h>

#include "SettingsUiTest.h"
#include "ShownControls.h"
#include "ViewControllers/Config-PMR/ConfigViewController.h"
#include "ViewControllers/Config-PMR/InvitationDialogScreens.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;
using Kind = PMRFirstLaunchVController::State::Kind;

// Holds the host weakly, as the map's own source does: the host presents the dialog that holds this.
class HostAsMap : public SharedMapControllerSource {
public:
    explicit HostAsMap(std::weak_ptr<ViewController> host) : host_(std::move(host)) {}
    // Gives null once the host is gone, so a caller has to check the result.
    std::shared_ptr<ViewController> sharedMapController() override { return host_.lock(); }

private:
    std::weak_ptr<ViewController> host_;
};

// The host belongs to the base fixture, which is constructed first, so maps can be made from it in
// its initialiser.
class FirstLaunchDialog : public testing::SettingsUiTest {
protected:
    // The namespace has to be written out: inside the class this method hides the free function of
    // the same name.
    bool shows(const std::string& text) { return testing::shows(*window, text); }

    std::shared_ptr<HostAsMap> maps = std::make_shared<HostAsMap>(host);
};

// Shared by two tests, one expecting the text and one expecting its absence. It has to match the
// screen's wording exactly, or the absence would be found for the wrong reason.
constexpr const char* kPrmText =
    "By activating the options specifically designed for Persons of Reduced Mobility (PRM) all your routes will be "
    "without barriers and voice instructions will be enriched during navigation.";

TEST_F(FirstLaunchDialog, IsShownOnceAndItsButtonOpensTheOptionsOverTheMap) {
    // Returns the dialog, or null if the stored key says it was shown before. The other tests also
    // expect a dialog, so each must start with that key unset.
    auto dialog = PMRFirstLaunchVController::showOnFirstLaunch(*host, maps, {map, routeOption});
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(platform::UserDefaults::standard().boolValue(PMRFirstLaunchVController::kFirstLaunchKey));
    // Checked before any time passes: the animation alters what is drawn, while the view's
    // property already holds its end value.
    EXPECT_EQ(dialog->view()->alpha(), 1) << "the fade sets its end value at once";
    pass();
    EXPECT_EQ(host->presentedViewController(), dialog.get());
    EXPECT_EQ(dialog->state().kind, Kind::pmr);
    EXPECT_TRUE(shows("Skip"));
    EXPECT_TRUE(shows("Options available for PRM"));
    EXPECT_TRUE(shows(kPrmText));
    picture("first-launch-invitation");
    EXPECT_FALSE(PMRFirstLaunchVController::showOnFirstLaunch(*host, maps, {map, routeOption})) << "only once";

    ASSERT_TRUE(ShownViews::tapText(*window, "Configure PRM"));
    pass();
    // The host now presents the options directly, so the invitation has made way for them instead
    // of staying underneath.
    EXPECT_TRUE(dynamic_cast<ConfigViewController*>(host->presentedViewController()));
    picture("first-launch-options-opened");
}

TEST_F(FirstLaunchDialog, TheSkipButtonOnlyCloses) {
    auto dialog = PMRFirstLaunchVController::showOnFirstLaunch(*host, maps, {map, routeOption});
    pass();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(ShownViews::tapText(*window, "Skip"));
    pass();
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(FirstLaunchDialog, TheOutdoorHandOverShowsItsStatesAndHidesItsButtonForAWhile) {
    InvitationDialogScreens screens(host);
    // Counts the calls of the cancel action. It must still be 0 at the end, since resuming the
    // route is not cancelling it.
    int cancelled = 0;
    // The 5 is how long the button stays hidden. The passes of 0.6 and 4.5 add up to 5.1, just
    // beyond it; any time used by the spinner check only adds to that.
    screens.presentInvitation(InvitationState::withoutLocation, 5, [&] { ++cancelled; });
    pass(0.6);
    const auto dialog = screens.dialog();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(shows("Cancel route"));
    EXPECT_FALSE(shows("Skip"));
    EXPECT_TRUE(shows("Not located"));
    EXPECT_FALSE(dialog->customActivity->isHidden());
    picture("handover-without-location");
    EXPECT_EQ(dialog->customActivity->frame().size, (Size{30, 30}));
    EXPECT_GT(changedWhileTurning(*dialog->customActivity, "handover-spinner"), 20) << "the indicator turns";
    pass(4.5);
    EXPECT_TRUE(shows("Cancel route")) << "shown again on the timer";

    for (const auto& [state, name] : {std::pair{InvitationState::locationOut, "handover-outside"},
                                      std::pair{InvitationState::locationInSide, "handover-inside"}}) {
        screens.setInvitationState(state);
        EXPECT_EQ(screens.invitationState(), state);
        picture(name);
    }
    int resumed = 0;
    // Nothing is passed as the first argument, so the sentence expected below stops after its
    // colon and space.
    screens.offerRoute(nullptr, [&] { ++resumed; });
    EXPECT_EQ(screens.invitationState(), InvitationState::locationIndoor);
    EXPECT_FALSE(shows("Cancel route"));
    EXPECT_TRUE(shows("Te guiamos hasta tu destino: "));
    picture("handover-at-the-airport");
    ASSERT_TRUE(ShownViews::tapText(*window, "Resume route"));
    pass();
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(FirstLaunchDialog, ACompactHeightHidesTheTextAndFillsTheScreen) {
    // Works on a copy and changes only the height class, leaving the other traits as they were. It
    // is set before the dialog is made, so the dialog is built for the compact height from the
    // start.
    TraitCollection traits = Screen::main().traitCollection();
    traits.verticalSizeClass = SizeClass::compact;
    Screen::main().setTraitCollection(traits);
    auto dialog = PMRFirstLaunchVController::showOnFirstLaunch(*host, maps, {map, routeOption});
    pass();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(shows("Options available for PRM"));
    EXPECT_FALSE(shows(kPrmText));
}

// A dialog still open goes with the screen under it, its images and constraints with it.
TEST_F(FirstLaunchDialog, ADialogLeftOpenGoesWithTheScreenItCovers) {
    std::weak_ptr<PMRFirstLaunchVController> left;
    {
        auto dialog = PMRFirstLaunchVController::showOnFirstLaunch(*host, maps, {map, routeOption});
        pass();
        ASSERT_EQ(host->presentedViewController(), dialog.get());
        left = dialog;
    }
    show(std::make_shared<ViewController>());
    // The window has already moved to another screen, so these are the test's last holds. Had
    // HostAsMap kept the host strongly, host, dialog and map source would hold each other in a
    // ring and the dialog would never expire.
    host.reset();
    maps.reset();
    EXPECT_TRUE(left.expired());
}

}  // namespace
}  // namespace palvexa
