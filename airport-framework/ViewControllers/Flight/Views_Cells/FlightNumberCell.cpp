/*
 * Lays out the ticket's heading: number and status on one line, the airline's name below. The
 * constructor builds the band and its labels and leaves the texts empty for the owner to write
 * through the accessors. preferredHeight adds up the same vertical distances as the constraints,
 * including the embedded top gap.
 */
#include "ViewControllers/Flight/Views_Cells/FlightNumberCell.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using platform::ui::LayoutConstraint;

FlightNumberCell::FlightNumberCell(bool embebed, std::optional<std::string> reuseIdentifier)
    : FlightTicketCell(platform::ui::TableViewCellStyle::defaultStyle, reuseIdentifier.value_or("")),
      embedded_(embebed),
      numberLabel_(
          ticketLabel(Fonts::sourceSansSemiBold22(), Constants::Color::greenTextAaa, platform::ui::TextStyle::title3)),
      companyLabel_(ticketLabel(Fonts::sourceSansSemiBold16(), Constants::Color::greenTextAaa)),
      lastCallLabel_(ticketLabel(Fonts::sourceSansSemiBold16(), Constants::Color::yellowLastCall)) {
    prepareTicketCell(*this);
    // The third argument is the gap above the band, which preferredHeight has to count too.
    band_ = addTicketBand(*this, embebed, embebed ? 16 : 0);
    if (embebed) {
        band_->layer().setCornerRadius(20);
        band_->layer().setMaskedCorners(platform::ui::kMinXMinYCorner | platform::ui::kMaxXMinYCorner);
    }
    // The status label fills a box of its own, and it is this box that the row's layout places.
    auto statusBox = std::make_shared<platform::ui::View>();
    statusBox->setTranslatesAutoresizingMaskIntoConstraints(false);
    statusBox->addSubview(lastCallLabel_);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> inBox{{"status", lastCallLabel_}};
    LayoutConstraint::activateFormats({"|-0-[status]-0-|", "V:|-0-[status]-0-|"}, inBox);

    for (const auto& view :
         std::initializer_list<std::shared_ptr<platform::ui::View>>{numberLabel_, companyLabel_, statusBox})
        band_->addSubview(view);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{
        {"numberLabel", numberLabel_}, {"companyLabel", companyLabel_}, {"lastCallLabel", statusBox}};
    // The `>=` gaps let number, status and airline keep their natural widths while stopping them
    // from touching or leaving the band. The name "lastCallLabel" stands for the box here, and no
    // vertical format mentions it.
    LayoutConstraint::activateFormats({"|-20-[numberLabel]-(>=10)-[lastCallLabel]-20-|", "|-20-[companyLabel]-(>=20)-|",
                                       "V:|-30-[numberLabel]-[companyLabel]-18-|"},
                                      views);
    // This gives the status its vertical place, level with the number whatever the font sizes.
    // Both views must already be in the band.
    statusBox->centerYAnchor().constraintEqualTo(numberLabel_->centerYAnchor())->setActive(true);
}

// With lines of 28 and 20 points the row is 30 + 28 + 8 + 20 + 18 = 104 high, or 120 when
// embedded.
double FlightNumberCell::preferredHeight() const {
    return (embedded_ ? 16 : 0) + 30 + lineOf(*numberLabel_) + 8 + lineOf(*companyLabel_) + 18;
}

}  // namespace palvexa
