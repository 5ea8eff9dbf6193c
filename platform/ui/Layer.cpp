/*
 * Records animations by key and ends the finite ones with a delayed task on the main queue. Each
 * entry carries a serial and a start time: the serial lets a late task recognise its own entry,
 * and the start time gives the rotation to draw now. Clipping is not stored here but passed
 * through to the owning view.
 */
#include "platform/ui/Layer.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/View.h"

namespace platform::ui {

bool Layer::masksToBounds() const { return owner_.clipsToBounds(); }

void Layer::setMasksToBounds(bool masks) { owner_.setClipsToBounds(masks); }

void Layer::setOpacity(float opacity) { opacity_ = opacity; }

void Layer::add(LayerAnimation animation, const std::string& key) {
    // An animation already under this key is told it did not finish before the new one starts.
    removeAnimation(key);
    const std::uint64_t serial = nextSerial_++;
    const bool finite = animation.repeatCount < LayerAnimation::kRepeatForever && std::isfinite(animation.repeatCount);
    // A repeat count of 0 still plays once; 0.5 seconds repeated 3 times ends after 1.5.
    const double total = animation.duration * std::max(1.0f, animation.repeatCount);
    // Worked out before the animation is moved into the map, as the task needs it later.
    const bool removeAtEnd = finite && animation.removedOnCompletion;
    animations_[key] = {std::move(animation), serial, clock().secondsSinceBoot()};
    if (!finite) return;
    WeakRef<View> owner(&owner_);
    DispatchQueue::main().asyncAfter(total, [owner, key, serial, removeAtEnd] {
        View* view = owner.get();
        if (!view) return;
        auto& animations = view->layer().animations_;
        const auto found = animations.find(key);
        // A different serial means the key was reused, so this task must leave the newer animation
        // alone.
        if (found == animations.end() || found->second.serial != serial) return;
        auto didStop = found->second.animation.didStop;
        if (removeAtEnd) animations.erase(found);
        if (didStop) didStop(true);
    });
}

const LayerAnimation* Layer::animation(const std::string& key) const {
    const auto found = animations_.find(key);
    return found == animations_.end() ? nullptr : &found->second.animation;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, running] : animations_) keys.push_back(key);
    return keys;
}

void Layer::removeAnimation(const std::string& key) {
    const auto found = animations_.find(key);
    if (found == animations_.end()) return;
    auto didStop = found->second.animation.didStop;
    // The callback is copied first and runs after the erase, so it can add to the same key again.
    animations_.erase(found);
    if (didStop) didStop(false);
}

double Layer::presentedRotation() const {
    double angle = 0;
    for (const auto& [key, running] : animations_) {
        const LayerAnimation& animation = running.animation;
        if (animation.keyPath != "transform.rotation.z" || !animation.toValue || animation.duration <= 0) continue;
        const double from = animation.fromValue.value_or(0);
        // Three seconds into a 2-second turn gives 1.5 cycles; if it repeats forever, the fraction
        // 0.5 puts it halfway between from and to.
        const double cycles = (clock().secondsSinceBoot() - running.beginTime) / animation.duration;
        // A finite animation still listed (kept at its end) shows its last value.
        const double progress = cycles >= std::max(1.0f, animation.repeatCount) ? 1 : cycles - std::floor(cycles);
        angle += from + (*animation.toValue - from) * progress;
    }
    return angle;
}

void Layer::removeAllAnimations() {
    // Walks a copy of the keys, since each removal changes the map.
    for (const auto& key : animationKeys()) removeAnimation(key);
    View::stopAnimations(owner_);
}

}  // namespace platform::ui
