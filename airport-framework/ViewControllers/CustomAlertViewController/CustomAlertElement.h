#pragma once
// What the custom alert stacks: buttons and check boxes, each knowing its alert weakly.
#include "platform/ui/Object.h"

namespace palvexa {

class CustomAlertViewController;

class CustomAlertElement {
public:
    virtual ~CustomAlertElement() = default;
    platform::ui::WeakRef<CustomAlertViewController> parent;
};

}  // namespace palvexa
