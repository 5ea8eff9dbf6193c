// The camera stand-in delivers moving frames on the main run loop only while it runs.
#include <gtest/gtest.h>

#include "platform/camera/CaptureSession.h"
#include "platform/foundation/ManualExecutor.h"

namespace platform {
namespace {

TEST(CaptureSession, DeliversFramesOnlyWhileRunning) {
    ManualExecutor executor;
    // Declared before the session because the handler holds it by reference and must not outlive
    // it.
    std::vector<ui::ImageRef> frames;
    CaptureSession session({64, 36, 10});
    session.setFrameHandler([&](const ui::ImageRef& frame) { frames.push_back(frame); });

    executor.advanceBy(1);
    EXPECT_TRUE(frames.empty()) << "not started";

    session.startRunning();
    session.startRunning();  // no second timer
    // Ticks fall at 0.1 to 1.0 seconds. The extra 0.05 keeps the tenth clear of rounding and stays
    // short of the eleventh. A second timer would double the count.
    executor.advanceBy(1.05);
    EXPECT_EQ(frames.size(), 10u);
    // Stops the test here if nothing came, since front() on an empty vector is undefined.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front()->pixelWidth(), 64);
    EXPECT_EQ(frames.front()->pixelHeight(), 36);
    EXPECT_NE(frames[0]->pixels(), frames[1]->pixels()) << "the pattern moves";

    session.stopRunning();
    executor.advanceBy(1.0);
    EXPECT_EQ(frames.size(), 10u);
    EXPECT_FALSE(session.isRunning());
}

TEST(CaptureSession, ReleasedWhileRunningDeliversNothingMore) {
    ManualExecutor executor;
    int frames = 0;
    auto session = std::make_unique<CaptureSession>();
    session->setFrameHandler([&](const ui::ImageRef&) { ++frames; });
    session->startRunning();
    executor.advanceBy(0.5);
    const int before = frames;
    EXPECT_GT(before, 0);
    // Destroys the session without stopRunning(), so its destructor has to end the timer, whose
    // callback holds a plain pointer to the session.
    session.reset();
    executor.advanceBy(1.0);
    EXPECT_EQ(frames, before);
}

}  // namespace
}  // namespace platform
