#pragma once
// A button of the custom alert: pressing it closes the alert, and its handler runs once the alert
// is gone.
#include <functional>
#include <optional>
#include <string>

#include "ViewControllers/CustomAlertViewController/CustomAlertElement.h"
#include "platform/ui/Button.h"

namespace palvexa {

class CustomAlertAction : public platform::ui::Button, public CustomAlertElement {
public:
    enum class Style { bordered, plain, destructive, filled, guide };
    using Handler = std::function<void(CustomAlertAction&)>;

    CustomAlertAction(std::optional<std::string> title, Style style, Handler handler = {});

    void buttonPressed();

    Handler action;

private:
    void applyStyle(Style style);
};

}  // namespace palvexa
