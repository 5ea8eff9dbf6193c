// The traveller harness itself: a tap reaches only what a finger could, finders see only what is
// shown, and picture probes find drawing where it is.
#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A screen with one button, "Board", 100 x 44 points at (20, 100), that counts its presses.
class HarnessTest : public UiTest {
public:
    HarnessTest() { freshScreen(); }
    // A new window showing a new screen with the button.
    void freshScreen() {
        // Replaces window, screen, root and button together, so a later call drops what a test did
        // to the earlier ones. It leaves presses alone: a caller that starts over and counts again
        // must zero it.
        window = std::make_shared<Window>();
        screen = std::make_shared<ViewController>();
        show(screen);
        root = screen->view();
        root->setBackgroundColor(Color::white());
        button = std::make_shared<Button>(Rect(20, 100, 100, 44));
        button->setTitle("Board");
        button->setTitleColor(Color::black());
        button->addAction([this](Control&) { ++presses; }, kTouchUpInside);
        root->addSubview(button);
    }
    // Adds the label as the newest subview of root, which keeps it alive, so callers may drop the
    // result. The frame is taken as given: some tests pass zero-sized or off-window frames on
    // purpose.
    std::shared_ptr<Label> label(const std::string& text, Rect frame) {
        auto label = std::make_shared<Label>(frame);
        label->setText(text);
        root->addSubview(label);
        return label;
    }

    std::shared_ptr<ViewController> screen;
    std::shared_ptr<View> root;
    std::shared_ptr<Button> button;
    // Counts over every button freshScreen has made, since each one's action adds to this one
    // field.
    int presses = 0;
};

// Runs a table in which each case spoils a reachable button in one way, then expects the tap to
// fail, name the reason and leave presses at zero, and isReachable to agree with tap.
TEST_F(HarnessTest, ATapOnAViewAFingerCannotReachFailsWithTheReasonAndPressesNothing) {
    struct Case {
        const char* name;
        std::function<void(HarnessTest&)> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"zero-sized",
         [](HarnessTest& t) {
             t.button->setFrame({20, 100, 0, 0});
         },
         "is zero-sized"},
        {"zero-wide",
         [](HarnessTest& t) {
             t.button->setFrame({20, 100, 0, 44});
         },
         "is zero-sized"},
        {"covered by another view",
         [](HarnessTest& t) {
             // Spans y 80 to 180 over the full 390 points, so it holds all of the button's 100 to
             // 144, and lies above the button because it is added later.
             auto cover = std::make_shared<View>(Rect(0, 80, 390, 100));
             t.root->addSubview(cover);
         },
         "is covered by View"},
        {"outside the window",
         [](HarnessTest& t) {
             t.button->setFrame({500, 100, 100, 44});
         },
         "outside the window"},
        {"outside the view around it",
         [](HarnessTest& t) {
             // The box ends at window y 350, while the button, moved into it at y 60, starts at
             // 360: outside the box yet within the window's width, so the reason must name the
             // box.
             auto box = std::make_shared<View>(Rect(0, 300, 390, 50));
             t.root->addSubview(box);
             box->addSubview(t.button);
             t.button->setFrame({20, 60, 100, 44});
         },
         "outside the view around it"},
        {"hidden", [](HarnessTest& t) { t.button->setHidden(true); }, "it is hidden"},
        {"inside a hidden view", [](HarnessTest& t) { t.root->setHidden(true); }, "view around it"},
        {"transparent", [](HarnessTest& t) { t.button->setAlpha(0); }, "is transparent"},
        {"disabled", [](HarnessTest& t) { t.button->setEnabled(false); }, "is disabled"},
        {"taking no touches", [](HarnessTest& t) { t.button->setUserInteractionEnabled(false); }, "takes no touches"},
        {"covered by a presented screen",
         [](HarnessTest& t) { t.screen->present(std::make_shared<ViewController>(), false); },
         "covered by the presented screen"},
        {"off any window", [](HarnessTest& t) { t.button->removeFromSuperview(); }, "in no shown window"},
    };
    for (const Case& c : cases) {
        // A spoilt tree is not repaired, so every case needs a new one.
        freshScreen();
        // Without this check, a button that was out of reach from the start would let a case pass
        // for the wrong cause.
        ASSERT_TRUE(SimulatedUser::isReachable(*button)) << c.name << ": reachable before it is spoilt";
        c.spoil(*this);
        presses = 0;
        const auto tapped = SimulatedUser::tap(*button);
        EXPECT_FALSE(tapped) << c.name;
        EXPECT_THAT(tapped.message(), HasSubstr(c.reason)) << c.name;
        EXPECT_EQ(presses, 0) << c.name;
        EXPECT_FALSE(SimulatedUser::isReachable(*button)) << c.name;
    }
}

TEST_F(HarnessTest, ATapLandsAtTheMiddleOfTheVisiblePartThroughTheHitTest) {
    // Half outside the window's right edge (390 wide): the finger lands inside the window.
    auto target = std::make_shared<View>(Rect(290, 200, 200, 40));
    // Spans x 290 to 490, of which 290 to 390 shows. The middle of that part is window x 340,
    // which is 50 in the target's own points; half of its height of 40 gives y 20.
    root->addSubview(target);
    // Starts at a point that matches no expected value, so a recognizer that never fires fails the
    // checks below.
    Point landed{-1, -1};
    auto recognizer = std::make_shared<TapGestureRecognizer>();
    recognizer->addAction([&landed](GestureRecognizer& tap) { landed = tap.location(nullptr); });
    target->addGestureRecognizer(recognizer);
    EXPECT_TRUE(SimulatedUser::tap(*target));
    EXPECT_DOUBLE_EQ(landed.x, 50) << "the middle of the 100 visible points";
    EXPECT_DOUBLE_EQ(landed.y, 20);

    // A label inside the button takes the finger; the tap goes out to the button.
    EXPECT_TRUE(SimulatedUser::tap(button->titleLabel()));
    EXPECT_TRUE(SimulatedUser::tap(*button));
    EXPECT_EQ(presses, 2);

    // A view partly covered is tapped where it shows.
    auto cover = std::make_shared<View>(Rect(0, 80, 80, 100));
    root->addSubview(cover);
    // The button spans x 20 to 120, so its middle is x 70. A cover up to 80 hides it although 80
    // to 120 still shows; once the cover is narrowed to 40 the middle is free again and the tap
    // works.
    const auto tapped = SimulatedUser::tap(*button);
    EXPECT_FALSE(tapped) << "the middle of the frame is covered, and the tap does not look elsewhere";
    cover->setFrame({0, 80, 40, 100});
    EXPECT_TRUE(SimulatedUser::tap(*button));
    EXPECT_EQ(presses, 3);
}

TEST_F(HarnessTest, ATapAtAPointOfTheWindowReachesWhatTheHitTestFindsThereAndADisabledButtonPassesItOn) {
    EXPECT_TRUE(SimulatedUser::tap(*window, {30, 110}));
    EXPECT_EQ(presses, 1);
    int rootTaps = 0;
    auto recognizer = std::make_shared<TapGestureRecognizer>();
    recognizer->addAction([&rootTaps](GestureRecognizer&) { ++rootTaps; });
    // Added after the first tap, so rootTaps counts only what gets past the disabled button.
    root->addGestureRecognizer(recognizer);
    button->setEnabled(false);
    EXPECT_TRUE(SimulatedUser::tap(*window, {30, 110}));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(rootTaps, 1) << "the screen under the disabled button takes the touch";
    const auto tapped = SimulatedUser::tap(*window, {30, 900});
    EXPECT_FALSE(tapped) << "below the window";
    EXPECT_THAT(tapped.message(), HasSubstr("nothing takes a touch"));
}

TEST_F(HarnessTest, FindersSeeOnlyShownViews) {
    // This label and the next three carry the same text, each unseen for a different reason, so a
    // finder that lets any of them through breaks the two checks below.
    label("Gate 12", {20, 200, 0, 0});  // zero-sized
    label("Gate 12", {20, 220, 200, 20})->setHidden(true);
    label("Gate 12", {420, 240, 200, 20});  // outside the window
    auto clipping = std::make_shared<View>(Rect(0, 260, 390, 20));
    clipping->setClipsToBounds(true);
    root->addSubview(clipping);
    auto clipped = std::make_shared<Label>(Rect(20, 40, 200, 20));  // below its clipping superview
    clipped->setText("Gate 12");
    // At y 40 in a view only 20 high, the label would start at window y 300, past the clipping
    // edge at 280.
    clipping->addSubview(clipped);
    EXPECT_EQ(ShownViews::withText(*window, "Gate 12"), nullptr);
    EXPECT_THAT(ShownViews::texts(*window), ElementsAre("Board"));

    // The same text in a visible frame must be found, which shows that the null results above come
    // from visibility and not from the search.
    auto shown = label("Gate 12", {20, 300, 200, 20});
    shown->setAccessibilityIdentifier("gate");
    EXPECT_EQ(ShownViews::withText(*window, "Gate 12"), shown.get());
    EXPECT_EQ(ShownViews::withText<Button>(*window, "Gate 12"), nullptr) << "a label is no button";
    EXPECT_EQ(ShownViews::withText<Button>(*window, "Board"), button.get()) << "the button, before its title";
    EXPECT_EQ(ShownViews::withIdentifier(*window, "gate"), shown.get());
    EXPECT_EQ(ShownViews::withAccessibilityLabel(*window, "Board"), button.get());
    EXPECT_THAT(ShownViews::texts(*window), ElementsAre("Board", "Gate 12")) << "the button's title once";

    // A presented screen hides what lies behind it.
    auto sheet = std::make_shared<ViewController>();
    screen->present(sheet, false);
    auto sheetLabel = std::make_shared<Label>(Rect(20, 400, 200, 20));
    sheetLabel->setText("Sheet");
    sheet->view()->addSubview(sheetLabel);
    EXPECT_EQ(ShownViews::withText(*window, "Gate 12"), nullptr);
    EXPECT_THAT(ShownViews::texts(*window), ElementsAre("Sheet"));
    const auto tapped = ShownViews::tapText(*window, "Board");
    EXPECT_FALSE(tapped);
    EXPECT_THAT(tapped.message(), HasSubstr("shown: \"Sheet\""));
}

TEST_F(HarnessTest, PictureProbesFindDrawingInFramesWithATolerance) {
    // Set before anything is rendered here: the pictures then have two pixels per point, while the
    // probes are still asked in points.
    ScreenScale twice(2);
    auto gate = label("Gate 12", {20, 200, 200, 30});
    gate->setTextColor(Color::black());
    auto swatch = std::make_shared<View>(Rect(20, 300, 40, 40));
    swatch->setBackgroundColor(Color::rgb255(200, 30, 30));
    root->addSubview(swatch);
    const PictureProbes probes(ViewRenderer::render(*window));
    ASSERT_EQ(probes.picture().pixelWidth(), 2 * 390) << "pixels are points times the scale";

    EXPECT_TRUE(probes.isNotBlank());
    EXPECT_TRUE(probes.showsInkOf(*gate));
    EXPECT_TRUE(probes.showsDarkText({20, 200, 200, 30}));
    EXPECT_TRUE(probes.showsInkOf(*button)) << "the button's title";
    EXPECT_TRUE(probes.isPlain({20, 240, 200, 40})) << "between the label and the swatch";
    EXPECT_FALSE(probes.showsDarkText({20, 240, 200, 40}));
    // The middle of the swatch, which spans x 20 to 60 and y 300 to 340. Each channel asked for is
    // 5 away from the 200, 30, 30 that was set.
    EXPECT_TRUE(probes.hasColour({40, 320}, Color::rgb255(205, 25, 35))) << "within the tolerance";
    EXPECT_FALSE(probes.hasColour({40, 320}, Color::rgb255(30, 30, 200)));
    // The picture is 390 points wide, so x 400 has no pixel, and even the ground's white must not
    // match there.
    EXPECT_FALSE(probes.hasColour({400, 320}, Color::white())) << "outside the picture";
    EXPECT_TRUE(probes.drawsShownTexts(*window));

    // White on white says nothing.
    auto unseen = label("Gate 14", {20, 400, 200, 30});
    unseen->setTextColor(Color::white());
    const auto drawn = PictureProbes(ViewRenderer::render(*window)).drawsShownTexts(*window);
    EXPECT_FALSE(drawn);
    EXPECT_THAT(drawn.message(), HasSubstr("\"Gate 14\""));
    unseen->removeFromSuperview();

    // With these three hidden only root's white ground is left, and a picture of one colour counts
    // as blank.
    gate->setHidden(true);
    button->setHidden(true);
    swatch->setHidden(true);
    const PictureProbes blank(ViewRenderer::render(*window));
    EXPECT_FALSE(blank.isNotBlank());
    EXPECT_FALSE(blank.showsInkOf(*gate));
}

}  // namespace
}  // namespace platform::ui
