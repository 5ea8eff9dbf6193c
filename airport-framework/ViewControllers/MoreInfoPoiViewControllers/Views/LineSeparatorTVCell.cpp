/*
 * Draws a grey line across a row that cannot be selected and takes no data.
 */
#include "ViewControllers/MoreInfoPoiViewControllers/Views/LineSeparatorTVCell.h"

#include "Common/Constants.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

LineSeparatorTVCell::LineSeparatorTVCell() {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    auto line = std::make_shared<View>();
    line->setBackgroundColor(Constants::Color::bgStandard);
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView().addSubview(line);
    const std::map<std::string, std::shared_ptr<View>> views{{"line", line}};
    // The vertical chain fixes the row's height at 19.5 + 1 + 19.5 = 40 points.
    LayoutConstraint::activateFormats({"|-16-[line]-16-|", "V:|-19.5-[line(1)]-19.5-|"}, views);
}

}  // namespace palvexa
