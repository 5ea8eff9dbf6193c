#pragma once
// The map's attribution: an information icon that expands into the attribution text and back.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace palvexa {

class CopywrightButton : public platform::ui::Button {
public:
    // The airport operator's legal name in the attribution, a setting of the framework.
    static std::string& operatorLegalName();

    CopywrightButton();
    void switchMode();

    const std::shared_ptr<platform::ui::Label> copyrightLabel = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::ImageView> icon = std::make_shared<platform::ui::ImageView>();
};

}  // namespace palvexa
