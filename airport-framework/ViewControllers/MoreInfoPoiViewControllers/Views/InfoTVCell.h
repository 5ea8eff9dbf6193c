#pragma once
// An icon beside a read-only text of the detail page (opening hours, telephone, waiting-time
// notice, location). Only the accessibility label the page sets is read.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

namespace palvexa {

class InfoTVCell : public platform::ui::TableViewCell {
public:
    InfoTVCell();

    // The text with every markup tag replaced by a blank.
    void setTextClean(const std::string& text);

    std::shared_ptr<platform::ui::ImageView> icon = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::TextView> label = std::make_shared<platform::ui::TextView>();
};

}  // namespace palvexa
