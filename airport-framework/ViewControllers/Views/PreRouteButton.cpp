/*
 * Builds a button from its own title label and icon view, placed side by side by constraints.
 * Border and pressed state are written straight to the layer, while the title font is chosen from
 * the vertical size class, once at construction and again at each trait change.
 */
#include "ViewControllers/Views/PreRouteButton.h"

#include <map>

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using namespace platform::ui;

PreRouteButton::PreRouteButton(Rect frame) : Button(frame) {
    layer().setCornerRadius(10);
    title_->setAdjustsFontForContentSizeCategory(true);
    title_->setTextColor(Constants::Color::blackCoorBlue);
    title_->setTextAlignment(TextAlignment::center);
    const std::map<std::string, std::shared_ptr<View>> views{{"title", title_}, {"icon", icon_}};
    for (const auto& view : {std::static_pointer_cast<View>(title_), std::static_pointer_cast<View>(icon_)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    // The fixed parts take 5 + 5 + 30 + 5 = 45 points of width and the title gets the rest. The
    // title's height of 30 with at least 5 above and below keeps the button 40 points high or
    // more.
    LayoutConstraint::activateFormats({"|-5-[title]-5-[icon(30)]-5-|", "V:|-(>=5)-[title]-(>=5)-|"}, views);
    LayoutConstraint::activate({title_->centerYAnchor().constraintEqualTo(centerYAnchor()),
                                icon_->centerYAnchor().constraintEqualTo(centerYAnchor()),
                                title_->heightAnchor().constraintEqualToConstant(30)});
    // Gives the title its font at once, without waiting for a first trait change.
    configureForTraitCollection();
}

void PreRouteButton::setHasBorder(bool hasBorder) {
    hasBorder_ = hasBorder;
    layer().setBorderWidth(hasBorder ? 1 : 0);
    layer().setBorderColor(hasBorder ? std::optional<Color>(Constants::Color::blackCoorBlue) : Color::clear());
}

void PreRouteButton::setHighlighted(bool highlighted) {
    Button::setHighlighted(highlighted);
    // Layer opacity dims title, icon, border and background together.
    layer().setOpacity(highlighted ? 0.6f : 1.0f);
}

void PreRouteButton::traitCollectionDidChange(const TraitCollection& previous) {
    Button::traitCollectionDidChange(previous);
    configureForTraitCollection();
}

void PreRouteButton::configureForTraitCollection() {
    // A compact height takes the fixed 18-point font, so the title does not grow with the user's
    // text size where vertical room is short.
    const bool compactHeight = traitCollection().verticalSizeClass == SizeClass::compact;
    title_->setFont(compactHeight ? Fonts::sourceSansRegular18()
                                  : FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()));
}

}  // namespace palvexa
