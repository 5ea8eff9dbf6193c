#pragma once
// The rounded green banner over the map that says what the framework is doing (loading the
// airport, looking for the position, asking to keep moving, outside the airport, at the
// destination), from the states posted as "showActivityStateChanged". In the route use it is a
// bare pill with one blinking line whose owner sets text and visibility directly.
#include <cstdint>
#include <memory>

#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace palvexa {

class LocalizingActivityView : public platform::ui::View {
public:
    enum class Use { loc, route };

    explicit LocalizingActivityView(Use use);
    ~LocalizingActivityView() override;

    // Every assignment starts (shown) or stops (hidden) the use's animation.
    void setHidden(bool hidden) override;
    void startAnimation();
    void stopAnimation();
    // Applies one state to text, icon, progress bar, visibility and fade.
    void configureFromStatus(const ShowActivityState& status);
    void configureForTraitCollection();
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    void enterInBackgroundMode();
    void enterInForegroundMode();

    const std::shared_ptr<platform::ui::Label> label = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::ImageView> activity = std::make_shared<platform::ui::ImageView>();
    const std::shared_ptr<platform::ui::ProgressView> progressBar = std::make_shared<platform::ui::ProgressView>();
    std::shared_ptr<platform::Timer> timer;  // the pending fade-out
    const Use use;
    int lowQualityBuffer = 0;
    std::shared_ptr<platform::ui::LayoutConstraint> imgWidthConstraint;  // map use only
    ShowActivityState state = ShowActivityState::position(ShowActivityState::PositionState::Kind::unknown);
    bool currentStateAnimation = false;

private:
    void buildPill();
    void buildMapContent();
    // A state that arrived through the notification, on the main queue.
    void receive(const ShowActivityState& status);
    void showDownload(const ShowActivityState::DownloadState& download);
    void showPosition(const ShowActivityState::PositionState& position);
    void setIconWidth(double width);
    void fadeAfter(double seconds);
    // A newer state wins over a fade that was pending or running.
    void cancelFade();
    platform::ui::View& animatedView();

    const std::shared_ptr<platform::ui::View> contentView_ = std::make_shared<platform::ui::View>();
    std::uint64_t fadeGeneration_ = 0;
    platform::ObserverToken stateObserver_;
    bool observesStates_ = false;
};

}  // namespace palvexa
