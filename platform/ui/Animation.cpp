// View animations on the main queue's clock: values change at once, completions run when the
// animation's time is over, or at once with finished false when the animation is stopped.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/View.h"

namespace platform::ui {
namespace {

// Shared by the running list and the delayed block made in run(), so the object is still there
// when that block fires after the animation has left the list.
struct RunningAnimation {
    std::vector<WeakRef<View>> views;
    View::Completion completion;
    bool done = false;
};

// The list is allocated once and not deleted, so calls made during program exit still find it
// usable.
std::vector<std::shared_ptr<RunningAnimation>>& running() {
    static auto* list = new std::vector<std::shared_ptr<RunningAnimation>>();  // main thread only
    return *list;
}

// The animation whose changes are being set up, when there is one.
RunningAnimation*& current() {
    static RunningAnimation* animation = nullptr;
    return animation;
}

// The block queued by run() is not cancelled when an animation is stopped. It still arrives here
// later, and done turns it away, so the completion is called at most once.
void finish(const std::shared_ptr<RunningAnimation>& animation, bool finished) {
    if (animation->done) return;
    animation->done = true;
    // Taken off the list before the completion runs, so a completion that asks
    // runningAnimationCount() no longer counts this animation.
    std::erase(running(), animation);
    if (animation->completion) animation->completion(finished);
}

// The changes run before this returns; only the end waits. Negative times count as zero, so a
// delay of -1 with a duration of 0.3 ends after 0.3 seconds.
void run(double duration, double delay, const std::function<void()>& changes, View::Completion completion) {
    auto animation = std::make_shared<RunningAnimation>();
    animation->completion = std::move(completion);
    running().push_back(animation);
    // Kept so that an animation started inside another's changes gathers its own views, after
    // which the outer one goes on gathering.
    RunningAnimation* outer = current();
    current() = animation.get();
    if (changes) changes();
    current() = outer;
    DispatchQueue::main().asyncAfter(std::max(0.0, delay) + std::max(0.0, duration),
                                     [animation] { finish(animation, true); });
}

}  // namespace

void View::animate(double duration, std::function<void()> animations, Completion completion) {
    run(duration, 0, animations, std::move(completion));
}

void View::animate(double duration, double delay, AnimationOptions, std::function<void()> animations,
                   Completion completion) {
    run(duration, delay, animations, std::move(completion));
}

void View::animateKeyframes(double duration, double delay, std::function<void()> animations, Completion completion) {
    run(duration, delay, animations, std::move(completion));
}

// Both numbers are ignored: a keyframe's changes are applied as soon as it is added.
void View::addKeyframe(double, double, std::function<void()> animations) {
    if (animations) animations();  // inside animateKeyframes, so its animation records the changes
}

void View::performWithoutAnimation(const std::function<void()>& changes) {
    RunningAnimation* outer = current();
    // With no current animation, noteAnimatedChange() records nothing. The outer one is put back
    // afterwards for the rest of its block.
    current() = nullptr;
    changes();
    current() = outer;
}

size_t View::runningAnimationCount() { return running().size(); }

bool View::isAnimating(const View& view) {
    return std::any_of(running().begin(), running().end(), [&view](const auto& animation) {
        return std::any_of(animation->views.begin(), animation->views.end(),
                           [&view](const WeakRef<View>& v) { return v.get() == &view; });
    });
}

// Adds this view to the animation being set up, once however many of its values change. Outside
// such a block it does nothing.
void View::noteAnimatedChange() {
    RunningAnimation* animation = current();
    if (!animation) return;
    const bool known = std::any_of(animation->views.begin(), animation->views.end(),
                                   [this](const WeakRef<View>& v) { return v.get() == this; });
    if (!known) animation->views.emplace_back(this);
}

// Stops each whole animation that recorded the view, so other views changed in the same block stop
// counting as animating too.
void View::stopAnimations(const View& view) {
    // A copy, because the loop erases from running() while it walks.
    const auto list = running();
    for (const auto& animation : list) {
        const bool touches = std::any_of(animation->views.begin(), animation->views.end(),
                                         [&view](const WeakRef<View>& v) { return v.get() == &view; });
        if (!touches) continue;
        std::erase(running(), animation);
        animation->done = true;
        // Posted to the queue instead of called here, so the completion does not run in the middle
        // of this loop.
        if (auto completion = std::move(animation->completion)) {
            DispatchQueue::main().async([completion] { completion(false); });
        }
    }
}

}  // namespace platform::ui
