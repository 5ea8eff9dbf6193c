/*
 * Builds a button in two passes: the constructor sets the look common to all styles, then
 * applyStyle overrides parts of it for the chosen one. The handler is only stored here; the alert
 * that the button is added to runs it after closing.
 */
#include "ViewControllers/CustomAlertViewController/CustomAlertAction.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

CustomAlertAction::CustomAlertAction(std::optional<std::string> title, Style style, Handler handler)
    : handler_(std::move(handler)) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    // A minimum rather than a fixed height, so a title in a larger scaled font can make the button
    // taller than 40 points.
    heightAnchor().constraintGreaterThanOrEqualToConstant(40)->setActive(true);
    titleLabel().setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()));
    setTitleColor(Constants::Color::blackCoorBlue);
    setContentEdgeInsets({9, 20, 9, 20});
    // Has to come after the default title colour is set: destructive and filled replace that
    // colour, and in the opposite order the default would overwrite theirs.
    applyStyle(style);
    setTitle(std::move(title));
}

void CustomAlertAction::applyStyle(Style style) {
    switch (style) {
        case Style::bordered:
            layer().setCornerRadius(10);
            layer().setBorderWidth(1);
            layer().setBorderColor(Constants::Color::blackCoorBlue);
            break;
        case Style::plain:
            break;
        case Style::destructive:
            setTitleColor(Constants::Color::redTextSecurity);
            break;
        case Style::filled:
            layer().setCornerRadius(10);
            setBackgroundColor(Constants::Color::blackCoorBlue);
            setTitleColor(Color::white());
            break;
        case Style::guide:
            layer().setCornerRadius(10);
            setBackgroundColor(Constants::Color::greenCoor);
            setImage(Image::named("guiarVq", Constants::SDK_BUNDLE()));
            setImageEdgeInsets({0, 40, 0, 20});
            // Right to left, so the image follows the title.
            setSemanticContentAttribute(SemanticContentAttribute::forceRightToLeft);
            break;
    }
}

}  // namespace palvexa
