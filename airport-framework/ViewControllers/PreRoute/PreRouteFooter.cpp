/*
 * Builds a card once and then refills it for each state it is given. The constructor styles
 * long-lived labels, icon and buttons and pins the main stack, which stays empty until setState
 * puts rows into it. Each setState call empties that stack, stops the icon's animation and adds
 * back the rows the new state needs. For a route, textAndIconRoute picks one notice by priority,
 * and the same origin-and-destination test decides both the first notice and the presence of the
 * Start button. Because the label and icon are shared by all states, each path has to reset what
 * an earlier one may have left on them.
 */
#include "ViewControllers/PreRoute/PreRouteFooter.h"

#include "Common/Constants.h"
#include "Model/RouteModel/PMROption.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "ViewControllers/Views/SpinAnimation.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"

namespace palvexa {

using namespace platform::ui;

namespace {

std::string L(const char* key) { return platform::localized(key); }

// Looks in the SDK's own bundle rather than the running app's main one.
ImageRef frameworkImage(const std::string& name) { return Image::named(name, Constants::SDK_BUNDLE()); }

void configureLineLabel(Label& label, LayoutPriority hugging) {
    label.setAdjustsFontForContentSizeCategory(true);
    label.setTextColor(Constants::Color::blackCoorBlue);
    label.setContentHuggingPriority(hugging, LayoutAxis::horizontal);
}

// Decides whether guidance can be offered: the route starts at the user and its last point is
// routable. The emptiness test must come before back(), which is undefined on an empty list; a
// route without points answers false.
bool startsAtUserToRoutable(const Route& route) {
    return route.isUserOrigin && !route.pois.empty() && route.pois.back()->routable();
}

}  // namespace

PreRouteFooter::PreRouteFooter(Rect frame) : View(frame) {
    setBackgroundColor(Color::white());
    shadowLooks::bottomCard(layer());
    layer().setCornerRadius(20);
    // Rounds the two upper corners only; the lower ones stay square.
    layer().setMaskedCorners(kMinXMinYCorner | kMaxXMinYCorner);

    line_->setBackgroundColor(Color{0, 0, 0, 0.2});
    // Half of the 5-point height set in layOut, which gives the line fully round ends.
    line_->layer().setCornerRadius(2.5);
    line_->setClipsToBounds(true);

    mainStack_->setAxis(StackAxis::vertical);
    mainStack_->setAlignment(StackAlignment::fill);
    mainStack_->setSpacing(8);

    closeButton_->setBackgroundColor(Color::clear());
    closeButton_->setImage(frameworkImage("Cerrar_ICO_VQ"));
    closeButton_->setImageEdgeInsets({5, 5, 5, 5});
    closeButton_->setAccessibilityLabel(L("close"));

    styleLineStacks();
    styleButtons();
    layOut();
}

// The time and distance line, the line about what is special on the route, and the buttons' line.
void PreRouteFooter::styleLineStacks() {
    firstLineStack_->setAxis(StackAxis::horizontal);
    firstLineStack_->setAlignment(StackAlignment::center);
    firstLineStack_->setSpacing(8);
    // The time and the separator hug their text at 750 and the distance at 250, so spare width
    // goes to the distance and the first two stay close together.
    configureLineLabel(*minLabel_, 750);
    configureLineLabel(*separatorLabel_, 750);
    configureLineLabel(*distLabel_, 250);
    separatorLabel_->setText("\uFF65");
    for (const auto& label : {minLabel_, separatorLabel_, distLabel_}) firstLineStack_->addArrangedSubview(label);
    // The row is read out as one element. Its spoken label is composed in setState, once the time
    // and distance are known.
    firstLineStack_->setIsAccessibilityElement(true);
    firstLineStack_->setAccessibilityTraits(kTraitStaticText);
    firstLineStack_->setShouldGroupAccessibilityChildren(true);

    secondLineStack_->setAxis(StackAxis::horizontal);
    secondLineStack_->setAlignment(StackAlignment::center);
    secondLineStack_->setSpacing(8);
    alertLabel_->setAdjustsFontForContentSizeCategory(true);
    alertLabel_->setTextColor(Constants::Color::greyBlue);
    // Zero means no limit, so long notices and the two-line control text wrap instead of being
    // cut.
    alertLabel_->setNumberOfLines(0);
    alertIcon_->setContentMode(ContentMode::scaleAspectFit);

    thirdLineStack_->setAxis(StackAxis::horizontal);
    thirdLineStack_->setAlignment(StackAlignment::fill);
    // With both buttons each gets half of the row less the 20-point gap; Directions alone fills
    // the row.
    thirdLineStack_->setDistribution(StackDistribution::fillEqually);
    thirdLineStack_->setSpacing(20);
}

void PreRouteFooter::styleButtons() {
    seeInstructionsButton_->setBackgroundColor(Color::white());
    seeInstructionsButton_->setTitleText(L("Directions"));
    seeInstructionsButton_->setAccessibilityLabel(L("Directions"));
    seeInstructionsButton_->setHasBorder(true);
    seeInstructionsButton_->icon().setImage(frameworkImage("ratingVq"));
    startRouteButton_->setBackgroundColor(Constants::Color::greenCoor);
    startRouteButton_->setTitleText(L("Start"));
    startRouteButton_->setAccessibilityLabel(L("Start"));
    startRouteButton_->setHasBorder(false);
    startRouteButton_->icon().setImage(frameworkImage("guiarVq"));
}

void PreRouteFooter::layOut() {
    for (const auto& view : std::vector<std::shared_ptr<View>>{line_, mainStack_, closeButton_}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(view);
    }
    alertIcon_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The height is kept as a member because setState changes it: 24 for the spinning notice, 30
    // for a route. The width is tied to the height below, so one change keeps the icon square.
    alertIconSize_ = alertIcon_->heightAnchor().constraintEqualToConstant(30);
    // The short line covers 10 to 15 points from the top and the stack starts at 16, so they don't
    // overlap. The stack's bottom follows the safe area while the card itself may reach further
    // down.
    LayoutConstraint::activate({
        line_->widthAnchor().constraintEqualToConstant(33),
        line_->heightAnchor().constraintEqualToConstant(5),
        line_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        line_->topAnchor().constraintEqualTo(topAnchor(), 10),
        mainStack_->topAnchor().constraintEqualTo(topAnchor(), 16),
        mainStack_->leadingAnchor().constraintEqualTo(leadingAnchor(), 16),
        mainStack_->trailingAnchor().constraintEqualTo(trailingAnchor(), -16),
        mainStack_->bottomAnchor().constraintEqualTo(safeAreaLayoutGuide().bottomAnchor(), -16),
        closeButton_->widthAnchor().constraintEqualToConstant(40),
        closeButton_->heightAnchor().constraintEqualToConstant(40),
        closeButton_->topAnchor().constraintEqualTo(topAnchor(), 3),
        closeButton_->trailingAnchor().constraintEqualTo(trailingAnchor(), -3),
    });
    // Both constraints concern the icon alone, so they can be installed on it before it has a
    // parent and don't depend on the row it is later put into.
    alertIcon_->addConstraints(
        {alertIcon_->widthAnchor().constraintEqualTo(alertIcon_->heightAnchor()), alertIconSize_});
}

// Empties one stack without touching what is nested deeper: cleaning the main stack detaches the
// rows, but each row keeps its own views. That is why setState cleans the second and third rows
// separately.
void PreRouteFooter::cleanStack(StackView& stack) {
    // Works on a copy of the list, since the loop removes entries from the stack's own. The copy
    // also keeps each view alive between the two removals.
    const auto arranged = stack.arrangedSubviews();
    for (const auto& view : arranged) {
        stack.removeArrangedSubview(view.get());
        // Leaving the arranged list does not take a view out of the stack's subviews, so it would
        // stay on screen without this call.
        view->removeFromSuperview();
    }
}

void PreRouteFooter::startAnimation() { startSpinning(*alertIcon_); }

// Prepares the label for a state without a route and leaves the second row empty; the caller then
// adds the label, with or without the icon. The colour is set here because a route may have left
// the label red or grey.
void PreRouteFooter::showPrompt(const std::string& text) {
    alertLabel_->setTextColor(Constants::Color::blackCoorBlue);
    alertLabel_->setText(text);
    alertLabel_->setAccessibilityLabel(text);
    line_->setHidden(true);
    cleanStack(*secondLineStack_);
}

void PreRouteFooter::setState(const State& state) {
    cleanStack(*mainStack_);
    // The icon is reused by later states, so a spin begun for the calculating notice must end here
    // or it would carry on under a route's icon.
    alertIcon_->layer().removeAllAnimations();
    switch (state.kind) {
        case State::Kind::calculating:
            alertLabel_->setIsAccessibilityElement(true);
            alertIconSize_->setConstant(24);
            showPrompt(L("Calculating route..."));
            alertIcon_->setImage(frameworkImage("loading"));
            secondLineStack_->addArrangedSubview(alertIcon_);
            secondLineStack_->addArrangedSubview(alertLabel_);
            mainStack_->addArrangedSubview(secondLineStack_);
            startAnimation();
            return;
        case State::Kind::selectOrigin:
        case State::Kind::selectStop:
            showPrompt(L(state.kind == State::Kind::selectOrigin ? "Choose a starting point..."
                                                                 : platform::textKey("Select a stop")));
            // Only the label goes in, so a prompt shows no icon.
            secondLineStack_->addArrangedSubview(alertLabel_);
            mainStack_->addArrangedSubview(secondLineStack_);
            alertLabel_->setIsAccessibilityElement(false);
            return;
        case State::Kind::route:
            break;
    }
    // By now the card has been emptied, so a route state that carries no route leaves it without
    // rows.
    if (!state.route) return;
    const Route& route = *state.route;
    alertIconSize_->setConstant(30);
    line_->setHidden(false);
    distLabel_->setText(route.distanteText());
    minLabel_->setText(route.timeText(true));
    mainStack_->addArrangedSubview(firstLineStack_);
    // Must follow the two setText calls, as it joins their results: "5 min" and "300 m" are read
    // as "5 min, 300 m".
    firstLineStack_->setAccessibilityLabel(minLabel_->text() + ", " + distLabel_->text());
    // Restores the normal colour before the notice is chosen, because the outdoor notice passes no
    // colour and would otherwise keep the previous state's.
    alertLabel_->setTextColor(Constants::Color::greyBlue);
    textAndIconRoute(route, state.option);
    // The previous state may have left the label here alone or together with the icon, so the row
    // is rebuilt to have the icon first.
    cleanStack(*secondLineStack_);
    secondLineStack_->addArrangedSubview(alertIcon_);
    secondLineStack_->addArrangedSubview(alertLabel_);
    mainStack_->addArrangedSubview(secondLineStack_);
    cleanStack(*thirdLineStack_);
    thirdLineStack_->addArrangedSubview(seeInstructionsButton_);
    // Screen readers get the route's verbose description instead of the short visible notice. It
    // also replaces the spoken text a prompt may have left.
    alertLabel_->setAccessibilityLabel(route.verboseRoute());
    // The row was cleaned above, so a Start button from an earlier route does not linger when this
    // one can't be guided.
    if (startsAtUserToRoutable(route)) thirdLineStack_->addArrangedSubview(startRouteButton_);
    mainStack_->addArrangedSubview(thirdLineStack_);
    alertLabel_->setIsAccessibilityElement(true);
}

// Sets the notice's text and icon together. Without a colour the label keeps its current one;
// `text` is a localization key, not the final wording.
void PreRouteFooter::showAlert(std::optional<Color> color, const char* text, const char* icon) {
    if (color) alertLabel_->setTextColor(*color);
    alertLabel_->setText(L(text));
    alertIcon_->setImage(frameworkImage(icon));
}

// Chooses one notice, the first that applies: no guidance to this destination, an outdoor leg, a
// control together with a ride, a control or ride alone, and last the mobility option. A route
// that does not start at the user skips the first check, so it gets no Start button and no notice
// about that.
void PreRouteFooter::textAndIconRoute(const Route& route, PMROption option) {
    if (route.isUserOrigin && !startsAtUserToRoutable(route)) {
        showAlert(Constants::Color::greyBlue, "Turn-by-turn navigation is not available for this destination",
                  "iconosLupaT");
        return;
    }
    if (route.outdoorRoute) {
        showAlert(std::nullopt,
                  "ATTENTION: estimated route calculation. The guide service to get to the airport is offered by an "
                  "external app.",
                  "carRoute");
        return;
    }
    // Gathers the flags of all stretches, so one stretch with flag 1 and another with flag 4 give
    // 5. A route without stretches keeps the default value.
    SpecialStep combined;
    for (const auto& stretch : route.stretchs) combined = combined | stretch.combineSpecialStep;
    if (showControlAndTransport(combined)) return;
    // Drops the two-colour text an earlier route may have left before plain text is set.
    alertLabel_->setAttributedText({});
    if (showSpecialStep(combined)) return;
    // Reached when neither helper recognised the flags; an empty option means that no mobility
    // restriction was asked for.
    if (!option.isEmpty()) {
        showAlert(Constants::Color::greyBlue, "Route for passengers with reduced mobility", "PMR-T");
    } else {
        showAlert(Constants::Color::greyBlue, "Route calculated in regular conditions", "Hombre_caminando_T");
    }
}

// A control and a ride on one route: both said on two lines, the control in red.
bool PreRouteFooter::showControlAndTransport(SpecialStep combined) {
    const bool security = combined.contains(SpecialStep::securityControl);
    const bool passport = combined.contains(SpecialStep::passportControl);
    const bool train = combined.contains(SpecialStep::train);
    const bool bus = combined.contains(SpecialStep::bus);
    // Needs at least one of each kind. A control without a ride, or a ride without a control,
    // returns false before anything is changed and is left to showSpecialStep.
    if (!(security || passport) || !(train || bus)) return false;
    // The check above guarantees one control, so the last branch can only mean passport without
    // security. The transport choice below works likewise: its last branch is train without bus.
    const char* control = security && passport ? platform::textKey("You must go through several security controls")
                          : security           ? platform::textKey("You must go through airport security")
                                               : platform::textKey("You must go through a passport control");
    const char* transport = train && bus ? platform::textKey("Combines sections on foot and by public transport")
                            : bus        ? platform::textKey("The route combine walking stretch and bus")
                                         : platform::textKey("Combines sections on foot and by train");
    // The label has a single text colour, so each line carries its own attributes. Both use the
    // label's font to keep the same size.
    AttributedString text(L(control) + "\n",
                          plainTextAttributes(alertLabel_->font(), Constants::Color::redTextSecurity));
    text.append(L(transport), plainTextAttributes(alertLabel_->font(), Constants::Color::greyBlue));
    alertLabel_->setAttributedText(std::move(text));
    alertIcon_->setImage(frameworkImage("seguridad-transporte"));
    return true;
}

// Compares the whole value, not single flags: 3 is 1 and 2 together, 12 is 4 and 8. Mixes of a
// control and a ride, such as 5, were handled by showControlAndTransport. Anything not listed
// returns false with the label untouched, and the caller falls back to the mobility notice.
bool PreRouteFooter::showSpecialStep(SpecialStep combined) {
    switch (combined.rawValue) {
        case 1:
            showAlert(Constants::Color::redTextSecurity, platform::textKey("You must go through airport security"),
                      "cruzaElControlDeSeguridadVq");
            return true;
        case 2:
            showAlert(Constants::Color::redTextSecurity, platform::textKey("You must go through a passport control"),
                      "Cruza-el-control-de-pasaporte-VQ");
            return true;
        case 3:
            showAlert(Constants::Color::redTextSecurity,
                      platform::textKey("You must go through several security controls"),
                      "cruzaElControlDeSeguridadVq");
            return true;
        case 4:
            showAlert(Constants::Color::greyBlue, platform::textKey("Combines sections on foot and by train"), "trenT");
            return true;
        case 8:
            showAlert(Constants::Color::greyBlue, platform::textKey("The route combine walking stretch and bus"),
                      "busGrandeT");
            return true;
        case 12:
            showAlert(Constants::Color::greyBlue,
                      platform::textKey("Combines sections on foot and by public transport"), "busGrandeT");
            return true;
        default:
            return false;
    }
}

}  // namespace palvexa
