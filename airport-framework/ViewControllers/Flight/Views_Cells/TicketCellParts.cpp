/*
 * Supplies the nested pieces of a ticket row, from the outside in: a row prepares its cell, adds a
 * band to the content view, adds a box to that band and then puts its own labels into the box. The
 * band and box builders attach their view to its parent before activating the constraints that tie
 * the two together, and return it for further filling.
 */
#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"

#include "Common/Constants.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using platform::ui::LayoutConstraint;

std::shared_ptr<platform::ui::Label> ticketLabel(const platform::ui::Font& baseFont, platform::ui::Color colour,
                                                 platform::ui::TextStyle style) {
    auto label = std::make_shared<platform::ui::Label>();
    // Rows place their labels by constraints; left on, this flag would add constraints made from
    // the frame, which would conflict with them.
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setFont(platform::ui::FontMetrics(style).scaledFont(baseFont));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(colour);
    return label;
}

void prepareTicketCell(platform::ui::TableViewCell& cell) {
    cell.setSelectionStyle(platform::ui::TableViewCellSelectionStyle::none);
    cell.contentView().setBackgroundColor(platform::ui::Color::white());
}

std::shared_ptr<platform::ui::View> addTicketBand(platform::ui::TableViewCell& cell, bool embedded, double top) {
    auto band = std::make_shared<platform::ui::View>();
    band->setTranslatesAutoresizingMaskIntoConstraints(false);
    band->setBackgroundColor(embedded ? Constants::Color::blackCoorBlue : platform::ui::Color::white());
    cell.contentView().addSubview(band);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{{"band", band}};
    const std::map<std::string, double> metrics{{"side", embedded ? 16.0 : 0.0}, {"top", top}};
    LayoutConstraint::activateFormats({"|-(side)-[band]-(side)-|", "V:|-(top)-[band]-0-|"}, views, metrics);
    return band;
}

std::shared_ptr<platform::ui::View> addTicketBox(platform::ui::View& band) {
    auto box = std::make_shared<platform::ui::View>();
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    box->setBackgroundColor(Constants::Color::lightGrayLine);
    band.addSubview(box);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{{"box", box}};
    LayoutConstraint::activateFormats({"|-20-[box]-20-|", "V:|-0-[box]-0-|"}, views);
    return box;
}

// Reads the label's present font, so the result grows with the text size. It counts a single line,
// so a label that wraps needs more height than this.
double lineOf(const platform::ui::Label& label) { return label.font().lineHeight(); }

}  // namespace palvexa
