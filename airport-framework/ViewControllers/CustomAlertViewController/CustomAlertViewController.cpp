/*
 * Builds a card whose height follows a vertical stack of icon, title, message and added elements,
 * and which scrolls when the screen cannot hold them. The constructor loads the view at once, so
 * elements can be added before presentation; viewWillAppear then measures the content and sets the
 * card's height. A pressed button dismisses the alert first and its handler runs from the
 * dismissal's completion, whereas a check box just joins the stack.
 */
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

namespace {
constexpr double kStackPadding = 30;  // above and below the stack inside the card
}  // namespace

CustomAlertViewController::CustomAlertViewController(const std::string& title, const std::string& message,
                                                     ImageRef icon) {
    titleLabel_->setText(title);
    messageLabel_->setText(message);
    // Without an icon the stack starts with the title.
    iconView_->setHidden(icon == nullptr);
    iconView_->setImage(std::move(icon));
    // Runs during construction, when virtual calls stop at this class, so a subclass's own
    // loadView would not be used here.
    loadViewIfNeeded();
    view()->layoutIfNeeded();
    setModalPresentationStyle(ModalPresentationStyle::custom);
    // The delegate is handed over as a raw pointer; the alertTransitioning_ member owns it and
    // keeps it alive as long as the alert.
    setTransitioningDelegate(alertTransitioning_.get());
}

void CustomAlertViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    root->setBackgroundColor(Constants::Color::blackCoorBlue04);

    containerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    containerView_->setBackgroundColor(Color::white());
    containerView_->layer().setCornerRadius(18);
    containerView_->setClipsToBounds(true);
    root->addSubview(containerView_);
    const std::map<std::string, std::shared_ptr<View>> cardViews{{"c", containerView_}};
    LayoutConstraint::activate(LayoutConstraint::constraints("|-32-[c]-32-|", kFormatNone, {}, cardViews));
    // The centre lies 20 points above the middle, so the top limit is reached first: on a screen
    // 800 points high the centre is at 380, the top may go no higher than 20, and the card is at
    // most 720 tall.
    LayoutConstraint::activate({containerView_->centerYAnchor().constraintEqualTo(root->centerYAnchor(), -20),
                                containerView_->topAnchor().constraintGreaterThanOrEqualTo(root->topAnchor(), 20),
                                containerView_->bottomAnchor().constraintLessThanOrEqualTo(root->bottomAnchor(), -20)});

    stackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    stackView_->setAxis(StackAxis::vertical);
    stackView_->setAlignment(StackAlignment::center);
    stackView_->setDistribution(StackDistribution::fillProportionally);
    stackView_->setSpacing(20);
    containerView_->setLayoutMargins({});
    containerView_->addSubview(stackView_);
    const std::map<std::string, std::shared_ptr<View>> stackViews{{"st", stackView_}};
    LayoutConstraint::activate(LayoutConstraint::constraints("|-16-[st]-16-|", kFormatNone, {}, stackViews));
    // The stack's top is fixed; the card hugs it from below only as far as the screen allows, so a
    // tall content keeps its size and scrolls inside the card instead of being squeezed.
    LayoutConstraint::activate(LayoutConstraint::constraints("V:|-30-[st]", kFormatNone, {}, stackViews));
    auto hug = containerView_->bottomAnchor().constraintEqualTo(stackView_->bottomAnchor(), kStackPadding);
    // Set before activation, so the constraint never takes part as a required one.
    hug->setPriority(700);
    hug->setActive(true);
    // The stack's width gives the card's content its width.
    LayoutConstraint::activate({stackView_->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 48),
                                stackView_->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -48)});

    titleLabel_->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansSemiBold22()));
    titleLabel_->setTextColor(Constants::Color::blackCoorBlue);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextAlignment(TextAlignment::center);
    messageLabel_->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()));
    messageLabel_->setTextColor(Constants::Color::blackCoorBlue);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(TextAlignment::center);
    // These go in while the constructor loads the view, before addAction can append anything,
    // which keeps buttons and check boxes below the texts.
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{iconView_, titleLabel_, messageLabel_}) {
        stackView_->addArrangedSubview(view);
    }
    setView(root);
}

// The order matters: a layout pass makes the content size current, the card's height is derived
// from it, and a second pass settles the frame that the scrolling decision compares.
void CustomAlertViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    view()->layoutIfNeeded();
    // The content reaches the stack's bottom; the padding below it belongs to the content too. Below
    // required, so a card the screen cannot hold stays within its limits without a broken constraint.
    const EdgeInsets margins = containerView_->layoutMargins();
    const double content = containerView_->contentSize().height + kStackPadding;
    auto height = containerView_->heightAnchor().constraintEqualToConstant(content + margins.top + margins.bottom);
    height->setPriority(999);
    height->setActive(true);
    view()->layoutIfNeeded();
    // With 930 points of content and a card limited to 720, the card scrolls; with 400 points it
    // gets its full height and scrolling stays off.
    containerView_->setScrollEnabled(containerView_->frame().size.height < content);
}

void CustomAlertViewController::addAction(std::shared_ptr<CustomAlertAction> action) {
    // The alert owns the button through its stack, so the button's closure refers back to the
    // alert weakly; a strong reference would make a cycle.
    action->addAction(
        [alert = WeakRef<CustomAlertViewController>(this)](Control& pressed) {
            CustomAlertViewController* self = alert.get();
            if (!self) return;
            // The handler waits for the dismissal's completion. The button is held weakly until
            // then, and the handler is skipped if the button no longer exists.
            self->dismiss(true, [button = WeakRef<CustomAlertAction>(static_cast<CustomAlertAction*>(&pressed))] {
                CustomAlertAction* shown = button.get();
                if (shown && shown->handler_) shown->handler_(*shown);
            });
        },
        kTouchUpInside);
    addElement(std::move(action));
}

void CustomAlertViewController::addAction(std::shared_ptr<CustomAlertCheck> check) { addElement(std::move(check)); }

void CustomAlertViewController::addElement(std::shared_ptr<View> view) {
    stackView_->addArrangedSubview(std::move(view));
    // The parameter hides the inherited view(), so this-> is needed to reach the alert's root
    // view.
    this->view()->layoutIfNeeded();
}

}  // namespace palvexa
