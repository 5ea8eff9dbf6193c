/*
 * Lays out a departure or arrival row once and then fills it in two steps. The constructor builds
 * band, box, icon and labels; isTakeOff() sets the direction, and programTime() picks the time
 * that counts and writes the texts. Both replace the accessibility label of the content view, and
 * programTime() builds its version from the stored direction, so isTakeOff() has to be called
 * first or the spoken time is lost.
 */
#include "ViewControllers/Flight/Views_Cells/TakeOffLandCell.h"

#include <algorithm>

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Shared/FlightTimeTexts.h"
#include "ViewControllers/Map/ProtocolsAndAux/AccessibleTexts.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using platform::ui::LayoutConstraint;

TakeOffLandCell::TakeOffLandCell(bool embebed, std::optional<std::string> reuseIdentifier)
    : FlightTicketCell(platform::ui::TableViewCellStyle::defaultStyle, reuseIdentifier.value_or("")),
      icon_(std::make_shared<platform::ui::ImageView>()),
      previousTimeLabel_(ticketLabel(Fonts::sourceSansRegular16(), Constants::Color::greyBlue)),
      timeLabel_(
          ticketLabel(Fonts::sourceSansBlack24(), Constants::Color::greenTextAa, platform::ui::TextStyle::title1)),
      dateLabel_(ticketLabel(Fonts::sourceSansSemiBold16(), Constants::Color::blackCoorBlue)) {
    prepareTicketCell(*this);
    const auto box = addTicketBox(*addTicketBand(*this, embebed));
    box->layer().setCornerRadius(10);
    box->layer().setMaskedCorners(platform::ui::kMinXMinYCorner | platform::ui::kMaxXMinYCorner);
    icon_->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (const auto& label : {previousTimeLabel_, timeLabel_, dateLabel_})
        label->setTextAlignment(platform::ui::TextAlignment::right);
    for (const auto& view :
         std::initializer_list<std::shared_ptr<platform::ui::View>>{icon_, previousTimeLabel_, timeLabel_, dateLabel_})
        box->addSubview(view);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{{"icon", icon_},
                                                                           {"previousTimeLabel", previousTimeLabel_},
                                                                           {"timeLabel", timeLabel_},
                                                                           {"dateLabel", dateLabel_}};
    // The two times share a baseline; the icon keeps its place at the top, which a baseline shared
    // with it would contradict.
    LayoutConstraint::activate(
        LayoutConstraint::constraints("|-16-[icon(54)]-(>=20)-[previousTimeLabel]-10-[timeLabel]-20-|", 0, {}, views));
    previousTimeLabel_->firstBaselineAnchor().constraintEqualTo(timeLabel_->firstBaselineAnchor())->setActive(true);
    LayoutConstraint::activateFormats(
        {"[dateLabel]-20-|", "V:|-16-[icon(54)]-(>=0)-|", "V:|-22-[timeLabel]-[dateLabel]-(>=10)-|"}, views);
    // As one accessibility element the content view hides its labels from the screen reader, so
    // whatever is to be spoken has to be put in its own label.
    contentView().setIsAccessibilityElement(true);
    contentView().setShouldGroupAccessibilityChildren(true);
}

std::string TakeOffLandCell::leadWord() const {
    return flightText(isTakeOff_ ? "departs" : platform::textKey("arrives"));
}

void TakeOffLandCell::isTakeOff(bool isTakeOff) {
    isTakeOff_ = isTakeOff;
    icon_->setImage(
        platform::ui::Image::named(isTakeOff ? "iconFlightTakeOff" : "iconFlightLand", Constants::SDK_BUNDLE()));
    contentView().setAccessibilityLabel(leadWord());
}

void TakeOffLandCell::programTime(std::optional<double> programTime, std::optional<double> estimationTime) {
    if (!programTime) return;
    if (*programTime == 0) {
        dateLabel_->setText("");
        timeLabel_->setText("");
        return;
    }
    // With 36000 scheduled (10:00) and 37800 estimated (10:30) the flight is late: 10:30 is shown
    // and 10:00 struck through. An estimate of 35000, or one equal to the schedule, leaves 10:00
    // as the time shown.
    const bool late = estimationTime && *programTime < *estimationTime;
    const double shown = late ? *estimationTime : *programTime;
    if (late) {
        platform::ui::TextAttributes struck;
        struck.strikethrough = platform::ui::UnderlineStyle::thick;
        previousTimeLabel_->setAttributedText(platform::ui::AttributedString(flightClockText(*programTime), struck));
    } else {
        // Clears the struck time that an earlier call may have left in the row.
        previousTimeLabel_->setText("");
    }
    timeLabel_->setText(flightClockText(shown));
    dateLabel_->setText(flightDateText(shown));
    contentView().setAccessibilityLabel(leadWord() + flightSpokenTime(shown) + ", " + accesibilityDateText(shown));
}

// The taller of two columns, with the numbers of the vertical constraints: the icon needs 16 + 54
// = 70, the texts 40 plus their two lines. Lines of 30 and 20 give 90, so the texts decide; the
// icon does only while both lines together stay under 30.
double TakeOffLandCell::preferredHeight() const {
    return std::max(16.0 + 54, 22 + lineOf(*timeLabel_) + 8 + lineOf(*dateLabel_) + 10);
}

}  // namespace palvexa
