#pragma once
// The box that shares the user's indoor position: "My location" with the building and floor, and
// "Share position", which hands one shared-position link to the share sheet. It holds only its
// content, close button and close step; the bottom card it sits in (attaching, sliding in) is the
// card's own.
#include <functional>
#include <memory>
#include <optional>

#include "Model/InLocation.h"
#include "ViewControllers/Settings/FormScreenNeighbours.h"
#include "ViewControllers/Settings/SettingsMap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class ShareLocationVController final : public platform::ui::ViewController {
public:
    static constexpr double kCloseSeconds = 0.8;

    ShareLocationVController(std::shared_ptr<const SettingsMap> map, std::shared_ptr<const UserPositionSource> live);

    void loadView() override;
    void viewDidLoad() override;

    // Keeps the position and names its building and floor, when the open airport knows both.
    void setLocation(const InLocation& location);
    // The live indoor position, else the one given, as a link in the share sheet: a popover on the
    // button on a pad (the box stays), presented by the parent on a phone, which then runs closeAction.
    void share();
    // Slides the card below its container, then runs closeAction.
    void close();

    std::function<void()> closeAction;
    std::optional<InLocation> userPosition;
    std::shared_ptr<platform::ui::View> contentView = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::Button> closeButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Button> button = std::make_shared<platform::ui::Button>();
    // The card's bottom position, set by whoever places the card.
    std::shared_ptr<platform::ui::LayoutConstraint> bottonPositionLayout;
    std::shared_ptr<platform::ui::Label> titleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> subtitleLabel = std::make_shared<platform::ui::Label>();

private:
    std::shared_ptr<const SettingsMap> map_;
    std::shared_ptr<const UserPositionSource> live_;
};

}  // namespace palvexa
