#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

// A stack of controllers of which the top one shows. Push, pop and setting the stack tell the
// controllers in the platform's order: the new top's willMove(toParent:) first, the outgoing
// controller's viewWillDisappear, the incoming one's viewWillAppear, then after the slide (0.35 s
// when animated) viewDidDisappear, viewDidAppear and the added or removed controllers' didMove.
class NavigationController : public ViewController {
public:
    static constexpr double kSlideDuration = 0.35;

    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    // The top controller, or what it presents.
    ViewController* visibleViewController() const;

    // Pushing a controller that is on the stack already throws std::logic_error, as on the platform.
    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(ViewController* controller, bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);

    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated) { barHidden_ = hidden; }

    void loadView() override;

protected:
    std::vector<ViewController*> appearanceChildren() const override;

private:
    void transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated);
    void finishPendingTransition();
    bool isShown() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    bool barHidden_ = false;
    std::function<void()> pending_;       // the end of a slide still running
    std::shared_ptr<int> pendingMarker_;  // tells the slide's timer which slide it ends
};

}  // namespace platform::ui
