#pragma once
// The dark card that slides down from the top of the map screen when the user enters a geofence:
// its name and message, closed after 15 seconds, by its close button or an upward swipe; a tap
// opens the full message on the screen its neighbours make.
#include <memory>
#include <optional>

#include "Model/Geofence/Geofence.h"
#include "ViewControllers/Views/BannerNeighbours.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class BannerView : public platform::ui::View {
public:
    // A banner installed, closed, in the controller's view; nothing without a controller.
    static std::shared_ptr<BannerView> make(platform::ui::ViewController* viewController, BannerNeighbours neighbours);
    ~BannerView() override;

    // Slides in and closes by itself after 15 seconds.
    void present();
    // Slides out and leaves the screen.
    void closeMe();
    // Presents the geofence's message over the controller, then closes.
    void seeInfo();

    const std::shared_ptr<platform::ui::Label> titleLabel = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::Label> messageLabel = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::Button> closeButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::LayoutConstraint> open;  // top against the host's safe-area top
    double closeCte = 0;                                   // just above the visible area
    std::optional<Geofence> geofence;
    std::shared_ptr<platform::Timer> timer;

private:
    BannerView(platform::ui::ViewController& host, BannerNeighbours neighbours)
        : host_(&host), neighbours_(std::move(neighbours)) {}
    void build();
    void install(platform::ui::View& host);
    void slide(double constant, std::function<void()> completion = {});

    // The screen the message is presented over.
    platform::ui::WeakRef<platform::ui::ViewController> host_;
    BannerNeighbours neighbours_;
};

}  // namespace palvexa
