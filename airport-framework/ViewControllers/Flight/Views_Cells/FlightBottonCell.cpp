/*
 * Draws the closing strip from two nested views: an outer one in the ticket's background colour
 * and a grey box with rounded bottom corners inside it. The constructor does all the work, and the
 * row has no content to fill in later.
 */
#include "ViewControllers/Flight/Views_Cells/FlightBottonCell.h"

#include "Common/Constants.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using platform::ui::LayoutConstraint;

FlightBottonCell::FlightBottonCell(bool embebed, std::optional<std::string> reuseIdentifier, bool isEnd)
    : FlightTicketCell(platform::ui::TableViewCellStyle::defaultStyle, reuseIdentifier.value_or("")) {
    prepareTicketCell(*this);
    // With y growing downwards, the two MaxY corners are the bottom ones.
    constexpr std::uint32_t bottomCorners = platform::ui::kMinXMaxYCorner | platform::ui::kMaxXMaxYCorner;
    auto inner = std::make_shared<platform::ui::View>();
    inner->setTranslatesAutoresizingMaskIntoConstraints(false);
    inner->setBackgroundColor(embebed ? Constants::Color::blackCoorBlue : platform::ui::Color::white());
    // Other strips keep square outer corners, so the ticket's background can run on into the next
    // row.
    if (embebed && isEnd) {
        inner->layer().setCornerRadius(20);
        inner->layer().setMaskedCorners(bottomCorners);
    }
    auto box = std::make_shared<platform::ui::View>();
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    box->setBackgroundColor(Constants::Color::lightGrayLine);
    box->layer().setCornerRadius(10);
    box->layer().setMaskedCorners(bottomCorners);
    contentView().addSubview(inner);
    inner->addSubview(box);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{{"c", inner}, {"box", box}};
    const std::map<std::string, double> metrics{{"b", embebed ? 16.0 : 0.0}};
    // The box touches the top, so it continues the grey above, and stops 20 points short of the
    // bottom. In a 375-point row it is 375 - 40 = 335 wide, or 303 when embedded with 16 more on
    // each side. The outer height of 40 must match preferredHeight.
    LayoutConstraint::activateFormats({"|-(b)-[c]-(b)-|", "V:|-0-[c(40)]-0-|", "|-20-[box]-20-|", "V:|-0-[box]-20-|"},
                                      views, metrics);
}

}  // namespace palvexa
