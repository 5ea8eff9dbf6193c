/*
 * Builds the alert and the share sheet as view controllers that close themselves and then report
 * the choice. An alert gathers actions, turns them into buttons when its view loads, and on a
 * press dismisses itself, running the handler from the completion. Both ignore a choice while not
 * presented or already being dismissed, so a double tap reports once.
 */
#include "platform/ui/AlertController.h"

#include <stdexcept>

#include "platform/ui/LayoutConstraint.h"

namespace platform::ui {

AlertAction::AlertAction(std::string title, AlertActionStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

AlertController::AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
    setModalPresentationStyle(ModalPresentationStyle::overFullScreen);
}

void AlertController::addAction(std::shared_ptr<AlertAction> action) {
    // The check comes before the append, so a refused second cancel leaves the list as it was.
    if (action->style() == AlertActionStyle::cancel) {
        for (const auto& existing : actions_) {
            if (existing->style() == AlertActionStyle::cancel) {
                throw std::logic_error("an alert can have only one cancel action");
            }
        }
    }
    actions_.push_back(action);
    if (card_) addButton(action);  // an action added after loading gets its button at the bottom
}

void AlertController::addButton(const std::shared_ptr<AlertAction>& action) {
    auto button = std::make_shared<Button>();
    button->setTitle(action->title());
    button->setTitleColor(Color::rgb255(0, 122, 255));
    button->setEnabled(action->isEnabled());
    // A bare pointer is enough, as actions_ owns the action and is only ever appended to.
    AlertAction* pressedAction = action.get();
    button->addAction([this, pressedAction](Control&) { pressed(*pressedAction); }, kTouchUpInside);
    card_->addArrangedSubview(button);
    buttons_.push_back({button, pressedAction});
}

void AlertController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::black().withAlpha(0.2));
    card_ = std::make_shared<StackView>();
    card_->setAxis(StackAxis::vertical);
    card_->setSpacing(8);
    card_->setLayoutMargins({16, 16, 16, 16});
    card_->setLayoutMarginsRelativeArrangement(true);
    card_->setBackgroundColor(Color::white());
    card_->layer().setCornerRadius(14);
    // Confines Accessibility::elements() to the card, so the reader does not visit what lies
    // behind it.
    card_->setAccessibilityViewIsModal(true);
    card_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Title first, then message; one that is absent gets no label.
    for (const auto& text : {alertTitle_, message_}) {
        if (!text) continue;
        auto label = std::make_shared<Label>();
        label->setText(*text);
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::center);
        card_->addArrangedSubview(label);
    }
    // If the view is loaded again, buttons of the former card must not stay listed.
    buttons_.clear();
    for (const auto& action : actions_) addButton(action);
    root->addSubview(card_);
    // A card 270 points wide in the middle of the screen, as tall as its content.
    LayoutConstraint::activate({card_->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
                                card_->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
                                card_->widthAnchor().constraintEqualToConstant(270)});
    setView(root);
}

// Before loading the list is empty, so the result is null; of two actions with the same title the
// first added wins.
Button* AlertController::button(const std::string& title) {
    for (const auto& [button, action] : buttons_) {
        if (action->title() == title) return button.get();
    }
    return nullptr;
}

void AlertController::pressed(AlertAction& action) {
    if (isBeingDismissed() || !presentingViewController()) return;
    // Shared ownership keeps the action alive until the completion runs, even if the alert is
    // released meanwhile.
    std::shared_ptr<AlertAction> held;
    for (const auto& a : actions_) {
        if (a.get() == &action) held = a;
    }
    dismiss(true, [held] {
        if (held->handler_) held->handler_(*held);
    });
}

ActivityViewController::ActivityViewController(std::vector<std::string> activityItems)
    : items_(std::move(activityItems)) {
    if (Screen::main().traitCollection().userInterfaceIdiom == UserInterfaceIdiom::pad) {
        setModalPresentationStyle(ModalPresentationStyle::popover);
    }
}

void ActivityViewController::finish(std::optional<std::string> activityType, bool completed) {
    if (!presentingViewController() || isBeingDismissed()) return;
    // Recorded before the dismissal, so completedActivity() is set by the time the handler runs;
    // closing the sheet leaves it alone.
    if (completed) completedActivity_ = activityType;
    // The sheet may be gone when the dismissal ends; the weak reference then turns up null and no
    // handler is called.
    WeakRef<ActivityViewController> self(this);
    dismiss(true, [self, activityType, completed] {
        if (ActivityViewController* sheet = self.get(); sheet && sheet->handler_)
            sheet->handler_(activityType, completed);
    });
}

}  // namespace platform::ui
