/*
 * Connects a capture session to an image view, so that each frame delivered replaces the picture
 * before it. Entering or leaving a window is what starts and stops the session.
 */
#include "ViewControllers/Map/Debug/VideoView.h"

#include "Common/Console.h"
#include "platform/ui/Traits.h"

namespace palvexa {

VideoView::VideoView(platform::ui::Rect)
    : captureSession(std::make_unique<platform::CaptureSession>()),
      captureLayer(std::make_shared<platform::ui::ImageView>()),
      captureView(std::make_shared<platform::ui::View>()) {
    const double width = platform::ui::Screen::main().bounds().size.width;
    // A screen 400 points wide gives a strip 180 points high.
    setFrame({0, 100, width, 0.45 * width});
    setBackgroundColor(platform::ui::Color{1, 0, 0, 1});
    captureView->setFrame(bounds());
    addSubview(captureView);
    captureLayer->setFrame(captureView->bounds());
    captureLayer->setContentMode(platform::ui::ContentMode::scaleAspectFill);
    captureView->addSubview(captureLayer);
    // Aspect fill lets the picture overflow its frame; clipping cuts off the excess.
    captureView->setClipsToBounds(true);
    // The weak pointer keeps the handler from prolonging the image view's life: a frame that comes
    // after it is gone is dropped.
    captureSession->setFrameHandler([picture = std::weak_ptr(captureLayer)](const platform::ui::ImageRef& frame) {
        if (const auto shown = picture.lock()) shown->setImage(frame);
    });
}

void VideoView::didMoveToWindow() {
    if (window()) {
        captureSession->startRunning();
    } else {
        captureSession->stopRunning();
    }
}

void VideoView::writeInConsole(const std::string& text) { Console::write(text); }

}  // namespace palvexa
