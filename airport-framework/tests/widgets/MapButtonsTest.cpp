// The map's small controls: the follow-me button through "focusStateChanged", the attribution card
// and the activity indicator. Pictures go to pictures/map-buttons/.
#include <gtest/gtest.h>

#include "ViewControllers/Views/CopywrightButton.h"
#include "ViewControllers/Views/CustomActivityIndicator.h"
#include "ViewControllers/Views/FocusButton.h"
#include "WidgetTestScreen.h"
#include "platform/foundation/DeviceState.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using namespace platform::ui;

// Fixture that checks the controls from both ends. Taps on the button come back as focus
// notifications, which the observer collects in posted, and apply sends a state the other way, as
// the map would, so that the button's look can be checked. The observer does not tell the two
// sources apart, so states sent by apply land in posted as well.
class MapButtonsTest : public UiTest {
protected:
    MapButtonsTest() {
        show(screen);
        // The fixture's own address serves as the observer key, and the destructor removes the
        // observer by that same key. A notification that does not parse into a FocusState gives an
        // empty optional and is skipped.
        platform::NotificationCenter::defaultCenter().addObserver(
            this,
            [this](const platform::Notification& notification) {
                if (auto state = FocusStateNotification::from(notification)) posted.push_back(*state);
            },
            FocusStateNotification::FocusStateChanged);
    }
    // The default center outlives the fixture and the callback captures this, so without the
    // removal a later post would write into a destroyed vector.
    ~MapButtonsTest() override { platform::NotificationCenter::defaultCenter().removeObserver(this); }

    std::shared_ptr<FocusButton> placeFocusButton(LocationStatus status) {
        auto button = std::make_shared<FocusButton>(status);
        button->setFrame({320, 700, 54, 54});
        screen->view()->addSubview(button);
        return button;
    }
    // Draining the executor lets queued reactions finish before the caller checks the button.
    void apply(FocusState state) {
        FocusStateNotification::post(state);
        executor.runUntilIdle();
    }

    std::shared_ptr<testing::MapStandInScreen> screen = std::make_shared<testing::MapStandInScreen>();
    std::vector<FocusState> posted;
};

TEST_F(MapButtonsTest, ThreeTapsCycleFocusCourseAndFreeCamera) {
    auto button = placeFocusButton(LocationStatus::available);
    EXPECT_EQ(button->focusState, FocusState::location);
    // The camera starts at location, so three taps walk through onFocus and onCourse and end at
    // location again. The executor is drained after each tap so that work left by one tap is done
    // before the next begins.
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(SimulatedUser::tap(*button));
        executor.runUntilIdle();
    }
    // Compared before apply is called, because that call would add a fourth entry to the list.
    EXPECT_EQ(posted, (std::vector<FocusState>{FocusState::onFocus, FocusState::onCourse, FocusState::location}));
    apply(FocusState::onCourse);
    EXPECT_TRUE(button->isSelected());
    EXPECT_EQ(button->currentImage()->name(), "Localizacion-guiado-orientacion");
    EXPECT_EQ(button->accessibilityLabel(), "tracking on with heading");
    testing::writePicture(*window, "map-buttons", "focus-on-course");
}

TEST_F(MapButtonsTest, WithoutPermissionOrTrackingTapsPostNothing) {
    auto button = placeFocusButton(LocationStatus::notRequest);
    // A permission that was not requested gives a disabled button whose state is off, unlike the
    // available status, which starts at location.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->focusState, FocusState::off);
    EXPECT_FALSE(SimulatedUser::tap(*button)) << "no finger presses a disabled button";
    // The handler is called anyway: it must post nothing even when reached.
    button->buttonPressed();
    apply(FocusState::airportWithoutLocation);
    // The state just applied was recorded by the observer too, so the list is emptied to leave
    // room for nothing but what the next press adds.
    posted.clear();
    button->buttonPressed();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(button->accessibilityLabel(), "tracking unavailable");

    apply(FocusState::off);
    EXPECT_EQ(button->currentImage()->name(), "iconosLocalizacionGuiadoNoDisponible")
        << "the no-tracking image stays for later disabled looks";
}

TEST_F(MapButtonsTest, TheAttributionCardExpandsAndCollapses) {
    auto attribution = std::make_shared<CopywrightButton>();
    attribution->setFrame({16, 740, 360, 44});
    screen->view()->addSubview(attribution);
    EXPECT_TRUE(attribution->copyrightLabel->isHidden());
    ASSERT_TRUE(SimulatedUser::tap(*attribution));
    EXPECT_FALSE(attribution->copyrightLabel->isHidden());
    EXPECT_TRUE(attribution->icon->isHidden());
    // Searches for one part of the text, so the rest of the attribution may change without
    // breaking the test.
    EXPECT_NE(attribution->copyrightLabel->attributedText().string().find("CARTO"), std::string::npos);
    testing::writePicture(*window, "map-buttons", "attribution-expanded");
    // The second tap goes to the same button and must undo both changes: the label hides and the
    // icon returns.
    ASSERT_TRUE(SimulatedUser::tap(*attribution));
    EXPECT_TRUE(attribution->copyrightLabel->isHidden());
    EXPECT_FALSE(attribution->icon->isHidden());
}

TEST_F(MapButtonsTest, TheIndicatorShrinksInTheBackgroundAndSpinsAgainInTheForeground) {
    auto indicator = std::make_shared<CustomActivityIndicator>();
    screen->view()->addSubview(indicator);
    // Two centre constraints fix the position and leave the size open, so the heights of 30 and 0
    // checked below come from the indicator itself.
    indicator->centerXAnchor().constraintEqualTo(screen->view()->centerXAnchor())->setActive(true);
    indicator->centerYAnchor().constraintEqualTo(screen->view()->centerYAnchor())->setActive(true);
    indicator->startAnimation();
    EXPECT_DOUBLE_EQ(testing::frameInWindow(*indicator).size.height, 30);
    EXPECT_NE(indicator->layer().animation("rotation"), nullptr);

    // The executor is not run between this post and the checks, so the indicator has to stop,
    // collapse and drop its rotation within the post call.
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(indicator->currentStateAnimation);
    EXPECT_DOUBLE_EQ(testing::frameInWindow(*indicator).size.height, 0);
    EXPECT_EQ(indicator->layer().animation("rotation"), nullptr);
    // The test does not call startAnimation again: the foreground notification alone must bring
    // back the running state and the height of 30.
    platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(indicator->currentStateAnimation);
    EXPECT_DOUBLE_EQ(testing::frameInWindow(*indicator).size.height, 30);
}

}  // namespace
}  // namespace palvexa
