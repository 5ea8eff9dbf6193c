/*
 * Lays out the flight's labels in one row around a plane icon and fills them from the flight
 * source. The constructor creates the labels, then prepares three constraint sets, of which
 * configureForTraitCollection() keeps one active according to the size class and text size.
 * putCurrentInfoFlight() changes only texts and colours, so it can run again whenever the flight
 * changes. configureAsOld() empties the card and puts the button in it; isOld_ then keeps later
 * trait changes from activating sets whose labels are gone.
 */
#include "ViewControllers/Views/FlightView.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Module/FlightStatus.h"
#include "ViewControllers/Shared/FlightTimeTexts.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace palvexa {

using platform::ui::ContentSizeCategory;
using platform::ui::LayoutConstraint;
using platform::ui::View;

namespace {

constexpr std::uint32_t kTopCorners = platform::ui::kMinXMinYCorner | platform::ui::kMaxXMinYCorner;

// The autoresizing mask is off because buildLayout() places the labels with constraints alone.
std::shared_ptr<platform::ui::Label> cardLabel(platform::ui::Color colour, platform::ui::TextAlignment alignment) {
    auto label = std::make_shared<platform::ui::Label>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setTextColor(colour);
    label->setTextAlignment(alignment);
    return label;
}

// The status of the flight's state, else of its departure state.
std::optional<FlightStatus> cardStatus(const Flight& flight) {
    if (const auto status = flightStatusFromRaw(flight.state)) return status;
    return flightStatusFromRaw(flight.departureState.value_or(""));
}

}  // namespace

FlightView::FlightView(FlightViewNeighbours neighbours, platform::ui::Rect frame)
    : View(frame),
      neighbours_(std::move(neighbours)),
      contentView_(std::make_shared<View>()),
      button_(std::make_shared<platform::ui::Button>()),
      timeLabel_(cardLabel(Constants::Color::greenTextAa, platform::ui::TextAlignment::natural)),
      flightNumberLabel_(cardLabel(Constants::Color::greenTextAa, platform::ui::TextAlignment::center)),
      originIata_(cardLabel(Constants::Color::blackCoorBlue, platform::ui::TextAlignment::natural)),
      destinationIata_(cardLabel(Constants::Color::blackCoorBlue, platform::ui::TextAlignment::natural)),
      rightLabel_(cardLabel(Constants::Color::blackCoorBlue, platform::ui::TextAlignment::right)) {
    applyCardLook();
    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(contentView_);
    LayoutConstraint::activateFormats({"|-0-[contentView]-0-|", "V:|-0-[contentView]-0-|"},
                                      {{"contentView", contentView_}});
    // The order matters: buildLayout() fills the sets of which configureForTraitCollection()
    // activates one.
    configureLabels();
    buildLayout();
    configureForTraitCollection();
    // The card is read out as one button, with the sentence putCurrentInfoFlight() composes,
    // instead of label by label.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(platform::ui::kTraitButton);
}

void FlightView::configureLabels() {
    using platform::ui::LayoutAxis;
    for (const auto& label : {timeLabel_, flightNumberLabel_, originIata_, destinationIata_})
        label->setAdjustsFontForContentSizeCategory(true);
    for (const auto& label : {flightNumberLabel_, rightLabel_}) label->setAdjustsFontSizeToFitWidth(true);
    // In a tight row the time and the origin keep their width, while the flight number, with low
    // priorities, stretches or shrinks first.
    for (const auto& label : {timeLabel_, originIata_}) {
        label->setContentHuggingPriority(platform::ui::kPriorityDefaultHigh, LayoutAxis::horizontal);
        label->setContentCompressionResistancePriority(platform::ui::kPriorityDefaultHigh, LayoutAxis::horizontal);
    }
    flightNumberLabel_->setContentHuggingPriority(platform::ui::kPriorityDefaultLow, LayoutAxis::horizontal);
    flightNumberLabel_->setContentCompressionResistancePriority(platform::ui::kPriorityDefaultLow,
                                                                LayoutAxis::horizontal);
    setFonts(true);
}

void FlightView::buildLayout() {
    auto icon =
        std::make_shared<platform::ui::ImageView>(platform::ui::Image::named("flH_fv", Constants::SDK_BUNDLE()));
    icon->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto line = std::make_shared<View>();
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    line->setBackgroundColor(Constants::Color::lightGrayLine);
    line->layer().setCornerRadius(2.5);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{timeLabel_, flightNumberLabel_, originIata_,
                                                                         destinationIata_, rightLabel_, icon, line})
        contentView_->addSubview(view);

    const std::map<std::string, std::shared_ptr<View>> views{{"timeLabel", timeLabel_},
                                                             {"flightNumberLabel", flightNumberLabel_},
                                                             {"originIata", originIata_},
                                                             {"destinationIata", destinationIata_},
                                                             {"rightLabel", rightLabel_},
                                                             {"icon", icon},
                                                             {"line", line}};
    // From the top it is 10 + 5 + 3 = 18 points to the icon, whose 40 end at the safe area's
    // bottom, so these ask for a card 58 high plus the bottom inset.
    LayoutConstraint::activateFormats({"[line(33)]", "V:|-10-[line(5)]-3-[icon(40)]"}, views);
    LayoutConstraint::activate(
        {line->centerXAnchor().constraintEqualTo(contentView_->centerXAnchor()),
         icon->widthAnchor().constraintEqualToConstant(40),
         icon->bottomAnchor().constraintEqualTo(contentView_->safeAreaLayoutGuide().bottomAnchor())});
    // All five labels centre on the icon's height in whichever arrangement; the sets below differ
    // only sideways.
    for (const auto& label : {timeLabel_, flightNumberLabel_, originIata_, destinationIata_, rightLabel_})
        label->centerYAnchor().constraintEqualTo(icon->centerYAnchor())->setActive(true);

    // The three arrangements, one active at a time (configureForTraitCollection).
    const auto format = [&views](const char* text) { return LayoutConstraint::constraints(text, 0, {}, views); };
    // The line is centred on the card, so the number label takes up what the time and the origin
    // leave free to its left.
    normalConstraints_ = format("|-16-[timeLabel]-2-[flightNumberLabel]-2-[originIata]-2-[line]");
    for (const auto& c : format("[line]-3-[destinationIata]-(>=10)-[rightLabel]-16-|")) normalConstraints_.push_back(c);
    normalConstraints_.push_back(icon->centerXAnchor().constraintEqualTo(contentView_->centerXAnchor()));
    // From here on the icon stands in the chain itself instead of being centred, and the status
    // has no place, so arrange() hides it.
    intermediumConstraints_ =
        format("|-8-[timeLabel]-2-[flightNumberLabel]-(>=2)-[originIata]-2-[icon]-2-[destinationIata]-8-|");
    // The number has no place here either; its label must stay hidden while this set is active.
    accessibilityConstrainsts_ = format("|-8-[timeLabel]-(>=2)-[originIata]-2-[icon]-2-[destinationIata]-8-|");
}

void FlightView::applyCardLook() {
    setBackgroundColor(platform::ui::Color::white());
    shadowLooks::bottomCard(layer());
    for (View* view : {static_cast<View*>(this), contentView_.get()}) {
        view->layer().setCornerRadius(20);
        view->layer().setMaskedCorners(kTopCorners);
    }
}

void FlightView::setFonts(bool scaled) {
    const auto font = [scaled](const platform::ui::Font& base) {
        return scaled ? platform::ui::FontMetrics::defaultMetrics().scaledFont(base) : base;
    };
    for (const auto& label : {timeLabel_, flightNumberLabel_, rightLabel_})
        label->setFont(font(Fonts::sourceSansBlack16()));
    for (const auto& label : {originIata_, destinationIata_}) label->setFont(font(Fonts::sourceSansRegular16()));
}

// The sets are told apart by address, so `chosen` is meant to be one of the three members. The
// others are deactivated first, since two sets together would contradict each other: the time
// cannot start both 16 and 8 points from the edge.
void FlightView::arrange(const platform::ui::Constraints& chosen, bool numberShown, bool statusShown) {
    for (const auto* set : {&normalConstraints_, &intermediumConstraints_, &accessibilityConstrainsts_}) {
        if (set != &chosen) LayoutConstraint::deactivate(*set);
    }
    LayoutConstraint::activate(chosen);
    flightNumberLabel_->setHidden(!numberShown);
    rightLabel_->setHidden(!statusShown);
}

void FlightView::configureForTraitCollection() {
    // The compact form has no labels left to arrange.
    if (isOld_) return;
    const auto traits = traitCollection();
    // In a compact height the text size is not asked at all: the fonts stay at their base size and
    // the normal set serves.
    if (traits.verticalSizeClass == platform::ui::SizeClass::compact) {
        setFonts(false);
        LayoutConstraint::deactivate(accessibilityConstrainsts_);
        LayoutConstraint::deactivate(intermediumConstraints_);
        LayoutConstraint::activate(normalConstraints_);
        return;
    }
    setFonts(true);
    // The larger the text, the less is shown: extraExtraLarge drops the status,
    // accessibilityExtraLarge the flight number too. Sizes not listed keep all five labels.
    switch (traits.preferredContentSizeCategory) {
        case ContentSizeCategory::accessibilityExtraLarge:
        case ContentSizeCategory::accessibilityExtraExtraLarge:
        case ContentSizeCategory::accessibilityExtraExtraExtraLarge:
            arrange(accessibilityConstrainsts_, false, false);
            break;
        case ContentSizeCategory::accessibilityLarge:
        case ContentSizeCategory::accessibilityMedium:
        case ContentSizeCategory::extraExtraExtraLarge:
        case ContentSizeCategory::extraExtraLarge:
            arrange(intermediumConstraints_, true, false);
            break;
        default:
            arrange(normalConstraints_, true, true);
    }
}

void FlightView::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    configureForTraitCollection();
}

void FlightView::putCurrentInfoFlight() {
    const auto flight = neighbours_.flight ? neighbours_.flight->flight() : nullptr;
    if (!flight) return;
    // The estimate wins: programmed for 10:00 and estimated for 10:25, the card shows 10:25. The
    // programmed time serves only without an estimate.
    const auto departure = flight->exitEstimateDate ? flight->exitEstimateDate : flight->exitProgamDate;
    std::string spoken;
    if (departure) {
        timeLabel_->setText(flightClockText(*departure));
        spoken = flightSpokenTime(*departure);
        timeLabel_->setAccessibilityLabel(spoken);
    }
    if (const auto status = cardStatus(*flight)) {
        rightLabel_->setText(platform::uppercased(text(*status)));
        rightLabel_->setTextColor(ticketColour(*status, false));  // the sheet's colours
    }
    flightNumberLabel_->setText(flight->companyCode + flight->number);
    originIata_->setText(flight->iataOrigin);
    destinationIata_->setText(flight->iataDestination);
    // With code XX and number 123 this becomes the word for "flight", XX123, a full stop and the
    // spoken time; the status is not part of it.
    setAccessibilityLabel(flightText("flight") + " " + flight->companyCode + flight->number + ". " + spoken);
}

void FlightView::configureAsOld() {
    // From here on configureForTraitCollection() returns at once; it would otherwise activate
    // constraints on labels that are no longer in the card.
    isOld_ = true;
    applyCardLook();
    if (contentView_->superview() != this) addSubview(contentView_);
    LayoutConstraint::deactivate(normalConstraints_);
    LayoutConstraint::deactivate(intermediumConstraints_);
    LayoutConstraint::deactivate(accessibilityConstrainsts_);
    // A copy of the list, as each removal changes the subviews being walked. The labels survive,
    // since the members still own them; the icon and the line have no member that keeps them.
    const auto subviews = contentView_->subviews();
    for (const auto& view : subviews) view->removeFromSuperview();

    button_->setImage(platform::ui::Image::named("avionVerticalT", Constants::SDK_BUNDLE()));
    button_->setTitle("Mi vuelo");
    button_->setTitleColor(Constants::Color::greenText);
    // Equal and opposite side insets shift the title 10 points away from the image without
    // changing its width.
    button_->setTitleEdgeInsets({0, 10, 0, -10});
    button_->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView_->addSubview(button_);
    // 11 + 40 makes the compact card 51 points high plus the bottom inset, against 58 for the full
    // one.
    LayoutConstraint::activateFormats({"V:|-11-[b(40)]"}, {{"b", button_}});
    LayoutConstraint::activate(
        {button_->bottomAnchor().constraintEqualTo(contentView_->safeAreaLayoutGuide().bottomAnchor()),
         button_->centerXAnchor().constraintEqualTo(contentView_->centerXAnchor())});
}

}  // namespace palvexa
