/*
 * Stacks an airport's name above its code and terminal in the ticket's grey box. The constructor
 * sets up the labels and constraints, and the owner fills in the texts afterwards through the
 * accessors.
 */
#include "ViewControllers/Flight/Views_Cells/FlightTerminalCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using platform::ui::LayoutConstraint;

FlightTerminalCell::FlightTerminalCell(bool embebed, std::optional<std::string> reuseIdentifier)
    : FlightTicketCell(platform::ui::TableViewCellStyle::defaultStyle, reuseIdentifier.value_or("")),
      airportNameLabel_(ticketLabel(Fonts::sourceSansBold16(), Constants::Color::blackCoorBlue)),
      iataTerminalLabel_(ticketLabel(Fonts::sourceSansRegular16(), Constants::Color::greyBlue)) {
    prepareTicketCell(*this);
    const auto box = addTicketBox(*addTicketBand(*this, embebed));
    for (const auto& label : {airportNameLabel_, iataTerminalLabel_}) {
        // Zero lifts the line limit, so a long airport name wraps instead of being cut off.
        label->setNumberOfLines(0);
        box->addSubview(label);
    }
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{{"airportNameLabel", airportNameLabel_},
                                                                           {"iataTerminalLabel", iataTerminalLabel_}};
    // The vertical chain ties both labels to the top and bottom of the box, so a wrapped line
    // makes the box taller.
    LayoutConstraint::activateFormats({"|-20-[airportNameLabel]-20-|", "|-20-[iataTerminalLabel]-20-|",
                                       "V:|-3-[airportNameLabel]-[iataTerminalLabel]-4-|"},
                                      views);
}

// Follows the vertical format, with 8 for the standard gap: two lines of 20 give 3 + 20 + 8 + 20 +
// 4 = 55.
double FlightTerminalCell::preferredHeight() const {
    return 3 + lineOf(*airportNameLabel_) + 8 + lineOf(*iataTerminalLabel_) + 4;
}

}  // namespace palvexa
