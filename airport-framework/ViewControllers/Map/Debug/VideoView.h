#pragma once
// A strip that shows the camera's picture. The camera captures only while the strip is in a
// window: it starts when the view enters one and stops when it leaves it or is released. Its frame
// comes from the screen's width when it is made, whatever frame it is given.
#include <memory>
#include <string>

#include "platform/camera/CaptureSession.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace palvexa {

class VideoView : public platform::ui::View {
public:
    explicit VideoView(platform::ui::Rect ignored = {});

    void didMoveToWindow() override;
    // The strip has no text of its own: the text goes to the product's console.
    void writeInConsole(const std::string& text);

    const std::unique_ptr<platform::CaptureSession> captureSession;
    const std::shared_ptr<platform::ui::ImageView> captureLayer;  // shows the session's frames
    const std::shared_ptr<platform::ui::View> captureView;        // holds the picture, as large as the strip
};

}  // namespace palvexa
