/*
 * Keeps the spinning image in step with the app's state: going to the background stops the spin
 * and shrinks the view to nothing, coming back starts it again unless the view is hidden.
 * currentStateAnimation joins the two, as startAnimation() does nothing while it is set and
 * enterInBackgroundMode() clears it.
 */
#include "ViewControllers/Views/CustomActivityIndicator.h"

#include "Common/Constants.h"
#include "ViewControllers/Views/SpinAnimation.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;

CustomActivityIndicator::CustomActivityIndicator() {
    setTintColor(Constants::Color::greenCoor);
    if (auto image = Image::named("oval", Constants::SDK_BUNDLE()))
        setImage(image->withRenderingMode(Image::RenderingMode::alwaysTemplate));
    setTranslatesAutoresizingMaskIntoConstraints(false);
    heightConstraint = heightAnchor().constraintEqualToConstant(0);
    heightConstraint->setActive(true);
    // Width follows height, so heightConstraint alone sets the size: 0 by 0 now, 30 by 30 once
    // started.
    widthAnchor().constraintEqualTo(heightAnchor())->setActive(true);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this, [this](const platform::Notification&) { enterInBackgroundMode(); },
        platform::kApplicationDidEnterBackgroundNotification);
    center.addObserver(
        this, [this](const platform::Notification&) { enterInForegroundMode(); },
        platform::kApplicationWillEnterForegroundNotification);
}

CustomActivityIndicator::~CustomActivityIndicator() {
    // The observers above hold a plain `this`, so they must not outlive the view.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void CustomActivityIndicator::startAnimation() {
    if (currentStateAnimation) return;
    heightConstraint->setConstant(30);
    layoutIfNeeded();
    currentStateAnimation = true;
    startSpinning(*this);
}

void CustomActivityIndicator::enterInBackgroundMode() {
    if (isHidden() || !currentStateAnimation) return;
    currentStateAnimation = false;
    heightConstraint->setConstant(0);
    layoutIfNeeded();
    layer().removeAllAnimations();
}

void CustomActivityIndicator::enterInForegroundMode() {
    if (!isHidden()) startAnimation();
}

}  // namespace palvexa
