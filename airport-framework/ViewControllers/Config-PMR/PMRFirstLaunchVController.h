#pragma once
// A card over the dimmed screen: on the map's first appearance in an installation it invites the user
// to the reduced-mobility options; the outdoor hand-over shows in it where the user stands on the way
// to the airport, with its own action.
#include <functional>
#include <memory>

#include "ViewControllers/Config-PMR/ConfigViewController.h"
#include "ViewControllers/CustomAlertViewController/AlertTransitioning.h"
#include "ViewControllers/Views/CustomActivityIndicator.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class _Poi;

// The shared map controller, over which the options page is presented; none while the map is gone.
class SharedMapControllerSource {
public:
    virtual ~SharedMapControllerSource() = default;
    virtual std::shared_ptr<platform::ui::ViewController> sharedMapController() = 0;
};

class PMRFirstLaunchVController final : public platform::ui::ViewController,
                                        public std::enable_shared_from_this<PMRFirstLaunchVController> {
public:
    static constexpr const char* kFirstLaunchKey = "firstLaunchPRMSettings";

    struct State {
        enum class Kind { locationIndoor, pmr, withoutPermissions, withoutLocation, locationOut, locationInSide };
        Kind kind = Kind::pmr;
        std::shared_ptr<_Poi> destination;  // locationIndoor only

        bool operator==(const State&) const = default;
    };

    // `options` are those of the options page the button opens over the map.
    explicit PMRFirstLaunchVController(std::shared_ptr<SharedMapControllerSource> maps = nullptr,
                                       ConfigNeighbours options = {});

    // Presents the invitation over `presenter` unless it was shown once in this installation.
    static std::shared_ptr<PMRFirstLaunchVController> showOnFirstLaunch(platform::ui::ViewController& presenter,
                                                                        std::shared_ptr<SharedMapControllerSource> maps,
                                                                        ConfigNeighbours options);
    // Custom presentation with the fade, animated.
    void presentOver(platform::ui::ViewController& presenter);

    void loadView() override;
    void viewDidLoad() override;
    // Starts the activity indicator when it shows at that moment.
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

    // Keeps the action button's handler.
    void setState(State state);
    // The state and what its action button does (none: open the options page over the map).
    void setState(State state, std::function<void()> action);
    const State& state() const { return state_; }
    // Hides the action button now and shows it again after `seconds` (nothing cancels that).
    void hiddeActionButtonFor(double seconds);
    void close();
    // Runs `action` and closes, or without one closes and opens the options page over the map.
    void goToPRMSettings();

    std::shared_ptr<platform::ui::ImageView> icon = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::Label> titleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Button> skipButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Button> goToSettingsButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::TextView> textView = std::make_shared<platform::ui::TextView>();
    std::shared_ptr<CustomActivityIndicator> customActivity = std::make_shared<CustomActivityIndicator>();
    std::shared_ptr<AlertTransitioning> alertTransitioning = std::make_shared<AlertTransitioning>();

private:
    // The skip and options buttons, the title and the text as the card shows them.
    void styleCardViews();
    void applyTraitLayout();

    std::shared_ptr<SharedMapControllerSource> maps_;
    ConfigNeighbours options_;
    std::function<void()> action_;
    platform::ui::Constraints normalConstraints;
    platform::ui::Constraints accessibilityConstraints;
    State state_;
};

}  // namespace palvexa
