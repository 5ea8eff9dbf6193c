/*
 * Produces numbered test-pattern frames at the rate of a repeating timer and hands them to one
 * handler. The timer pointer is also the running state: starting creates it, stopping invalidates
 * and clears it, and the destructor stops too.
 */
#include "platform/camera/CaptureSession.h"

#include <vector>

#include "platform/foundation/Timer.h"

namespace platform {

CaptureSession::CaptureSession(CaptureFormat format) : format_(format) {}

CaptureSession::~CaptureSession() { stopRunning(); }

void CaptureSession::startRunning() {
    if (timer_) return;
    // The timer's block holds no strong reference: the session stops it before it goes.
    timer_ = Timer::scheduled(1.0 / format_.framesPerSecond, true, [this](Timer&) { deliverFrame(); });
}

void CaptureSession::stopRunning() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
}

void CaptureSession::deliverFrame() {
    // The counter moves on even without a handler, and a restart carries on from the last number.
    auto frame = patternFrame(format_, frames_++);
    if (handler_) handler_(frame);
}

ui::ImageRef CaptureSession::patternFrame(const CaptureFormat& format, std::uint64_t index) {
    constexpr int kBand = 12;  // pixels
    const std::uint32_t colours[] = {0xFF2E7D32, 0xFFF9A825, 0xFF1565C0};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(format.width) * format.height);
    // The pattern repeats after 36 frames. Reducing the index first keeps the sum below small.
    const auto shift = static_cast<int>(index % (3 * kBand));
    for (int y = 0; y < format.height; ++y) {
        for (int x = 0; x < format.width; ++x) {
            // With x + y = 11, shift 0 gives 11 / 12 = 0 and shift 1 gives 12 / 12 = 1, the next
            // colour.
            pixels[static_cast<std::size_t>(y) * format.width + x] = colours[((x + y + shift) / kBand) % 3];
        }
    }
    return std::make_shared<ui::Image>(format.width, format.height, std::move(pixels));
}

}  // namespace platform
