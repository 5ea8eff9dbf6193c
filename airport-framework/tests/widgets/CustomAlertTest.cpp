// The custom alert presented over a screen: its card with icon, texts, buttons and check boxes,
// handlers that run only once the alert is gone, and scrolling only for content taller than the
// card. Pictures go to pictures/custom-alert/.
#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "WidgetTestScreen.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using namespace platform::ui;
using Style = CustomAlertAction::Style;

class CustomAlertTest : public UiTest {
protected:
    // The screen is a member with its own initialiser, so it exists before this body runs and
    // shows it.
    CustomAlertTest() { show(screen); }

    // The presentation is animated. The second that follows lets it finish, so that the frames and
    // pictures taken afterwards show the alert at rest.
    void present(const std::shared_ptr<CustomAlertViewController>& alert) {
        screen->present(alert, true);
        executor.advanceBy(1);
    }
    void picture(const std::string& name) { testing::writePicture(*window, "custom-alert", name); }

    std::shared_ptr<testing::MapStandInScreen> screen = std::make_shared<testing::MapStandInScreen>();
};

TEST_F(CustomAlertTest, AButtonClosesTheAlertAndItsHandlerRunsOnlyOnceTheAlertIsGone) {
    auto alert =
        std::make_shared<CustomAlertViewController>("Duty free", "20% off perfumes until noon, next to gate B12.",
                                                    Image::named("geoCatCormMar", Constants::SDK_BUNDLE()));
    // The handler keeps a reference to this vector, which must therefore live until the executor
    // has run the handler.
    std::vector<std::string> pressed;
    alert->addAction(std::make_shared<CustomAlertAction>(
        "Ir al destino", Style::guide, [&](CustomAlertAction& button) { pressed.push_back(*button.currentTitle()); }));
    auto ok = std::make_shared<CustomAlertAction>("Ok", Style::plain);
    alert->addAction(ok);
    present(alert);
    ASSERT_EQ(screen->presentedViewController(), alert.get());
    EXPECT_FALSE(alert->card().isScrollEnabled());
    // Written while the alert is still up: the probes read this picture, and the tap below
    // dismisses the alert.
    const PictureProbes probes(testing::writePicture(*window, "custom-alert", "icon-title-message-two-buttons"));

    auto* guide = ShownViews::withText<CustomAlertAction>(*window, "Ir al destino");
    ASSERT_NE(guide, nullptr);
    // The guide button's icon follows its title 10 points on, with nothing drawn between them.
    const Rect title = testing::frameInWindow(guide->titleLabel());
    const Rect icon = testing::frameInWindow(guide->imageView());
    // The half point below the 10-point gap leaves room for rounding in the title's measured
    // width.
    EXPECT_GE(icon.minX(), title.maxX() + 9.5);
    EXPECT_TRUE(probes.showsInk(title));
    EXPECT_TRUE(probes.showsInk(icon));
    // The probed strip keeps one point clear of title and icon, so that their soft edges do not
    // count as ink. For a gap of 10 it is 10 - 2 = 8 points wide.
    EXPECT_TRUE(probes.isPlain({title.maxX() + 1, icon.minY(), icon.minX() - title.maxX() - 2, icon.size.height}));
    ASSERT_TRUE(SimulatedUser::tap(*guide));
    // The tap has only begun the dismissal here. A handler run at this point could not yet present
    // something else over the screen.
    EXPECT_TRUE(pressed.empty()) << "the handler waits for the dismissal";
    // Long enough for the dismissal to end, after which both effects are checked: the handler ran
    // exactly once, and the screen presents nothing.
    executor.advanceBy(0.6);
    EXPECT_EQ(pressed, std::vector<std::string>{"Ir al destino"});
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(CustomAlertTest, APlainButtonAloneStacksUnderTheCentredTexts) {
    auto alert =
        std::make_shared<CustomAlertViewController>("No guidance", "This airport offers no routes yet.", nullptr);
    auto ok = std::make_shared<CustomAlertAction>("Ok", Style::plain);
    alert->addAction(ok);
    present(alert);
    picture("plain-button-no-icon");
    const auto& arranged = alert->stack().arrangedSubviews();
    // Two texts and one button make three. The stack holds a fourth view although the alert was
    // given no icon, so positions in it do not shift with the icon.
    ASSERT_EQ(arranged.size(), 4U);
    const double middle = window->bounds().midX();
    // Starts at 1 because each view is compared with the one before it.
    for (size_t i = 1; i < arranged.size(); ++i) {
        const Rect frame = testing::frameInWindow(*arranged[i]);
        EXPECT_NEAR(frame.midX(), middle, 0.5) << i;
        // Compares top edges only, so this holds the order of the views and not the space between
        // them.
        EXPECT_GT(frame.minY(), testing::frameInWindow(*arranged[i - 1]).minY()) << i;
    }
    EXPECT_GE(testing::frameInWindow(*ok).size.height, 40);
}

TEST_F(CustomAlertTest, ACheckBoxReportsEachTickAndLeavesTheAlertOpen) {
    auto alert =
        std::make_shared<CustomAlertViewController>("No guidance", "This airport offers no routes yet.", nullptr);
    std::vector<bool> ticks;
    auto check =
        std::make_shared<CustomAlertCheck>("Do not show it again", [&](bool selected) { ticks.push_back(selected); });
    alert->addAction(check);
    alert->addAction(std::make_shared<CustomAlertAction>("Ok", Style::bordered));
    present(alert);

    ASSERT_TRUE(SimulatedUser::tap(*check));
    // The tick is an image that is there or not: set by the first tap, null again after the
    // second.
    EXPECT_NE(check->imageView->image(), nullptr);
    picture("check-ticked");
    ASSERT_TRUE(SimulatedUser::tap(*check));
    // The callback gets the state after each tap, so a box that starts unticked reports true and
    // then false.
    EXPECT_EQ(ticks, (std::vector<bool>{true, false}));
    EXPECT_EQ(check->imageView->image(), nullptr);
    EXPECT_EQ(screen->presentedViewController(), alert.get());
}

TEST_F(CustomAlertTest, TheCardScrollsOnlyWhenItsContentIsTallerThanTheScreenAllows) {
    std::string longMessage;
    // Forty lines are meant to outgrow any height the card may take, which is what turns scrolling
    // on; the short texts of the first test leave it off.
    for (int i = 0; i < 40; ++i) longMessage += "Follow the green signs\n";
    auto alert = std::make_shared<CustomAlertViewController>("Shuttle", longMessage, nullptr);
    alert->addAction(std::make_shared<CustomAlertAction>("Ok", Style::filled));
    present(alert);
    EXPECT_TRUE(alert->card().isScrollEnabled());
    // card() gives a const view and frameInWindow() wants one it could change. The cast only
    // serves to measure it.
    const Rect card = testing::frameInWindow(const_cast<ScrollView&>(alert->card()));
    // However long the content, the card itself stops 20 points short of the screen's top and
    // bottom edges, and the rest is reached by scrolling inside it.
    EXPECT_GE(card.minY(), 20);
    EXPECT_LE(card.maxY(), window->bounds().size.height - 20);
    picture("long-message-scrolls");
}

TEST_F(CustomAlertTest, AnElementAddedAfterPresentingGoesToTheBottom) {
    auto alert = std::make_shared<CustomAlertViewController>("Parking", "Your car is on level P1.", nullptr);
    alert->addAction(std::make_shared<CustomAlertAction>("Ok", Style::plain));
    present(alert);
    auto remove = std::make_shared<CustomAlertAction>("Delete", Style::destructive);
    // Added while the alert is already on the screen, so the stack has to take the button in at
    // once and not only when the view loads.
    alert->addAction(remove);
    EXPECT_EQ(alert->stack().arrangedSubviews().back().get(), remove.get());
    // Index 3 is the "Ok" button, which follows the three views that stand ahead of the buttons;
    // the new one must begin below its lower edge.
    EXPECT_GT(testing::frameInWindow(*remove).minY(),
              testing::frameInWindow(*alert->stack().arrangedSubviews().at(3)).maxY());
    EXPECT_EQ(remove->currentTitleColor(), Constants::Color::redTextSecurity);
}

TEST_F(CustomAlertTest, AButtonWhoseAlertIsGoneDoesNothing) {
    bool ran = false;
    // Made outside the inner block so that it outlives the alert it is added to.
    auto button = std::make_shared<CustomAlertAction>("Ok", Style::plain, [&](CustomAlertAction&) { ran = true; });
    {
        // The alert is never presented, so this pointer is the only one the test holds and the
        // alert ends with the block. A button that kept its alert alive would defeat the test.
        auto alert = std::make_shared<CustomAlertViewController>("Gone", "", nullptr);
        alert->addAction(button);
    }
    // No finger reaches a button whose alert never showed: its press is sent as the button would.
    button->sendActions(kTouchUpInside);
    // A handler may run later than its press, as the first test shows. Without this second, `ran`
    // could be false just because nothing had had time to happen.
    executor.advanceBy(1);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace palvexa
