/*
 * Draws a filter chip that starts as a plain text chip and becomes a building chip once
 * configureAsTerminal() runs. That call swaps the constraints, takes over the building's colours
 * and sets isTer, which then governs height, dot and selection. Plain chips are coloured by
 * setSelected(), building chips by selectedInFilter(). Height and dot both come from chipSize()
 * and are worked out again on each trait change, so code that alters isTer must call
 * configureCurrentTraitCollection() afterwards.
 */
#include "ViewControllers/SearchViewControllers/Views/TitleCell.h"

#include <cairo.h>

#include "Common/CartoHexColor.h"
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Building.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/DrawingContext.h"

namespace palvexa {

using namespace platform::ui;

namespace {

// Converts each pointer to the common View type, so that views of different classes fit in one
// braced list.
std::shared_ptr<View> asView(const std::shared_ptr<View>& view) { return view; }

}  // namespace

// Touches pass through the mark to the chip beneath it.
CornerMarkView::CornerMarkView() { setUserInteractionEnabled(false); }

// Fills the triangle between the top left, top right and bottom right corners, so the colour lies
// in the view's upper right half. Without a colour nothing is painted.
void CornerMarkView::draw(DrawingContext& drawing) const {
    if (!markColor) return;
    const auto size = bounds().size;
    const auto color = *markColor;
    cairo_t* context = drawing.cairo();
    cairo_set_source_rgba(context, color.red, color.green, color.blue, color.alpha);
    cairo_move_to(context, 0, 0);
    cairo_line_to(context, size.width, 0);
    cairo_line_to(context, size.width, size.height);
    cairo_close_path(context);
    cairo_fill(context);
}

// The tests run in order, and the first match wins. A compact height comes before the text size,
// so a building chip there is 36 high even at the largest text. Elsewhere a building chip is 38
// with a dot up to extraExtraExtraLarge, 52 without one at the two smaller accessibility sizes,
// and 66 at the three largest.
TitleCell::ChipSize TitleCell::chipSize(const TraitCollection& traits, bool isBuilding) {
    using C = ContentSizeCategory;
    const auto text = traits.preferredContentSizeCategory;
    if (traits.verticalSizeClass == SizeClass::compact) return {isBuilding ? 36.0 : 32.0, false};
    if (text == C::accessibilityExtraLarge || text == C::accessibilityExtraExtraLarge ||
        text == C::accessibilityExtraExtraExtraLarge)
        return {66, false};
    if (text == C::accessibilityLarge || text == C::accessibilityMedium) return {isBuilding ? 52.0 : 56.0, false};
    if (text == C::extraExtraExtraLarge) return {isBuilding ? 38.0 : 56.0, true};
    return {isBuilding ? 38.0 : 36.0, true};
}

TitleCell::TitleCell(Rect frame) : CollectionViewCell(frame) {
    auto& content = contentView();
    content.setIsAccessibilityElement(true);
    content.setShouldGroupAccessibilityChildren(true);
    content.setAccessibilityTraits(kTraitButton);
    for (const auto& view : {asView(backContainer), asView(dot), asView(label)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    content.addSubview(backContainer);
    content.addSubview(dot);
    backContainer->addSubview(label);

    label->setTextColor(Constants::Color::blackCoorBlue);
    dot->layer().setCornerRadius(4);
    dot->setBackgroundColor(Constants::Color::bluePosition);
    dot->setHidden(true);
    backContainer->setBackgroundColor(Constants::Color::lightGrayLine);
    backContainer->layer().setCornerRadius(8);
    // Clipping also trims the corner mark to the box's rounded corner.
    backContainer->setClipsToBounds(true);
    shapeLayer->setFrame({24, 0, kCornerMarkSide, kCornerMarkSide});

    const std::map<std::string, std::shared_ptr<View>> views{{"label", label}, {"b", backContainer}};
    LayoutConstraint::activateFormats({"|-10-[label]-10-|", "V:|-0-[label]-0-|", "|-0-[b]-0-|", "V:|-0-[b]-0-|"},
                                      views);
    // The 36 is only a start value. The constraint has to exist before
    // configureCurrentTraitCollection(), which writes the real height into it.
    heightConstraint = backContainer->heightAnchor().constraintEqualToConstant(36);
    heightConstraint->setActive(true);
    configureCurrentTraitCollection();
}

void TitleCell::configureAsTerminal(bool, const _Building& building) {
    auto& content = contentView();
    label->setText(building.shortName().value_or(""));
    // The chip shows the short name, but the full name is read aloud.
    content.setAccessibilityLabel(building.name().value_or(""));
    preferedColorDef = building.color();
    preferedColorFont = building.fontColor();

    // A reused chip carries nothing of its previous building.
    LayoutConstraint::deactivate(Constraints(content.constraints()));
    // Works on a copy of the list, since deactivating constraints can change the view's own one.
    // The old height constraint belongs to this view and goes with the rest, which is why a new
    // one is made below.
    LayoutConstraint::deactivate(Constraints(backContainer->constraints()));
    label->setTextAlignment(TextAlignment::center);

    const std::map<std::string, std::shared_ptr<View>> views{{"label", label}, {"b", backContainer}, {"dot", dot}};
    // The box no longer fills the content view from top to bottom: it is centred there as a
    // square, with the dot 3 points above it.
    LayoutConstraint::activateFormats({"|-0-[label]-0-|", "V:|-0-[label]-0-|", "|-0-[b]-0-|", "V:[dot(8)]-3-[b]"},
                                      views);
    heightConstraint = backContainer->heightAnchor().constraintEqualToConstant(heightConstraint->constant());
    LayoutConstraint::activate({
        heightConstraint,
        dot->widthAnchor().constraintEqualToConstant(8),
        dot->centerXAnchor().constraintEqualTo(label->centerXAnchor()),
        backContainer->centerYAnchor().constraintEqualTo(content.centerYAnchor()),
        backContainer->widthAnchor().constraintEqualTo(backContainer->heightAnchor()),
    });

    // Removed first, because the chip may have shown a car park before; only the branch for "P"
    // adds it again.
    shapeLayer->removeFromSuperview();
    if (building.category() == "TERMINAL") {
        backContainer->layer().setCornerRadius(20);
    } else {
        backContainer->layer().setCornerRadius(8);
        if (building.shortName() == "P") {
            // A car park without colours of its own marks its corner in the selected chip's green.
            shapeLayer->markColor =
                preferedColorDef ? colorFromCartoHex(*preferedColorDef) : Constants::Color::greenCoor;
            // If the colour text could not be read, the mark has no colour and draws nothing.
            backContainer->addSubview(shapeLayer);
        }
    }
    // Must come before the next call, which picks the building height and allows the dot only when
    // this is set.
    isTer = true;
    configureCurrentTraitCollection();
}

// Stores the state and lets the current size decide whether the dot appears. The spoken hint does
// not depend on size, so it is there even when the dot has no room.
void TitleCell::isUserHere(bool here) {
    dotIsHidden = !here;
    showDotForCurrentSize();
    contentView().setAccessibilityHint(here ? platform::localized("You are here") : "");
}

void TitleCell::selectedInFilter(bool selected) {
    auto& content = contentView();
    if (!selected) {
        content.setAccessibilityValue(platform::localized("not selected"));
        backContainer->setBackgroundColor(Constants::Color::lightGrayLine);
        label->setTextColor(Constants::Color::blackCoorBlue);
        return;
    }
    content.setAccessibilityValue(platform::localized("seleccionado"));
    if (preferedColorDef) {
        // A colour text that is no colour leaves the box without one.
        backContainer->setBackgroundColor(colorFromCartoHex(*preferedColorDef));
        // A building without a font colour gets the default text here. If its own text is no
        // colour, the label keeps the colour it has.
        const auto fontColor = colorFromCartoHex(preferedColorFont.value_or("#ffffffff"));
        if (fontColor) label->setTextColor(*fontColor);
    } else {
        backContainer->setBackgroundColor(Constants::Color::greenCoor);
        label->setTextColor(Constants::Color::blackCoorBlue);
    }
}

void TitleCell::setSelected(bool selected) {
    CollectionViewCell::setSelected(selected);
    // Building chips are coloured by selectedInFilter(); going on here would replace the
    // building's colour with the general green or grey.
    if (isTer) return;
    backContainer->setBackgroundColor(selected ? Constants::Color::greenCoor : Constants::Color::lightGrayLine);
    contentView().setAccessibilityTraits(selected ? kTraitButton | kTraitSelected : kTraitButton);
}

// Reads the main screen's traits, as showDotForCurrentSize() does, so height and dot follow the
// same values. At compact height the font is fixed, to fit a chip that does not grow with the
// text.
void TitleCell::configureCurrentTraitCollection() {
    const auto traits = Screen::main().traitCollection();
    if (traits.verticalSizeClass == SizeClass::compact) {
        label->setFont(Fonts::sourceSansSemiBold14());
        label->setAdjustsFontForContentSizeCategory(false);
    } else {
        label->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold15()));
        label->setAdjustsFontForContentSizeCategory(true);
    }
    heightConstraint->setConstant(chipSize(traits, isTer).height);
    showDotForCurrentSize();
}

void TitleCell::traitCollectionDidChange(const TraitCollection& previous) {
    CollectionViewCell::traitCollectionDidChange(previous);
    configureCurrentTraitCollection();
}

void TitleCell::showDotForCurrentSize() {
    // The dot needs a building chip, the user's presence and a size with room for it. A plain chip
    // is ruled out by the first test, so chipSize() can be asked for a building.
    dot->setHidden(!isTer || dotIsHidden || !chipSize(Screen::main().traitCollection(), true).showsDot);
}

}  // namespace palvexa
