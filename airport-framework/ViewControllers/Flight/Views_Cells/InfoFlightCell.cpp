/*
 * Shows a place of the flight as plain text, a caption above its name, with the boarding time put
 * in front of the gate when it is known. The constructor fixes the layout, and setKind takes its
 * texts from the same helpers as the button row. The single place label carries either plain or
 * attributed text.
 */
#include "ViewControllers/Flight/Views_Cells/InfoFlightCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Shared/FlightTimeTexts.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using platform::ui::LayoutConstraint;

InfoFlightCell::InfoFlightCell(bool embebed, std::optional<std::string> reuseIdentifier)
    : FlightTicketCell(platform::ui::TableViewCellStyle::defaultStyle, reuseIdentifier.value_or("")),
      hallTitleLabel_(ticketLabel(Fonts::sourceSansRegular16(), Constants::Color::blackCoorBlue)),
      hallLabel_(
          ticketLabel(Fonts::sourceSansRegular20(), Constants::Color::blackCoorBlue, platform::ui::TextStyle::title3)) {
    prepareTicketCell(*this);
    const auto band = addTicketBand(*this, embebed);
    boxView_ = addTicketBox(*band);
    // A first text only; setKind replaces it with the caption of the row's kind.
    hallTitleLabel_->setText("SALA:");
    for (const auto& label : {hallTitleLabel_, hallLabel_}) {
        label->setNumberOfLines(0);
        boxView_->addSubview(label);
    }
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{{"hallTitleLabel", hallTitleLabel_},
                                                                           {"hallLabel", hallLabel_}};
    LayoutConstraint::activateFormats(
        {"|-20-[hallTitleLabel]-20-|", "|-20-[hallLabel]-20-|", "V:|-16-[hallTitleLabel]-[hallLabel]-2-|"}, views);
}

void InfoFlightCell::setKind(FlightKindCell kind, const std::string& titleSufix,
                             const std::optional<std::string>& titleHall, std::optional<double> opTime) {
    kind_ = kind;
    hallTitleLabel_->setText(flightKindCaption(kind));
    const auto place = flightKindPlace(kind, titleSufix, titleHall);
    // Only a boarding row with a time needs two fonts; the rest show the place in the label's own
    // font.
    if (kind != FlightKindCell::boarding || !opTime) {
        hallLabel_->setText(place);
        return;
    }
    // Each attributed run carries its own font, so both are scaled with the title3 metrics to
    // follow the user's text size.
    const platform::ui::FontMetrics title3(platform::ui::TextStyle::title3);
    platform::ui::TextAttributes time;
    time.font = title3.scaledFont(Fonts::sourceSansBlack20());
    platform::ui::TextAttributes gate;
    gate.font = title3.scaledFont(Fonts::sourceSansRegular20());
    platform::ui::AttributedString text(flightClockText(*opTime), time);
    // The two spaces part the heavier time from the regular gate, as in "10:35  Gate B24".
    text.append("  " + place, gate);
    hallLabel_->setAttributedText(std::move(text));
}

// Matches the vertical format: lines of 20 and 25 give 16 + 20 + 8 + 25 + 2 = 71.
double InfoFlightCell::preferredHeight() const { return 16 + lineOf(*hallTitleLabel_) + 8 + lineOf(*hallLabel_) + 2; }

}  // namespace palvexa
