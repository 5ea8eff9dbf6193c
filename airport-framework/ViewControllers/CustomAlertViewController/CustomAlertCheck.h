#pragma once
// A check box of the custom alert: each tap flips its tick and reports it; the alert stays open.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace palvexa {

class CustomAlertCheck : public platform::ui::View {
public:
    using Handler = std::function<void(bool selected)>;

    CustomAlertCheck(std::optional<std::string> title, Handler handler = {});

    void pressed();

    const std::shared_ptr<platform::ui::ImageView> imageView = std::make_shared<platform::ui::ImageView>();
    const std::shared_ptr<platform::ui::Label> label = std::make_shared<platform::ui::Label>();
    bool selected = false;

private:
    Handler handler_;
};

}  // namespace palvexa
