#pragma once
// A button of the custom alert: pressing it closes the alert it was added to, and its handler runs
// once the alert is gone.
#include <functional>
#include <optional>
#include <string>

#include "platform/ui/Button.h"

namespace palvexa {

class CustomAlertViewController;

class CustomAlertAction : public platform::ui::Button {
public:
    enum class Style { bordered, plain, destructive, filled, guide };
    using Handler = std::function<void(CustomAlertAction&)>;

    CustomAlertAction(std::optional<std::string> title, Style style, Handler handler = {});

private:
    friend class CustomAlertViewController;  // closes itself on a press, then runs the handler

    void applyStyle(Style style);

    Handler handler_;
};

}  // namespace palvexa
