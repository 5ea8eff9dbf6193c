/*
 * Builds the title row once, in its constructor: a single label scaled for the text size and
 * pinned to the content view, so a reused row has nothing to refill.
 */
#include "ViewControllers/Flight/Views_Cells/MyFlightCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Shared/FlightTimeTexts.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using platform::ui::LayoutConstraint;

MyFlightCell::MyFlightCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : FlightTicketCell(style, std::move(reuseIdentifier)),
      title_(
          ticketLabel(Fonts::sourceSansLigth29(), Constants::Color::blackCoorBlue, platform::ui::TextStyle::title1)) {
    setSelectionStyle(platform::ui::TableViewCellSelectionStyle::none);
    title_->setText(flightText("my flight"));
    contentView().addSubview(title_);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{{"fl", title_}};
    // A bare hyphen is the standard space, which preferredHeight() counts as 20 above and 20 below
    // the line, so a gap changed here has to change there too.
    LayoutConstraint::activateFormats({"|-16-[fl]-20-|", "V:|-[fl]-|"}, views);
}

}  // namespace palvexa
