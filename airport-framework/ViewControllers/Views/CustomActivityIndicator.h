#pragma once
// A spinning image that grows to 30 points when it starts; hiding it leaves it spinning.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

class CustomActivityIndicator : public platform::ui::ImageView {
public:
    CustomActivityIndicator();
    ~CustomActivityIndicator() override;

    void startAnimation();
    void enterInBackgroundMode();
    void enterInForegroundMode();

    bool currentStateAnimation = false;
    std::shared_ptr<platform::ui::LayoutConstraint> heightConstraint;
};

}  // namespace palvexa
