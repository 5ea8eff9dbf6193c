#pragma once
// Screens that end a flow go back to the screen that started it, else to the stack's root.
#include <memory>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

// Animated; nothing happens outside a stack.
inline void popToDestiny(platform::ui::NavigationController* navigation,
                         const std::weak_ptr<platform::ui::ViewController>& destiny) {
    if (!navigation) return;
    if (const auto shown = destiny.lock()) {
        navigation->popToViewController(shown.get(), true);
    } else {
        navigation->popToRootViewController(true);
    }
}

}  // namespace palvexa
