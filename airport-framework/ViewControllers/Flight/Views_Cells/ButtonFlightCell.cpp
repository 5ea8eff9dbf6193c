/*
 * Builds a ticket row whose caption and time stand on one line above a 60-point route button, and
 * fills it for one kind of place. The constructor creates the views, nests them in the ticket's
 * band and box and fixes the layout; setKind then only changes texts. preferredHeight repeats the
 * layout's vertical sums, so the two must change together.
 */
#include "ViewControllers/Flight/Views_Cells/ButtonFlightCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Shared/FlightTimeTexts.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using platform::ui::LayoutConstraint;

ButtonFlightCell::ButtonFlightCell(bool embebed, std::optional<std::string> reuseIdentifier, bool isFirst)
    : FlightTicketCell(platform::ui::TableViewCellStyle::defaultStyle, reuseIdentifier.value_or("")),
      actionLabel_(ticketLabel(Fonts::sourceSansRegular16(), Constants::Color::blackCoorBlue)),
      timeLabel_(
          ticketLabel(Fonts::sourceSansBlack18(), Constants::Color::blackCoorBlue, platform::ui::TextStyle::title3)),
      button_(std::make_shared<RouteButton>(platform::ui::Rect{}, true,
                                            isFirst ? platform::ui::Color::white() : Constants::Color::greenCoor)) {
    prepareTicketCell(*this);
    const auto band = addTicketBand(*this, embebed);
    boxView_ = addTicketBox(*band);

    // The time keeps its width; the caption gives way first.
    actionLabel_->setContentCompressionResistancePriority(platform::ui::kPriorityDefaultLow,
                                                          platform::ui::LayoutAxis::horizontal);
    timeLabel_->setTextAlignment(platform::ui::TextAlignment::right);
    timeLabel_->setContentCompressionResistancePriority(platform::ui::kPriorityDefaultHigh,
                                                        platform::ui::LayoutAxis::horizontal);
    // Otherwise constraints made from the empty frame would conflict with those in the formats.
    button_->setTranslatesAutoresizingMaskIntoConstraints(false);

    // The views must be in the box before the formats are activated, since a constraint needs a
    // common ancestor.
    for (const auto& view :
         std::initializer_list<std::shared_ptr<platform::ui::View>>{actionLabel_, timeLabel_, button_})
        boxView_->addSubview(view);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{
        {"actionLabel", actionLabel_}, {"timeLabel", timeLabel_}, {"button", button_}};
    // The chain through caption and button sets the box's height; the time is pinned at the top
    // only and adds nothing to it.
    LayoutConstraint::activateFormats({"|-20-[actionLabel]-10-[timeLabel]-20-|", "|-20-[button]-20-|",
                                       "V:|-16-[actionLabel]-[button(60)]-0-|", "V:|-16-[timeLabel]"},
                                      views);
}

void ButtonFlightCell::setKind(FlightKindCell kind, const std::string& titleSufix,
                               const std::optional<std::string>& titleHall, std::optional<double> opTime) {
    kind_ = kind;
    actionLabel_->setText(flightKindCaption(kind));
    if (kind != FlightKindCell::boarding) {
        timeLabel_->setText("");
        // The spoken text is cleared along with the visible one, so no time is read out on desk
        // and baggage rows.
        timeLabel_->setAccessibilityLabel(std::string());
    } else if (opTime) {
        timeLabel_->setText(flightClockText(*opTime));
        timeLabel_->setAccessibilityLabel(flightSpokenTime(*opTime));
    }
    button_->setMainLabelText(flightKindPlace(kind, titleSufix, titleHall));
    button_->configureTraitCollection();
    button_->layoutIfNeeded();
    button_->configureAccessibleLabel();
}

// Top margin, caption, standard gap of 8 and button: a caption line of 20 gives 16 + 20 + 8 + 60 =
// 104.
double ButtonFlightCell::preferredHeight() const { return 16 + lineOf(*actionLabel_) + 8 + 60; }

}  // namespace palvexa
