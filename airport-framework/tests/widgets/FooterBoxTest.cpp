// The bottom card on its own: closed below the screen once attached, slid up onto the safe area's
// bottom by open(), the map's visible part ending where the card begins, the placement by size
// class and the close button's size by text size. Pictures go to pictures/bottom-card/.
#include <stdexcept>

#include <gtest/gtest.h>

#include "ViewControllers/Boxes/FooterBoxViewController.h"
#include "WidgetTestScreen.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using namespace platform::ui;
using testing::frameInWindow;

// A card holding one label: 40 points above it for the grabber and close button, 20 below.
class LabelCard : public FooterBoxViewController {
public:
    void loadContentView() override {
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        label->setText("Gate B12");
        contentView->addSubview(label);
        // Top and bottom are both pinned, so the label decides the card's height: 50 + the label's
        // height + 20. A longer text makes the card taller, which the test of the open position
        // relies on.
        LayoutConstraint::activate({label->topAnchor().constraintEqualTo(contentView->topAnchor(), 50),
                                    label->leadingAnchor().constraintEqualTo(contentView->leadingAnchor(), 16),
                                    label->bottomAnchor().constraintEqualTo(contentView->bottomAnchor(), -20)});
    }
    // Public so that a test can change the text while the card is open.
    std::shared_ptr<Label> label = std::make_shared<Label>();
};

class FooterBoxTest : public UiTest {
protected:
    // Undoes the bounds and traits that tests here set on the shared main screen, which would
    // otherwise carry over into later tests.
    ~FooterBoxTest() override { Screen::main().reset(); }

    // Starts from the present traits, so that everything but the two given values stays as it was.
    // A vertical class of regular stands for portrait here and compact for landscape.
    void setTraits(SizeClass vertical, ContentSizeCategory category) {
        TraitCollection traits = Screen::main().traitCollection();
        traits.verticalSizeClass = vertical;
        traits.preferredContentSizeCategory = category;
        Screen::main().setTraitCollection(traits);
    }

    // Attaches a card to the screen (shown or not) and answers it.
    std::shared_ptr<LabelCard> attachCard() {
        auto card = std::make_shared<LabelCard>();
        card->addToViewController(*screen);
        return card;
    }

    // One second outlasts the card's slide, so frames read afterwards are resting positions.
    void finishAnimations() { executor.advanceBy(1); }

    // The card's close button as shown.
    View& closeButton() {
        // Looked up anew at each call and not kept. Throwing ends the test with a clear message
        // where returning a null reference would not be possible.
        View* button = ShownViews::withAccessibilityLabel(*window, "close");
        if (!button) throw std::runtime_error("no close button shown");
        return *button;
    }

    std::shared_ptr<testing::MapStandInScreen> screen = std::make_shared<testing::MapStandInScreen>();
};

TEST_F(FooterBoxTest, AttachedCardWaitsBelowTheScreenAndOpensOntoTheSafeAreaBottom) {
    show(screen);
    auto card = attachCard();
    const double screenHeight = window->bounds().size.height;
    // Closed means 10 points beyond the lower edge, not just touching it.
    EXPECT_DOUBLE_EQ(frameInWindow(*card->contentView).minY(), screenHeight + 10);
    // The offset of the open position is settled when the card is attached, before open(): 34
    // points of safe area at the bottom give -34, and none give 0.
    EXPECT_DOUBLE_EQ(card->layCte, -34);
    // Nothing of the card shows: the picture is the map stand-in's plain ground.
    const platform::ui::PictureProbes closed(platform::ui::ViewRenderer::writePNG(
        *window, platform::testing::picturesFolder("bottom-card") / "portrait-closed.png"));
    EXPECT_TRUE(closed.isPlain({0, 0, window->bounds().size.width, screenHeight}));

    card->open();
    finishAnimations();
    const Rect sheet = frameInWindow(*card->contentView);
    EXPECT_DOUBLE_EQ(sheet.maxY(), screenHeight - 34);
    EXPECT_DOUBLE_EQ(sheet.minX(), 0);
    EXPECT_DOUBLE_EQ(sheet.size.width, window->bounds().size.width);
    // The map's visible part may end above the card but must not reach under it.
    EXPECT_LE(frameInWindow(screen->visibleMapContainer()).maxY(), sheet.minY());
    EXPECT_TRUE(card->contentView->accessibilityViewIsModal());
    EXPECT_DOUBLE_EQ(frameInWindow(closeButton()).size.width, 40);
    // The button sits 3 points in from the card's right and top edges.
    EXPECT_DOUBLE_EQ(frameInWindow(closeButton()).maxX(), sheet.maxX() - 3);
    EXPECT_DOUBLE_EQ(frameInWindow(closeButton()).minY(), sheet.minY() + 3);
    testing::writePicture(*window, "bottom-card", "portrait-open");
}

TEST_F(FooterBoxTest, OpenBeforeTheCardAppearsSlidesItInOnceItIsShown) {
    auto card = attachCard();
    card->open();
    // A second open() while the card is still waiting must change nothing: it goes on waiting, and
    // slides in once when shown.
    card->open();
    EXPECT_FALSE(card->isOnScreen);
    ASSERT_TRUE(card->waitsToSlideIn());

    // No further open() follows. Showing the screen is what starts the slide that was asked for
    // earlier.
    show(screen);
    EXPECT_TRUE(card->isOnScreen);
    // The wait is over as soon as the slide begins, so this holds before the animation has
    // finished.
    EXPECT_FALSE(card->waitsToSlideIn());
    finishAnimations();
    // Attached outside a window, the card saw no safe area and rests on the screen's edge.
    EXPECT_DOUBLE_EQ(card->layCte, 0);
    EXPECT_DOUBLE_EQ(frameInWindow(*card->contentView).maxY(), window->bounds().size.height);
    testing::writePicture(*window, "bottom-card", "opened-before-appearing");
}

TEST_F(FooterBoxTest, TheOpenPositionKeepsTheHeightTheCardHadWhenOpened) {
    show(screen);
    auto card = attachCard();
    card->open();
    finishAnimations();
    const double top = frameInWindow(*card->contentView).minY();

    // Zero lifts the limit on lines; without it the longer text would not make the label, and so
    // the card, taller.
    card->label->setNumberOfLines(0);
    card->label->setText("Gate B12\nBoarding at 10:40\nWalk 6 minutes");
    // The top stays where it was, so the taller card grows downwards past its resting line until
    // open() is called again.
    EXPECT_DOUBLE_EQ(frameInWindow(*card->contentView).minY(), top);

    // Calling open() on an open card measures it afresh: its bottom returns to 34 points above the
    // edge, and the added height now shows as a higher top.
    card->open();
    finishAnimations();
    EXPECT_DOUBLE_EQ(frameInWindow(*card->contentView).maxY(), window->bounds().size.height - 34);
    EXPECT_LT(frameInWindow(*card->contentView).minY(), top);
}

TEST_F(FooterBoxTest, TheSafeAreaInsetIsTakenWhenTheCardIsAttached) {
    show(screen);
    auto card = attachCard();
    // The third value is the bottom inset, which drops from 34 to 0 after attaching. The card
    // still rests at 34, the inset it saw when it was attached.
    window->setWindowSafeAreaInsets({47, 0, 0, 0});
    card->open();
    finishAnimations();
    EXPECT_DOUBLE_EQ(frameInWindow(*card->contentView).maxY(), window->bounds().size.height - 34);
}

TEST_F(FooterBoxTest, ThePortraitCloseButtonFollowsTheTextSize) {
    // The side takes three sizes, 40, 55 and 70. The two pairs with equal sides show that
    // neighbouring text sizes may share one.
    const struct {
        ContentSizeCategory category;
        double side;
    } cases[] = {{ContentSizeCategory::large, 40},
                 {ContentSizeCategory::extraExtraLarge, 55},
                 {ContentSizeCategory::accessibilityMedium, 55},
                 {ContentSizeCategory::accessibilityExtraLarge, 70},
                 {ContentSizeCategory::accessibilityExtraExtraExtraLarge, 70}};
    show(screen);
    auto card = attachCard();
    card->open();
    finishAnimations();
    for (const auto& c : cases) {
        // Changes the text size under a card that is already open, so the button has to be resized
        // in place and not only when it is built.
        setTraits(SizeClass::regular, c.category);
        EXPECT_DOUBLE_EQ(frameInWindow(closeButton()).size.width, c.side) << static_cast<int>(c.category);
        EXPECT_DOUBLE_EQ(frameInWindow(closeButton()).size.height, c.side) << static_cast<int>(c.category);
    }
}

TEST_F(FooterBoxTest, InLandscapeTheCardTakesTheLeadingPartAndASmallCloseButton) {
    // Bounds, insets and traits are all set before the card is attached, because that is when it
    // takes its safe area.
    Screen::main().setBounds({0, 0, 844, 390});
    window->setFrame({0, 0, 844, 390});
    window->setWindowSafeAreaInsets({0, 47, 21, 47});
    // The largest text size is chosen on purpose: it would give a 70-point button in portrait, so
    // the 40 below shows that landscape does not follow it.
    setTraits(SizeClass::compact, ContentSizeCategory::accessibilityExtraExtraExtraLarge);
    show(screen);
    auto card = attachCard();
    card->open();
    finishAnimations();

    const Rect sheet = frameInWindow(*card->contentView);
    EXPECT_DOUBLE_EQ(sheet.minX(), 47);
    // The card ends 50 points short of the middle, at 422 - 50 = 372. Starting at the left inset
    // of 47, it is 325 points wide.
    EXPECT_DOUBLE_EQ(sheet.maxX(), 844 / 2.0 - 50);
    EXPECT_DOUBLE_EQ(sheet.maxY(), 390 - 21);
    EXPECT_DOUBLE_EQ(frameInWindow(closeButton()).size.width, 40);
    testing::writePicture(*window, "bottom-card", "landscape-open");

    // Back to portrait: edge to edge, and the close button follows the text size again.
    Screen::main().setBounds({0, 0, 390, 844});
    window->setFrame({0, 0, 390, 844});
    setTraits(SizeClass::regular, ContentSizeCategory::accessibilityExtraExtraExtraLarge);
    // The test has not taken back the 47-point side insets, yet the portrait card spans all 390
    // points: only the landscape placement keeps clear of them.
    EXPECT_DOUBLE_EQ(frameInWindow(*card->contentView).size.width, 390);
    EXPECT_DOUBLE_EQ(frameInWindow(closeButton()).size.width, 70);
}

TEST_F(FooterBoxTest, RemovingTheCardTakesItsViewOffTheScreen) {
    show(screen);
    auto card = attachCard();
    card->removeFromParent();
    // Removal has to undo each link made on attaching: the view in its superview, the card's
    // parent and the parent's list of children.
    EXPECT_EQ(card->view()->superview(), nullptr);
    EXPECT_EQ(card->parent(), nullptr);
    EXPECT_TRUE(screen->children().empty());
}

}  // namespace
}  // namespace palvexa
