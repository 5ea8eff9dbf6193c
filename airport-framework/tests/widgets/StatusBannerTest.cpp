// The status banner driven by posted states as the map, the data manager's progress and the route
// preview post them: texts, icon, progress bar, visibility and timed fades on virtual time.
// Pictures of each state go to pictures/status-banner/.
#include <gtest/gtest.h>

#include "ViewControllers/Views/LocalizingActivityView.h"
#include "WidgetTestScreen.h"
#include "platform/foundation/DeviceState.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using namespace platform::ui;
using Position = ShowActivityState::PositionState::Kind;
using Download = ShowActivityState::DownloadState::Kind;

class StatusBannerTest : public UiTest {
protected:
    StatusBannerTest() {
        show(screen);
        banner = std::make_shared<LocalizingActivityView>(LocalizingActivityView::Use::loc);
        // The position comes from the constraints below, so the frame must not be turned into
        // constraints of its own that compete with them.
        banner->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto root = screen->view();
        root->addSubview(banner);
        // Top, leading and trailing are pinned and no height is given, so the banner's height
        // follows from its content.
        LayoutConstraint::activate({banner->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor(), 12),
                                    banner->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                    banner->trailingAnchor().constraintEqualTo(root->trailingAnchor())});
    }
    // The main screen is shared between tests and one of them changes its text size, so it is
    // reset to keep that change out of the next test.
    ~StatusBannerTest() override { Screen::main().reset(); }

    // The banner reacts when the executor runs, not inside the post call, so checks made without
    // draining it would still see the previous state.
    void post(ShowActivityState state) {
        state.post();
        executor.runUntilIdle();
    }
    void postPosition(Position kind) { post(ShowActivityState::position(kind)); }
    // The quality is an optional flag: the tests pass true for a good fix and false for a poor
    // one.
    void postInSide(std::optional<bool> highQuality) { post({ShowActivityState::PositionState::inSide(highQuality)}); }
    bool shown() const { return !banner->isHidden(); }
    std::string text() const { return banner->label->text(); }
    // The icon's width as the screen draws it.
    double iconWidth() {
        // A changed constraint reaches the frame at the next layout pass, so the pass is forced
        // before the width is read.
        window->layoutIfNeeded();
        return banner->activity->frame().size.width;
    }
    void picture(const std::string& name) { testing::writePicture(*window, "status-banner", name); }

    std::shared_ptr<testing::MapStandInScreen> screen = std::make_shared<testing::MapStandInScreen>();
    std::shared_ptr<LocalizingActivityView> banner;
};

TEST_F(StatusBannerTest, TheAirportDownloadShowsServiceProgressAndFinish) {
    EXPECT_FALSE(shown());
    post(ShowActivityState::download(Download::service));
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "Loading airport");
    EXPECT_FALSE(banner->progressBar->isHidden());
    EXPECT_TRUE(banner->currentStateAnimation);
    picture("download-service");

    post(ShowActivityState::download(Download::download, 0.4F));
    EXPECT_EQ(text(), "Loading airport maps");
    EXPECT_FLOAT_EQ(banner->progressBar->progress(), 0.4F);
    // The animation's address is kept so that it can be compared after the next progress step. The
    // same pointer means the running spin was left alone and does not jump back to its start.
    const auto* spin = banner->activity->layer().animation("rotation");
    post(ShowActivityState::download(Download::download, 0.7F));
    EXPECT_FLOAT_EQ(banner->progressBar->progress(), 0.7F);
    EXPECT_EQ(banner->activity->layer().animation("rotation"), spin) << "the spinner is not started again";
    picture("download-progress");

    // Position states wait while the download is shown, unknown included.
    postPosition(Position::localizing);
    postPosition(Position::unknown);
    EXPECT_EQ(text(), "Loading airport maps");
    EXPECT_TRUE(shown());

    post(ShowActivityState::download(Download::downloadFinished));
    // The finished state goes back to the text of the service step and hides the bar at once,
    // while the banner itself stays up until its fade has run.
    EXPECT_EQ(text(), "Loading airport");
    EXPECT_TRUE(banner->progressBar->isHidden());
    picture("download-finished");
    executor.advanceBy(1.5);
    EXPECT_FALSE(shown());
    // A fade that left the opacity at 0 would make the next shown state invisible, so a hidden
    // banner must already be back at full opacity.
    EXPECT_FLOAT_EQ(banner->layer().opacity(), 1);

    // The position states posted during the download did not bring the banner back when it ended.
    // A fresh post after the finish is what shows it.
    postPosition(Position::localizing);
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "Determining your location");
}

TEST_F(StatusBannerTest, PositionStatesShowLocalizingKeepMovingAndOutsideTheAirport) {
    postInSide(false);
    EXPECT_FALSE(shown()) << "a first poor fix changes nothing";

    postPosition(Position::localizing);
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "Determining your location");
    EXPECT_DOUBLE_EQ(iconWidth(), 20);
    EXPECT_EQ(banner->activity->image()->name(), "oval");
    picture("localizing");

    postPosition(Position::localizingInSideAirport);
    EXPECT_EQ(text(), "Determining your location inside the airport");

    // The same poor fix that changed nothing at the start now asks the user to keep moving,
    // because a localizing state is on show when it arrives.
    postInSide(false);
    EXPECT_EQ(text(), "Keep moving to improve the accuracy of your location");
    EXPECT_EQ(banner->activity->image()->name(), "iconSignal");
    picture("keep-moving");

    postInSide(true);
    EXPECT_FALSE(shown());
    postInSide(false);
    EXPECT_FALSE(shown()) << "after a good fix one poor fix is swallowed again";

    postPosition(Position::notInAirport);
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "You are not inside the airport");
    // The icon gives up its width of 20 in this state, so the text does not keep an empty gap
    // beside it.
    EXPECT_DOUBLE_EQ(iconWidth(), 0);
    picture("not-in-airport");
    // Brackets the time on show: at 3.9 seconds the banner is still up, and at 3.9 + 0.6 = 4.5
    // seconds the fade has finished and it is hidden.
    executor.advanceBy(3.9);
    EXPECT_TRUE(shown());
    executor.advanceBy(0.6);
    EXPECT_FALSE(shown());

    // Hiding does not clear the remembered state, so a repeat of it counts as no change even
    // though the banner is no longer visible.
    postPosition(Position::notInAirport);
    EXPECT_FALSE(shown()) << "the same state again shows nothing";
}

TEST_F(StatusBannerTest, YouAreHereShowsForFourSecondsWithoutReplacingTheState) {
    postPosition(Position::localizing);
    post(ShowActivityState::inDestination());
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "You are here");
    // The arrival message is laid over the banner without being stored: the state still reads
    // localizing while the text says otherwise.
    EXPECT_EQ(banner->state, ShowActivityState::position(Position::localizing));
    picture("you-are-here");
    executor.advanceBy(3.9);
    EXPECT_TRUE(shown());
    executor.advanceBy(0.6);
    // The banner hides after the message and does not fall back to the localizing text, although
    // that is still its state.
    EXPECT_FALSE(shown());
}

TEST_F(StatusBannerTest, ANewerStateIsNeverHiddenByAnOlderFade) {
    postPosition(Position::notInAirport);
    // The second state arrives at 2 seconds, with the first one's hide still pending. The clock
    // then runs to 12 seconds, well past that moment, and the pending hide must have no effect.
    executor.advanceBy(2);
    postPosition(Position::localizing);
    executor.advanceBy(10);
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "Determining your location");

    // A state applied while the fade-out runs keeps the banner up too.
    postPosition(Position::notInAirport);
    // At 4.1 seconds the banner is between still shown (3.9) and hidden (4.5), so the new state
    // lands in the middle of the fade-out.
    executor.advanceBy(4.1);
    postPosition(Position::localizingInSideAirport);
    executor.advanceBy(1);
    EXPECT_TRUE(shown());
    // Being shown is not enough here, since the interrupted fade could leave the banner half
    // transparent.
    EXPECT_FLOAT_EQ(banner->layer().opacity(), 1);
}

TEST_F(StatusBannerTest, OtherNotificationsAndAReleasedBannerAreIgnored) {
    // Uses the right notification name with a case value that is none of the known states, so the
    // parsing of the content is tested and not the name filter.
    platform::NotificationCenter::defaultCenter().post(ShowActivityState::showActivityStateChanged, nullptr,
                                                       {{"case", "somethingElse"}});
    executor.runUntilIdle();
    EXPECT_FALSE(shown());

    // Posted without draining, so delivery is still pending when the superview and the fixture let
    // go of the banner. The run at the end then delivers to a receiver that is gone, and the
    // fixture's own post helper would miss this case because it drains at once.
    ShowActivityState::position(Position::localizing).post();
    banner->removeFromSuperview();
    banner.reset();
    EXPECT_NO_THROW(executor.runUntilIdle());
}

TEST_F(StatusBannerTest, AnAccessibilityTextSizeHidesIconAndProgressUntilADownloadState) {
    post(ShowActivityState::download(Download::service));
    // The current traits are copied and one field is changed, so the text size is the single
    // difference the banner sees.
    TraitCollection traits = Screen::main().traitCollection();
    traits.preferredContentSizeCategory = ContentSizeCategory::accessibilityLarge;
    Screen::main().setTraitCollection(traits);
    EXPECT_TRUE(banner->activity->isHidden());
    EXPECT_TRUE(banner->progressBar->isHidden());
    // Hiding the icon is not enough, as its width constraint would still hold the space, so the
    // width must drop to 0 too.
    EXPECT_DOUBLE_EQ(iconWidth(), 0);
    picture("accessibility-text-size");

    // The text size is still the accessibility one here. The next download state shows the bar
    // again regardless.
    post(ShowActivityState::download(Download::download, 0.5F));
    EXPECT_FALSE(banner->progressBar->isHidden());
}

TEST_F(StatusBannerTest, BackgroundStopsTheSpinnerAndForegroundRestartsIt) {
    postPosition(Position::localizing);
    // Without a running spinner at the start, the check that the background removes it would pass
    // for nothing, so the test stops here if there is none.
    ASSERT_NE(banner->activity->layer().animation("rotation"), nullptr);
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(banner->currentStateAnimation);
    EXPECT_EQ(banner->activity->layer().animation("rotation"), nullptr);
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(banner->currentStateAnimation);
    EXPECT_NE(banner->activity->layer().animation("rotation"), nullptr);
}

TEST_F(StatusBannerTest, TheRoutePillBlinksWhileShownAndIgnoresPostedStates) {
    // The pill is built without a window or superview. Showing and hiding it is what starts and
    // stops the blinking.
    LocalizingActivityView pill(LocalizingActivityView::Use::route);
    pill.setHidden(false);
    pill.label->setText("Walk to the exit");
    EXPECT_NE(pill.label->layer().animation("opacity"), nullptr);
    // The route kind has no icon width constraint, so code shared by both kinds has to allow for a
    // null pointer here.
    EXPECT_EQ(pill.imgWidthConstraint, nullptr);
    // A listening banner would now read "You are not inside the airport", so the unchanged text
    // proves that the pill does not follow posted states.
    postPosition(Position::notInAirport);
    EXPECT_EQ(pill.label->text(), "Walk to the exit");
    pill.setHidden(true);
    EXPECT_EQ(pill.label->layer().animation("opacity"), nullptr);
}

}  // namespace
}  // namespace palvexa
