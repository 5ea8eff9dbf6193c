/*
 * Arranges a title, its complement, a detail line and an icon, and switches between a two-line and
 * a title-only layout. The constructor prepares both vertical constraint sets but activates
 * neither; configureTraitCollection() picks one, and it runs from each text setter and each trait
 * change. The spoken label is built separately, from the texts, the public poi and the open
 * airport. It is a snapshot, so whoever changes one of its sources after setting the main text has
 * to call configureAccessibleLabel() again.
 */
#include "ViewControllers/Views/RouteButton.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace palvexa {

using platform::ui::Color;
using platform::ui::FontMetrics;
using platform::ui::Label;
using platform::ui::LayoutConstraint;
using platform::ui::TextStyle;

namespace {

constexpr const char* kEnabledIcon = "Guiar-VQ";
constexpr const char* kDisabledIcon = "iconosGuiarVqD";

// Shared set-up for the three labels. Autoresizing is turned off because their positions come from
// constraints alone.
std::shared_ptr<Label> makeLabel() {
    auto label = std::make_shared<Label>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(Constants::Color::blackCoorBlue);
    return label;
}

platform::ui::ImageRef iconNamed(const char* name) { return platform::ui::Image::named(name, Constants::SDK_BUNDLE()); }

}  // namespace

RouteButton::RouteButton(platform::ui::Rect frame, bool leadingAligned, Color styleColor,
                         RouteButtonNeighbours neighbours)
    : Button(frame),
      neighbours_(std::move(neighbours)),
      mainLabel_(makeLabel()),
      secondLabel_(makeLabel()),
      detailLabel_(makeLabel()),
      icon_(std::make_shared<platform::ui::ImageView>()) {
    layer().setCornerRadius(10);
    setClipsToBounds(true);
    setBackgroundColor(styleColor);

    const auto titleFont = FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansSemiBold18());
    for (const auto& label : {mainLabel_, secondLabel_}) label->setFont(titleFont);
    secondLabel_->setTextAlignment(platform::ui::TextAlignment::center);
    mainLabel_->setTextAlignment(leadingAligned ? platform::ui::TextAlignment::natural
                                                : platform::ui::TextAlignment::center);
    secondLabel_->setContentCompressionResistancePriority(platform::ui::kPriorityDefaultHigh,
                                                          platform::ui::LayoutAxis::horizontal);

    auto labelContainer = std::make_shared<platform::ui::View>();
    labelContainer->setTranslatesAutoresizingMaskIntoConstraints(false);
    labelContainer->addSubview(mainLabel_);
    labelContainer->addSubview(secondLabel_);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> inContainer{{"mainLabel", mainLabel_},
                                                                                 {"secondLabel", secondLabel_}};
    // Main and second label touch with no gap, so any space between them has to be part of the
    // text. The container takes its height from the main label.
    LayoutConstraint::activateFormats({"|-0-[mainLabel]-0-[secondLabel]-0-|", "V:|-0-[mainLabel]-0-|"}, inContainer);
    labelContainer->addConstraint(secondLabel_->centerYAnchor().constraintEqualTo(mainLabel_->centerYAnchor()));

    detailLabel_->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()));
    if (!leadingAligned) detailLabel_->setTextAlignment(platform::ui::TextAlignment::center);

    icon_->setTranslatesAutoresizingMaskIntoConstraints(false);
    icon_->setImage(iconNamed(kEnabledIcon));

    addSubview(labelContainer);
    addSubview(detailLabel_);
    addSubview(icon_);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{
        {"labelContainer", labelContainer}, {"detailLabel", detailLabel_}, {"icon", icon_}};
    // Side inset of the detail line. Centred, 60 matches the trailing inset, which clears the icon
    // (40 + 10) by another 10, so the line stays centred in the button; leading-aligned, 18 lines
    // it up with the title.
    const std::map<std::string, double> metrics{{"b", leadingAligned ? 18.0 : 60.0}};
    addConstraints(LayoutConstraint::constraints("[labelContainer]-(>=10)-[icon(40)]-10-|", 0, metrics, views));
    addConstraint(leadingAligned ? labelContainer->leadingAnchor().constraintEqualTo(leadingAnchor(), 18)
                                 : labelContainer->leadingAnchor().constraintGreaterThanOrEqualTo(leadingAnchor(), 16));
    auto centred = labelContainer->centerXAnchor().constraintEqualTo(centerXAnchor());
    // Below required priority, so centring yields to the required edges: to the fixed leading 18
    // when leading-aligned, and to the minimum gaps of 16 and 10 when a centred title is too long.
    centred->setPriority(platform::ui::kPriorityDefaultHigh);
    addConstraint(centred);
    LayoutConstraint::activateFormats({"|-(b)-[detailLabel]-60-|", "V:|-10-[icon(40)]-10-|"}, views, metrics);

    // The two rows use 8 + 22 + 22 = 52 of the 60 points that the icon and its margins give the
    // button, leaving 8 below. This set and the title-only one both fix the container's vertical
    // position, so only one may be active at a time.
    twoLabelsConstraints_ =
        LayoutConstraint::constraints("V:|-8-[labelContainer(22)]-0-[detailLabel(22)]", 0, metrics, views);
    onlyTitleConstrains_ = {labelContainer->centerYAnchor().constraintEqualTo(centerYAnchor())};
}

// The setters store a missing text as an empty one, and this turns it back. Setting "" therefore
// reads back as no text, which is what selects the title-only layout for the detail.
std::optional<std::string> RouteButton::textOf(const Label& label) {
    if (label.text().empty()) return std::nullopt;
    return label.text();
}

void RouteButton::setMainLabelText(std::optional<std::string> text) {
    mainLabel_->setText(text.value_or(""));
    configureTraitCollection();
    layoutIfNeeded();
    // Of the three text setters only this one rebuilds the spoken label, with the poi, detail and
    // optional text as they are at this moment.
    configureAccessibleLabel();
}

void RouteButton::setSecondLabelText(std::optional<std::string> text) {
    secondLabel_->setText(text.value_or(""));
    configureTraitCollection();
    layoutIfNeeded();
}

void RouteButton::setDetailLabelText(std::optional<std::string> text) {
    detailLabel_->setText(text.value_or(""));
    // The layout is chosen anew because a detail that appears or disappears changes between two
    // lines and title only.
    configureTraitCollection();
    layoutIfNeeded();
}

void RouteButton::showTitleOnly() {
    // Deactivated before the other set is activated, so the two never compete for the title's
    // vertical position.
    LayoutConstraint::deactivate(twoLabelsConstraints_);
    LayoutConstraint::activate(onlyTitleConstrains_);
    detailLabel_->setHidden(true);
}

void RouteButton::configureTraitCollection() {
    const auto traits = traitCollection();
    // Compact height comes first and ignores the detail text: one line, in a font that does not
    // scale.
    if (traits.verticalSizeClass == platform::ui::SizeClass::compact) {
        showTitleOnly();
        for (const auto& label : {mainLabel_, secondLabel_}) label->setFont(Fonts::sourceSansSemiBold18());
        return;
    }
    const auto titleFont = FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansSemiBold18(), traits);
    for (const auto& label : {mainLabel_, secondLabel_}) label->setFont(titleFont);
    // Accessibility text sizes would not fit the 22-point rows, so the detail is dropped from
    // view; its text is kept and still spoken.
    if (platform::ui::isAccessibilityCategory(traits.preferredContentSizeCategory) || !detailLabelText()) {
        showTitleOnly();
        return;
    }
    LayoutConstraint::deactivate(onlyTitleConstrains_);
    LayoutConstraint::activate(twoLabelsConstraints_);
    detailLabel_->setHidden(false);
}

// The building and floor of the POI at the open airport, as " <building> Floor <level>"; empty
// when either is missing or has no name.
std::string RouteButton::buildingAndFloor(const PointToVisit& poi) const {
    // Without a source or an open airport the result is empty, and the spoken label then carries
    // the destination's name alone.
    const auto airport = neighbours_.airport ? neighbours_.airport->openAirport() : nullptr;
    if (!airport) return {};
    for (const auto& building : airport->buildings()) {
        if (building->idBuilding() != poi.building()) continue;
        for (const auto& level : building->levels()) {
            if (level->idLevel() != poi.level()) continue;
            if (!building->name() || !level->name()) return {};
            // The full stop separates this part from the destination's name in front of it.
            // Building "T1" with level "2" gives ".T1 Floor 2" in English.
            std::string floor = ".";
            for (const auto& part :
                 {*building->name(), std::string(" "), platform::localized("Floor"), std::string(" "), *level->name()})
                floor += part;
            return floor;
        }
    }
    return {};
}

void RouteButton::configureAccessibleLabel() {
    // The full stop is added even when nothing follows. Without a poi, title "Go" and detail "5
    // min" give "Go.5 min", and an empty detail gives "Go."; the second label is not spoken.
    std::string detail = ".";
    detail += detailLabel_->text();
    detail += accessiblityTextOptional;
    if (!poi) {
        setAccessibilityLabel(mainLabel_->text() + detail);
        return;
    }
    // With a poi the visible title is left out of the spoken text and the destination's name takes
    // its place; a missing name counts as empty.
    setAccessibilityLabel(platform::localized("select ") + " " + poi->pat_nombre().value_or("") +
                          buildingAndFloor(*poi) + detail);
}

void RouteButton::setEnabled(bool enabled) {
    Button::setEnabled(enabled);
    const Color text = enabled ? Constants::Color::blackCoorBlue : Constants::Color::grayA8Abad;
    for (const auto& label : {mainLabel_, secondLabel_, detailLabel_}) label->setTextColor(text);
    // Replaces whatever image was set through icon(), so a custom icon has to be set after this
    // call.
    icon_->setImage(iconNamed(enabled ? kEnabledIcon : kDisabledIcon));
    setBackgroundColor(enabled ? Constants::Color::greenCoor : Constants::Color::bgStandard);
}

void RouteButton::setHighlighted(bool highlighted) {
    Button::setHighlighted(highlighted);
    layer().setOpacity(highlighted ? 0.6f : 1.0f);
}

void RouteButton::traitCollectionDidChange(const platform::ui::TraitCollection& previous) {
    Button::traitCollectionDidChange(previous);
    configureTraitCollection();
}

}  // namespace palvexa
