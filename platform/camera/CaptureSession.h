#pragma once
// A capture session with one headless camera: while running it delivers a frame every tick of the
// main run loop's clock, a pattern of diagonal bands that moves one step per frame, so a viewer can
// tell frames apart and see whether capture goes on.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/ui/Image.h"

namespace platform {

class Timer;

struct CaptureFormat {
    int width = 192;  // pixels, the 16:9 of the 1920 by 1080 preset scaled down
    int height = 108;
    double framesPerSecond = 10;
};

class CaptureSession {
public:
    using FrameHandler = std::function<void(const ui::ImageRef& frame)>;

    explicit CaptureSession(CaptureFormat format = {});
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // Called on the main queue with each frame.
    void setFrameHandler(FrameHandler handler) { handler_ = std::move(handler); }
    // Starting a running session or stopping a stopped one changes nothing.
    void startRunning();
    void stopRunning();
    bool isRunning() const { return timer_ != nullptr; }
    std::uint64_t framesDelivered() const { return frames_; }

    // The pattern's frame number `index`, for viewers and tests.
    static ui::ImageRef patternFrame(const CaptureFormat& format, std::uint64_t index);

private:
    void deliverFrame();

    CaptureFormat format_;
    FrameHandler handler_;
    std::shared_ptr<Timer> timer_;
    std::uint64_t frames_ = 0;
};

}  // namespace platform
