/*
 * Builds the table cells for a switch row, a check mark row and a plain text row, and measures
 * their heights by hand. heightFor adds up the same vertical gaps that the constraint formats use,
 * so a change in one calls for a change in the other. The switch and check mark rows fill
 * normalLayout and accessibilityLayout in their constructors; applyLayout then swaps the two as
 * the text size moves into or out of the accessibility range.
 */
#include "ViewControllers/Config-PMR/ConfigCells.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "ViewControllers/Shared/WrappedText.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;

namespace {

void prepare(const std::vector<std::shared_ptr<View>>& views, View& into) {
    for (const auto& view : views) {
        // Left on, the autoresizing mask would add constraints that clash with the ones built by
        // the cells. The views must also be in the tree before constraints between them are
        // activated.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        into.addSubview(view);
    }
}

Constraints visual(const std::vector<std::string>& formats, const std::map<std::string, std::shared_ptr<View>>& views) {
    Constraints all;
    for (const auto& format : formats) {
        const auto some = LayoutConstraint::constraints(format, 0, {}, views);
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

void styleLabel(Label& label, const Font& font, TextStyle scaling, Color colour) {
    label.setFont(FontMetrics(scaling).scaledFont(font));
    label.setAdjustsFontForContentSizeCategory(true);
    label.setTextColor(colour);
    // Zero means no limit on lines, so long text wraps, and the height measurements count on that.
    label.setNumberOfLines(0);
}

}  // namespace

std::string switchAccessibilityValue(bool on) { return localized(on ? "ON" : platform::textKey("OFF")); }

SizedConfigCell::SizedConfigCell() {
    setBackgroundColor(Color::white());
    setSelectionStyle(TableViewCellSelectionStyle::none);
    // The row is read out as one element, so the value and hint that the cells set on contentView
    // speak for the whole row.
    contentView().setIsAccessibilityElement(true);
}

void SizedConfigCell::traitCollectionDidChange(const TraitCollection& previous) {
    TableViewCell::traitCollectionDidChange(previous);
    applyLayout();
}

void SizedConfigCell::applyLayout() {
    const bool large = isAccessibilityCategory(traitCollection().preferredContentSizeCategory);
    // One set is released before the other is activated. In ConfigMainCell both together would ask
    // for the title to start at 20 and at 64 points.
    LayoutConstraint::deactivate(large ? normalLayout : accessibilityLayout);
    LayoutConstraint::activate(large ? accessibilityLayout : normalLayout);
}

ConfigMainCell::ConfigMainCell(bool asVoice) {
    icon->setImage(Image::named(asVoice ? "soundPRM" : "pmrIcon", Constants::SDK_BUNDLE()));
    styleLabel(*titlelabel, Fonts::sourceSansSemiBold18(), TextStyle::title3, Constants::Color::blackCoorBlue);
    styleLabel(*textDescLabel, Fonts::sourceSansRegular16(), TextStyle::body, Constants::Color::greyBlue);
    titlelabel->setText(localized(asVoice ? "Voice instructions" : platform::textKey("Routes without barriers")));
    textDescLabel->setText(
        localized(asVoice ? "Enriched voice instructions"
                          : platform::textKey("By activating this option, routes offered by default will be "
                                              "suitable for Persons with Reduced Mobility (PRM).")));
    View& content = contentView();
    prepare({icon, switchPRM, titlelabel, textDescLabel}, content);
    for (View* part :
         std::initializer_list<View*>{icon.get(), switchPRM.get(), titlelabel.get(), textDescLabel.get()}) {
        // The parts are silenced because the label set on contentView below already speaks the
        // title and description; it is built from their texts, so those must be set first.
        part->setIsAccessibilityElement(false);
    }
    content.setAccessibilityLabel(titlelabel->text() + ", " + textDescLabel->text());
    content.setAccessibilityHint(localized("double tap to toggle setting"));
    knob_->setBackgroundColor(Color::white());
    // Half of the 27-point side given in showSwitchState, which makes the knob a circle. With user
    // interaction off, touches on it reach the switch beneath.
    knob_->layer().setCornerRadius(13.5);
    knob_->setUserInteractionEnabled(false);
    switchPRM->addSubview(knob_);

    const std::map<std::string, std::shared_ptr<View>> views{
        {"icon", icon}, {"switchPRM", switchPRM}, {"titlelabel", titlelabel}, {"textDescLabel", textDescLabel}};
    auto common =
        visual({"|-20-[textDescLabel]-20-|", "V:|-22-[titlelabel]-23-[textDescLabel]-30-|", "V:[icon(32)]"}, views);
    common.push_back(switchPRM->centerYAnchor().constraintEqualTo(titlelabel->centerYAnchor()));
    common.push_back(switchPRM->widthAnchor().constraintEqualToConstant(51));
    common.push_back(switchPRM->heightAnchor().constraintEqualToConstant(31));
    // The minimum stays 0 until heightFor puts the measured text height in.
    descriptionHeight = textDescLabel->heightAnchor().constraintGreaterThanOrEqualToConstant(0);
    common.push_back(descriptionHeight);
    common.push_back(icon->centerYAnchor().constraintEqualTo(titlelabel->centerYAnchor()));
    LayoutConstraint::activate(common);
    normalLayout = visual({"|-20-[icon(32)]-12-[titlelabel]-20-[switchPRM]-22-|"}, views);
    accessibilityLayout = visual({"|-20-[titlelabel]-20-[switchPRM]-22-|"}, views);
    // This comes last because both sets must exist. Called from a constructor, it runs this
    // class's version even if a subclass overrides it.
    applyLayout();
}

void ConfigMainCell::showSwitchState() {
    const bool on = switchPRM->isOn();
    switchPRM->setBackgroundColor(on ? Constants::Color::greenCoor : Constants::Color::bgStandard);
    switchPRM->layer().setCornerRadius(15.5);
    switchPRM->layer().setBorderWidth(on ? 0 : 1.5);
    switchPRM->layer().setBorderColor(Constants::Color::greyDensoAa);
    // The switch is 51 by 31, so the knob keeps 2 points clear on each side: off it starts at 2,
    // on it ends at 22 + 27 = 49. The corner radius of 15.5 is half the height.
    knob_->setFrame({on ? 22.0 : 2.0, 2, 27, 27});
    contentView().setAccessibilityValue(switchAccessibilityValue(on));
}

void ConfigMainCell::applyLayout() {
    // accessibilityLayout gives the icon no horizontal place, so it is hidden whenever that set is
    // in use, and the title gains its room.
    icon->setHidden(isAccessibilityCategory(traitCollection().preferredContentSizeCategory));
    SizedConfigCell::applyLayout();
}

double ConfigMainCell::heightFor(double width) {
    const bool large = isAccessibilityCategory(traitCollection().preferredContentSizeCategory);
    // 64 is the icon's 20 + 32 + 12, and 51 the switch between gaps of 20 and 22. A width of 375
    // leaves the title 218 points, or 262 at accessibility sizes.
    const double titleWidth = width - (large ? 20 : 64) - 20 - 51 - 22;
    // Measuring also updates the constraint, so the laid-out description gets the height counted
    // here. It must precede the sum, which reads the constant back: a title of 23 and a
    // description of 60 give 22 + 23 + 23 + 60 + 30 = 158.
    descriptionHeight->setConstant(wrappedTextHeight(*textDescLabel, width - 40));
    return 22 + wrappedTextHeight(*titlelabel, titleWidth) + 23 + descriptionHeight->constant() + 30;
}

SelectorConfigCell::SelectorConfigCell() {
    styleLabel(*titleLabel, Fonts::sourceSansRegular18(), TextStyle::title3, Constants::Color::blackCoorBlue);
    styleLabel(*subtitleLabel, Fonts::sourceSansRegular16(), TextStyle::body, Constants::Color::greyBlue);
    subtitleLabel->setNumberOfLines(1);
    subtitleLabel->setTextAlignment(TextAlignment::right);
    // The button only displays the state and takes no taps. Being disabled, it shows the title and
    // title colour set for kStateDisabled, which is why that state is used here and in setStatus.
    checkButton->setEnabled(false);
    checkButton->setIsAccessibilityElement(false);
    checkButton->titleLabel().setFont(FontMetrics::defaultMetrics().scaledFont(Font::system(12)));
    checkButton->setTitleColor(Constants::Color::blackCoorBlue, kStateDisabled);
    checkButton->layer().setBorderWidth(2);
    checkButton->layer().setCornerRadius(2);
    downLine->setBackgroundColor(Constants::Color::bgStandard);
    View& content = contentView();
    prepare({titleLabel, checkButton, subtitleLabel, downLine}, content);

    const std::map<std::string, std::shared_ptr<View>> views{{"titleLabel", titleLabel},
                                                             {"checkButton", checkButton},
                                                             {"subtitleLabel", subtitleLabel},
                                                             {"downLine", downLine}};
    auto common = visual(
        {"|-0-[downLine]-0-|", "V:|-(>=23)-[checkButton]-(>=22)-[downLine(1)]-0-|", "V:|-(>=10)-[titleLabel]-(>=10)-|"},
        views);
    // 20 is only the starting side. applyLayout scales it with the text size, and the height
    // follows through the equal-width constraint, so the box stays square.
    checkButtonLayout = checkButton->widthAnchor().constraintEqualToConstant(20);
    common.push_back(checkButtonLayout);
    common.push_back(checkButton->heightAnchor().constraintEqualTo(checkButton->widthAnchor()));
    common.push_back(titleLabel->centerYAnchor().constraintEqualTo(checkButton->centerYAnchor()));
    common.push_back(subtitleLabel->centerYAnchor().constraintEqualTo(checkButton->centerYAnchor()));
    LayoutConstraint::activate(common);
    normalLayout = visual({"|-20-[checkButton]-10-[titleLabel]-16-[subtitleLabel]-16-|"}, views);
    accessibilityLayout = visual({"|-20-[titleLabel]-16-[checkButton]-16-|"}, views);
    applyLayout();
}

void SelectorConfigCell::applyLayout() {
    // accessibilityLayout has no place for the subtitle, so it is hidden there, and the check mark
    // moves to the trailing side.
    subtitleLabel->setHidden(isAccessibilityCategory(traitCollection().preferredContentSizeCategory));
    checkButtonLayout->setConstant(FontMetrics::defaultMetrics().scaledValue(20, traitCollection()));
    SizedConfigCell::applyLayout();
}

void SelectorConfigCell::setStatus(CheckStatus status) {
    const bool unselected = status == CheckStatus::unSelected;
    const bool fixed = status == CheckStatus::selectDisable;
    // `fixed` is tested first in each choice. It shares the tick with the selected state but has
    // grey colours, is read as "Always on" and gets no hint about toggling.
    checkButton->setBackgroundColor(fixed        ? Constants::Color::bgStandard
                                    : unselected ? Color::white()
                                                 : Constants::Color::greenCoor);
    checkButton->layer().setBorderColor(fixed        ? Constants::Color::greyDensoAa
                                        : unselected ? Constants::Color::blackCoorBlue
                                                     : Constants::Color::greenTextAa);
    checkButton->setTitle(unselected ? "" : "\u2713", kStateDisabled);
    contentView().setAccessibilityValue(localized(fixed ? "Always on" : unselected ? "OFF" : platform::textKey("ON")));
    contentView().setAccessibilityHint(fixed ? "" : localized("double tap to toggle setting"));
}

double SelectorConfigCell::heightFor(double width) {
    const double check = checkButtonLayout->constant();
    const bool large = isAccessibilityCategory(traitCollection().preferredContentSizeCategory);
    // In the normal layout the gaps, the check mark and the one-line subtitle all take from the
    // title: width 375, check 20 and subtitle 40 leave 375 - 20 - 20 - 16 - 66 = 253.
    const double titleWidth =
        width - 20 - check - 16 - (large ? 0 : 10 + 16 + subtitleLabel->intrinsicContentSize().width);
    // The taller of two columns wins. With a check of 20 the first needs 66, so a title 30 high
    // (50 with its margins) gives 66, while one 60 high gives 80.
    return std::max(23 + check + 22 + 1, 10 + wrappedTextHeight(*titleLabel, titleWidth) + 10);
}

TextConfigCell::TextConfigCell() {
    setBackgroundColor(Color::white());
    setSelectionStyle(TableViewCellSelectionStyle::none);
    styleLabel(*label, Fonts::sourceSansSemiBold18(), TextStyle::title3, Constants::Color::blackCoorBlue);
    styleLabel(*textDescLabel, Fonts::sourceSansRegular16(), TextStyle::body, Constants::Color::greyBlue);
    prepare({label, textDescLabel}, contentView());
    auto constraints =
        visual({"|-20-[t]-20-|", "|-20-[l]-20-|", "V:|-0-[l]-12-[t]-20-|"}, {{"l", label}, {"t", textDescLabel}});
    // As in ConfigMainCell, a minimum that heightFor raises to the measured height. This cell
    // keeps one layout for all text sizes.
    descriptionHeight = textDescLabel->heightAnchor().constraintGreaterThanOrEqualToConstant(0);
    constraints.push_back(descriptionHeight);
    LayoutConstraint::activate(constraints);
}

double TextConfigCell::heightFor(double width) {
    // 40 stands for the 20-point margins on both sides. A label 23 high over a description of 40
    // gives 23 + 12 + 40 + 20 = 95, with no gap above the label.
    descriptionHeight->setConstant(wrappedTextHeight(*textDescLabel, width - 40));
    return wrappedTextHeight(*label, width - 40) + 12 + descriptionHeight->constant() + 20;
}

}  // namespace palvexa
