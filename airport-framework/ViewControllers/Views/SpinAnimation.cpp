/*
 * Adds an endless rotation from 0 to 2π to the view's layer; both ends are the same angle, so the
 * repeats join without a jump.
 */
#include "ViewControllers/Views/SpinAnimation.h"

#include <numbers>

namespace palvexa {

void startSpinning(platform::ui::View& view) {
    platform::ui::LayerAnimation rotation;
    rotation.keyPath = "transform.rotation.z";
    rotation.fromValue = 0;
    rotation.toValue = 2 * std::numbers::pi;
    rotation.duration = 0.8;
    rotation.repeatCount = platform::ui::LayerAnimation::kRepeatForever;
    view.layer().add(rotation, "rotation");
}

}  // namespace palvexa
