#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

enum class AlertStyle { actionSheet, alert };
enum class AlertActionStyle { defaultStyle, cancel, destructive };

class AlertAction : public virtual Lifetime {
public:
    using Handler = std::function<void(AlertAction&)>;
    AlertAction(std::string title, AlertActionStyle style, Handler handler = {});
    const std::string& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    friend class AlertController;
    std::string title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
};

// The system's alert: title, message and one button per action. A button dismisses the alert and
// runs its action's handler once the dismissal is over.
class AlertController : public ViewController {
public:
    AlertController(std::optional<std::string> title, std::optional<std::string> message, AlertStyle style);

    const std::optional<std::string>& alertTitle() const { return alertTitle_; }
    const std::optional<std::string>& message() const { return message_; }
    AlertStyle preferredStyle() const { return style_; }
    // A second cancel action throws std::logic_error, as on the platform.
    void addAction(std::shared_ptr<AlertAction> action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    // The button of the action with that title, once the view is loaded.
    Button* button(const std::string& title);

    void loadView() override;

private:
    void pressed(AlertAction& action);
    void addButton(const std::shared_ptr<AlertAction>& action);

    std::optional<std::string> alertTitle_;
    std::optional<std::string> message_;
    AlertStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<std::pair<std::shared_ptr<Button>, AlertAction*>> buttons_;
    std::shared_ptr<StackView> card_;
};

// The share sheet: records the items offered and, when the person picks an activity or closes the
// sheet, dismisses itself and reports the outcome.
class ActivityViewController : public ViewController {
public:
    using CompletionHandler = std::function<void(std::optional<std::string> activityType, bool completed)>;

    explicit ActivityViewController(std::vector<std::string> activityItems);

    const std::vector<std::string>& activityItems() const { return items_; }
    void setCompletionWithItemsHandler(CompletionHandler handler) { handler_ = std::move(handler); }
    // What the person shared with, once they did.
    const std::optional<std::string>& completedActivity() const { return completedActivity_; }
    // The person picks an activity (`activityType`, completed true) or closes the sheet (nothing, false).
    void finish(std::optional<std::string> activityType, bool completed);

private:
    std::vector<std::string> items_;
    CompletionHandler handler_;
    std::optional<std::string> completedActivity_;
};

}  // namespace platform::ui
