#pragma once
// The box that shares the user's indoor position: "My location" with the building and floor, and
// "Share position", which hands one shared-position link to the share sheet. A bottom card: the
// sheet, its close button, attaching and sliding in are the card's own.
#include <memory>
#include <optional>

#include "Model/InLocation.h"
#include "ViewControllers/Boxes/FooterBoxViewController.h"
#include "ViewControllers/Boxes/ShareLocationOpener.h"
#include "ViewControllers/Views/PreRouteButton.h"
#include "ViewControllers/Settings/FormScreenNeighbours.h"
#include "ViewControllers/Shared/SettingsMap.h"
#include "platform/ui/Label.h"

namespace palvexa {

class ShareLocationVController final : public FooterBoxViewController {
public:
    static constexpr double kCloseSeconds = 0.8;

    // `opener` is told when the card has closed; none leaves the closed card in place.
    ShareLocationVController(std::shared_ptr<const SettingsMap> map, std::shared_ptr<const UserPositionSource> live,
                             std::weak_ptr<ShareLocationOpener> opener);

    void loadContentView() override;
    void viewDidLoad() override;
    // The card's layout, then fixed fonts in a compact height and fonts that follow the text size
    // otherwise.
    void configureTraitCollection() override;

    // Keeps the position and names its building and floor, when the open airport knows both.
    void setLocation(const InLocation& location);
    // The live indoor position, else the one given, as a link in the share sheet: a popover on the
    // button on a pad (the box stays), presented by the parent on a phone, which then
    // tells the opener the card has closed.
    void share();
    // Slides the card below its container, then tells the opener.
    void close();

    std::optional<InLocation> userPosition;
    std::shared_ptr<PreRouteButton> button = std::make_shared<PreRouteButton>();
    std::shared_ptr<platform::ui::Label> titleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> subtitleLabel = std::make_shared<platform::ui::Label>();

private:
    void closed();

    std::shared_ptr<const SettingsMap> map_;
    std::shared_ptr<const UserPositionSource> live_;
    std::weak_ptr<ShareLocationOpener> opener_;
};

}  // namespace palvexa
