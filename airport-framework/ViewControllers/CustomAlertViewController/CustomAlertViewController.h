#pragma once
// The framework's own alert: a white card over the dimmed screen with an optional icon, a title, a
// message and the buttons and check boxes added, in that order. Presented modally with a fade.
#include <memory>
#include <string>

#include "ViewControllers/CustomAlertViewController/AlertTransitioning.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertAction.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertCheck.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class CustomAlertViewController : public platform::ui::ViewController {
public:
    CustomAlertViewController(const std::string& title, const std::string& message, platform::ui::ImageRef icon);

    // Appends the element to the bottom of the stack; a button closes this alert.
    void addAction(std::shared_ptr<CustomAlertAction> action);
    void addAction(std::shared_ptr<CustomAlertCheck> check);

    void loadView() override;
    void viewWillAppear(bool animated) override;

    // What the alert shows, for its owners' tests.
    const platform::ui::Label& titleText() const { return *titleLabel_; }
    const platform::ui::Label& messageText() const { return *messageLabel_; }
    const platform::ui::ImageView& icon() const { return *iconView_; }
    const platform::ui::StackView& stack() const { return *stackView_; }
    const platform::ui::ScrollView& card() const { return *containerView_; }

private:
    void addElement(std::shared_ptr<platform::ui::View> view);

    const std::shared_ptr<platform::ui::ImageView> iconView_ = std::make_shared<platform::ui::ImageView>();
    const std::shared_ptr<platform::ui::Label> titleLabel_ = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::Label> messageLabel_ = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<AlertTransitioning> alertTransitioning_ = std::make_shared<AlertTransitioning>();
    const std::shared_ptr<platform::ui::StackView> stackView_ = std::make_shared<platform::ui::StackView>();
    const std::shared_ptr<platform::ui::ScrollView> containerView_ = std::make_shared<platform::ui::ScrollView>();
};

}  // namespace palvexa
