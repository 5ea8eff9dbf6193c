/*
 * Lays out a bordered square beside a title and toggles on a tap anywhere in the row, since the
 * recognizer sits on the whole view. The tap flips the flag, redraws the tick from it and only
 * then calls the handler, which therefore finds the box already up to date.
 */
#include "ViewControllers/CustomAlertViewController/CustomAlertCheck.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

CustomAlertCheck::CustomAlertCheck(std::optional<std::string> title, Handler handler) : handler_(std::move(handler)) {
    setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    label->setText(title.value_or(""));
    label->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()));
    label->setTextColor(Constants::Color::blackCoorBlue);
    label->setContentHuggingPriority(kPriorityRequired, LayoutAxis::vertical);

    imageView->setTranslatesAutoresizingMaskIntoConstraints(false);
    imageView->layer().setBorderWidth(2);
    imageView->layer().setBorderColor(Constants::Color::blueCoorporative);
    imageView->layer().setCornerRadius(2);

    addSubview(imageView);
    addSubview(label);
    const std::map<std::string, std::shared_ptr<View>> views{{"imageView", imageView}, {"label", label}};
    // The fixed parts take 16 + 20 + 10 + 16 = 66 - 4 = 62 points of the width and the label gets
    // the rest; both views share one centre line.
    LayoutConstraint::activateFormats({"|-16-[imageView(20)]-10-[label]-16-|"}, views, {}, kAlignAllCenterY);
    LayoutConstraint::activateFormats({"V:|-10-[label]-10-|"}, views);
    imageView->heightAnchor().constraintEqualToConstant(20)->setActive(true);

    addGestureRecognizer(std::make_shared<TapGestureRecognizer>(this, &CustomAlertCheck::pressed));
}

void CustomAlertCheck::pressed() {
    selected = !selected;
    // A null image clears the tick, while the border belongs to the layer and keeps the empty box
    // visible.
    imageView->setImage(selected ? Image::named("iconosCheck", Constants::SDK_BUNDLE()) : nullptr);
    if (handler_) handler_(selected);
}

}  // namespace palvexa
