// The debug overlays a developer adds to a window: the log panel that slides in and out and keeps
// the last lines, and the camera strip that captures only while it is in a window. Pictures in
// pictures/debug/.
#include <gtest/gtest.h>

#include "ViewControllers/Map/Debug/DebugView.h"
#include "ViewControllers/Map/Debug/VideoView.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/Traits.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::ui::Rect;
using platform::ui::SimulatedUser;

// The main screen is shared by the whole process, so it is reset before and after a test. The
// executor is declared first and therefore destroyed last, after the window and screen whose views
// may still have timed work on it.
class DebugOverlays : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ui::Screen::main().reset();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override { platform::ui::Screen::main().reset(); }
    void picture(const std::string& name) {
        platform::ui::checkedPicture(*window, platform::testing::picturesFolder("debug") / (name + ".png"));
    }

    platform::ManualExecutor executor;
    std::shared_ptr<platform::ui::ViewController> screen = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
};

TEST_F(DebugOverlays, LogPanelSlidesInAndOutFromItsTab) {
    const double width = platform::ui::Screen::main().bounds().size.width;
    auto panel = std::make_shared<DebugView>(Rect{5, 5, 10, 10});
    // The panel is the screen's width plus a 50-point tab. At x = -width only the tab shows: on a
    // 375-point screen the frame starts at -375, is 425 wide and ends at 50.
    const Rect closed{-width, 80, width + 50, 250};
    EXPECT_EQ(panel->frame(), closed) << "the frame given is ignored";
    screen->view()->addSubview(panel);
    // The tab gets its frame during layout, so layout is forced before reading it.
    window->layoutIfNeeded();
    EXPECT_EQ(panel->button->frame(), (Rect{width, 0, 50, 50})) << "the tab: the only part on screen";
    panel->writeInConsole("position 43.30, -2.91 on level 101");
    picture("log-panel-closed");

    ASSERT_TRUE(platform::ui::ShownViews::tapText(*window, "D"));
    EXPECT_EQ(panel->frame(), (Rect{0, 80, width + 50, 250}));
    window->layoutIfNeeded();
    picture("log-panel-open");
    // Open, the tab lies past the window's right edge where no finger reaches it.
    panel->open();
    EXPECT_EQ(panel->frame(), (Rect{0, 80, width + 50, 250})) << "a second open changes nothing";

    // With the tab out of reach, a left swipe on the text is the way to close the panel.
    ASSERT_TRUE(SimulatedUser::swipe(*panel->textView, platform::ui::kSwipeLeft));
    EXPECT_EQ(panel->frame(), closed);
    // Closed, only the tab is on screen and it opens: a second close comes from no finger.
    panel->close();
    EXPECT_EQ(panel->frame(), closed);
}

TEST_F(DebugOverlays, LogPanelKeepsTheLastLinesAndHoldsThemWhilePaused) {
    auto panel = std::make_shared<DebugView>();
    screen->view()->addSubview(panel);
    window->layoutIfNeeded();
    ASSERT_TRUE(platform::ui::ShownViews::tapText(*window, "D"));
    for (int line = 1; line <= 205; ++line) panel->writeInConsole("line " + std::to_string(line));
    const auto& text = panel->textView->text();
    EXPECT_EQ(text.substr(0, 7), "line 6\n") << "the oldest lines dropped";
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(DebugView::kKeptLines));

    // A right swipe toggles the pause: the first one stops writing and greys the panel, the second
    // resumes and turns it white again.
    ASSERT_TRUE(SimulatedUser::swipe(*panel->textView, platform::ui::kSwipeRight));
    EXPECT_TRUE(panel->stopWrite);
    EXPECT_EQ(panel->textView->backgroundColor(), platform::ui::Color::rgb255(170, 170, 170));
    panel->writeInConsole("line 206");
    EXPECT_EQ(panel->textView->text(), text) << "paused: the panel keeps still";
    ASSERT_TRUE(SimulatedUser::swipe(*panel->textView, platform::ui::kSwipeRight));
    EXPECT_FALSE(panel->stopWrite);
    EXPECT_EQ(panel->textView->backgroundColor(), platform::ui::Color::white());
    EXPECT_TRUE(panel->textView->text().ends_with("line 205\nline 206\n")) << "resumed with what came meanwhile";
}

TEST_F(DebugOverlays, CameraStripCapturesOnlyWhileInAWindow) {
    platform::ui::Screen::main().setBounds({0, 0, 375, 812});
    auto strip = std::make_shared<VideoView>(Rect{1, 2, 3, 4});
    // The frame passed in is ignored. The strip spans the screen's width at y = 100, with a height
    // of 0.45 times the width: 375 * 0.45 = 168.75.
    EXPECT_EQ(strip->frame(), (Rect{0, 100, 375, 168.75}));
    EXPECT_FALSE(strip->captureSession->isRunning()) << "made, not yet in a window";
    // A whole second of virtual time passes, so a session that was secretly running would have
    // delivered frames.
    executor.advanceBy(1);
    EXPECT_EQ(strip->captureSession->framesDelivered(), 0u);

    screen->view()->addSubview(strip);
    EXPECT_TRUE(strip->captureSession->isRunning());
    executor.advanceBy(0.35);
    ASSERT_TRUE(strip->captureLayer->image());
    // Holding the first image keeps it alive, so a later image cannot be mistaken for it by
    // reusing its address.
    const auto first = strip->captureLayer->image();
    executor.advanceBy(0.2);
    EXPECT_NE(strip->captureLayer->image(), first) << "live frames";
    picture("camera-strip");

    strip->removeFromSuperview();
    EXPECT_FALSE(strip->captureSession->isRunning()) << "stopped on leaving the window";
    // Counted after the strip has left the window; the second that follows must add nothing.
    const auto delivered = strip->captureSession->framesDelivered();
    executor.advanceBy(1);
    EXPECT_EQ(strip->captureSession->framesDelivered(), delivered);

    screen->view()->addSubview(strip);
    EXPECT_TRUE(strip->captureSession->isRunning()) << "back in a window";
    int framesAfterRelease = 0;
    // Replaces whatever handled frames before. The counter is a local that outlives the strip, and
    // no virtual time passes between here and the release, so it starts from a true zero.
    strip->captureSession->setFrameHandler([&](const platform::ui::ImageRef&) { ++framesAfterRelease; });
    window.reset();  // released while in a window: its capture stops with it
    screen.reset();
    // The view hierarchy also owns the strip, so window and screen go first and this drops the
    // last reference held here.
    strip.reset();
    executor.advanceBy(1);
    EXPECT_EQ(framesAfterRelease, 0);
}

}  // namespace
}  // namespace palvexa
