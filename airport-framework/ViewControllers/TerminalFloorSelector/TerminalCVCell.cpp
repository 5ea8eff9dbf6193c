/*
 * Lays out one item of the building strip once, in the constructor, and afterwards changes only
 * what the views show. setBuilding fills the badge, while isCurrentTerminal and isUserIn show or
 * hide the tick and the dot. The constructor hides neither mark, so a cell needs all three calls
 * before its look matches its building. The badge's width constraint, layoutDimension, is shared
 * state: followTextSize resizes the badge through it at construction and whenever the traits
 * change.
 */
#include "ViewControllers/TerminalFloorSelector/TerminalCVCell.h"

#include "Common/CartoHexColor.h"
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Building.h"
#include "platform/ui/Font.h"

namespace palvexa {

using namespace platform::ui;

TerminalCVCell::TerminalCVCell(Rect frame) : CollectionViewCell(frame) {
    View& content = contentView();
    content.setBackgroundColor(Color::white());
    terminalLabel->setTextColor(Color::white());
    terminalLabel->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansSemiBold18()));
    terminalLabel->setAdjustsFontForContentSizeCategory(true);
    terminalLabel->layer().setCornerRadius(20);
    terminalLabel->setTextAlignment(TextAlignment::center);
    terminalLabel->setClipsToBounds(true);
    dot->setBackgroundColor(Constants::Color::bluePosition);
    dot->layer().setCornerRadius(4);
    line->setBackgroundColor(Constants::Color::blackCoorBlue);
    // The badge is added last so that it draws over the tick where they meet: centred 51 points
    // down, an 80-point badge starts at 11, above the tick's end at 16.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{line, dot, terminalLabel}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content.addSubview(view);
    }
    setIsAccessibilityElement(true);
    setShouldGroupAccessibilityChildren(true);
    setAccessibilityTraits(kTraitButton);

    // The badge's height is tied to this width, so changing this one constant keeps it square.
    layoutDimension = terminalLabel->widthAnchor().constraintEqualToConstant(40);
    LayoutConstraint::activate(
        {line->topAnchor().constraintEqualTo(content.topAnchor()), line->heightAnchor().constraintEqualToConstant(16),
         line->widthAnchor().constraintEqualToConstant(2),
         line->centerXAnchor().constraintEqualTo(content.centerXAnchor()),
         terminalLabel->centerXAnchor().constraintEqualTo(content.centerXAnchor()),
         terminalLabel->centerYAnchor().constraintEqualTo(content.topAnchor(), 51),
         terminalLabel->heightAnchor().constraintEqualTo(terminalLabel->widthAnchor()), layoutDimension,
         dot->widthAnchor().constraintEqualToConstant(8), dot->heightAnchor().constraintEqualToConstant(8),
         dot->bottomAnchor().constraintEqualTo(content.bottomAnchor(), -6),
         dot->centerXAnchor().constraintEqualTo(content.centerXAnchor())});
    // Must follow the creation of layoutDimension, which it dereferences; a cell made at an
    // accessibility text size thus starts with the large badge.
    followTextSize();
}

void TerminalCVCell::followTextSize() {
    layoutDimension->setConstant(isAccessibilityCategory(traitCollection().preferredContentSizeCategory) ? 80 : 40);
}

void TerminalCVCell::traitCollectionDidChange(const TraitCollection& previous) {
    CollectionViewCell::traitCollectionDidChange(previous);
    followTextSize();
}

void TerminalCVCell::setBuilding(const _Building& building) {
    terminalLabel->setText(building.shortName().value_or(""));
    terminalLabel->setBackgroundColor(colorFromCartoHex(building.color().value_or("#00000000")));
    // An unreadable colour text leaves no colour (the label's default).
    terminalLabel->setTextColor(colorFromCartoHex(building.fontColor().value_or("#ffffffff")).value_or(Color::black()));
    // Half of the usual 40-point side makes a terminal's badge a circle. A building of another
    // category, or of none, gets a rounded square.
    terminalLabel->layer().setCornerRadius(building.category() == std::optional<std::string>("TERMINAL") ? 20 : 8);
}

void TerminalCVCell::isCurrentTerminal(bool current) {
    line->setHidden(!current);
    // The transform enlarges the drawing without touching the constraints, so a 40-point badge
    // shows at 48. Resetting it to identity matters when a cell stops being the chosen one.
    terminalLabel->setTransform(current ? AffineTransform::scale(1.2, 1.2) : AffineTransform::identity());
}

void TerminalCVCell::isUserIn(bool userIn) {
    // At accessibility text sizes the dot stays hidden even for the user's building.
    dot->setHidden(!userIn || isAccessibilityCategory(traitCollection().preferredContentSizeCategory));
}

}  // namespace palvexa
