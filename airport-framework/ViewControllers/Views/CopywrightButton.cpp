/*
 * Builds a bordered card that holds a stack of an icon and the attribution label, with the icon
 * shown at first and the label hidden. A tap on the stack runs switchMode(), which swaps the two.
 * The attribution is put together once, in the constructor, from operatorLegalName() and the map
 * sources.
 */
#include "ViewControllers/Views/CopywrightButton.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ScrollView.h"

namespace palvexa {

using namespace platform::ui;

std::string& CopywrightButton::operatorLegalName() {
    // The reference lets a caller replace the name; a button built earlier keeps its text, as only
    // the constructor reads it.
    static std::string name = "Palvexa Airports";
    return name;
}

CopywrightButton::CopywrightButton() {
    auto card = std::make_shared<View>();
    card->setBackgroundColor(Color::white());
    card->layer().setCornerRadius(12);
    card->layer().setBorderWidth(2);
    card->layer().setBorderColor(Constants::Color::ligthGreyCompl);
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(card);
    const std::map<std::string, std::shared_ptr<View>> cardViews{{"st", card}};
    LayoutConstraint::activateFormats({"|-6-[st(>=24)]-6-|", "V:|-10-[st(>=24)]-10-|"}, cardViews);

    auto stack = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{icon, copyrightLabel});
    stack->setAxis(StackAxis::horizontal);
    stack->setAlignment(StackAlignment::fill);
    stack->setSpacing(10);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(stack);
    const std::map<std::string, std::shared_ptr<View>> stackViews{{"st", stack}};
    LayoutConstraint::activateFormats({"|-0-[st]-0-|", "V:|-0-[st]-0-|"}, stackViews);

    icon->setImage(Image::named("iconInfoC", Constants::SDK_BUNDLE()));
    const TextAttributes a = plainTextAttributes(Fonts::sourceSansRegular12(), Constants::Color::greenTextAaa);
    const TextAttributes b = plainTextAttributes(Fonts::sourceSansRegular13(), Constants::Color::blackCoorBlue);
    // The © signs take the attributes in b and the names those in a, so each change of style needs
    // its own append.
    AttributedString text("   ©", b);
    text.append(operatorLegalName() + " ", a);
    text.append("©", b);
    text.append("CARTO ", a);
    text.append("©", b);
    text.append("OpenStreetMap   ", a);
    copyrightLabel->setAttributedText(text);
    copyrightLabel->setHidden(true);
    stack->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(this, &CopywrightButton::switchMode));
    setIsAccessibilityElement(false);
}

void CopywrightButton::switchMode() {
    // The label flips first and the icon takes the opposite of its new value, so one of the two is
    // visible after each tap.
    copyrightLabel->setHidden(!copyrightLabel->isHidden());
    icon->setHidden(!copyrightLabel->isHidden());
}

}  // namespace palvexa
