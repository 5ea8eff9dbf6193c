#include "WidgetTestScreen.h"

#include "platform/ui/testing/PictureProbes.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewRenderer.h"

namespace palvexa::testing {

using namespace platform::ui;

void MapStandInScreen::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::rgb255(200, 205, 210));
    visible_ = std::make_shared<View>();
    visible_->setTranslatesAutoresizingMaskIntoConstraints(false);
    visible_->setUserInteractionEnabled(false);
    root->addSubview(visible_);
    // The visible part reaches the bottom unless a card claims it.
    auto bottom = visible_->bottomAnchor().constraintEqualTo(root->bottomAnchor());
    bottom->setPriority(kPriorityDefaultLow);
    LayoutConstraint::activate({visible_->topAnchor().constraintEqualTo(root->topAnchor()),
                                visible_->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                visible_->trailingAnchor().constraintEqualTo(root->trailingAnchor()), bottom});
    setView(root);
}

Rect frameInWindow(View& view) {
    view.layoutIfNeeded();
    return view.convert(view.bounds(), view.window());
}

ImageRef writePicture(Window& window, const std::string& area, const std::string& name) {
    return checkedPicture(window, platform::testing::picturesFolder(area) / (name + ".png")).image();
}

}  // namespace palvexa::testing
