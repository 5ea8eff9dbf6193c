#pragma once
// The navigation screen: guides the user along a computed route between a header card with the current
// instruction and a footer card with the time and distance left, the arrival time and the end button,
// over the borrowed shared map. It owns the turn-by-turn engine and is its delegate: each matched
// position updates the cards and may be spoken; the engine also switches the outdoor-leg display,
// reports recalculations, stretch ends and faster routes. When guidance ends the screen may offer the
// rating survey, then hands the route back to the preview below it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Model/LocationService.h"
#include "Model/Route/Route.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/RouteModel/TurnByTurn.h"
#include "Model/RouteModel/TurnByTurnDelegate.h"
#include "ViewControllers/Map/ProtocolsAndAux/CanShowMap.h"
#include "ViewControllers/Map/ProtocolsAndAux/VectorObjectClickListener.h"
#include "ViewControllers/Route/GuidanceFigures.h"
#include "ViewControllers/Route/GuidedRouteReceiver.h"
#include "ViewControllers/Route/NavigationMap.h"
#include "ViewControllers/Route/RouteAnnouncer.h"
#include "ViewControllers/Route/RouteSurvey.h"
#include "ViewControllers/Survey/SurveyViewController.h"
#include "ViewControllers/Views/CardsAroundMapLayout.h"
#include "ViewControllers/Views/LocalizingActivityView.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

namespace platform {
class ManagedObjectContext;
}

namespace palvexa {

// What the screen works with, handed in by its opener; a part left empty is absent. The process's
// own come from processRouteScreenNeighbours (ProcessScreens.h).
struct RouteScreenNeighbours {
    // The shared map; none shows no map, and then no position reaches the engine.
    std::shared_ptr<NavigationMap> map;
    std::shared_ptr<LocationService> location;
    TurnByTurn::Sources engineSources;
    // Makes the synthesizer the screen speaks with; none speaks with one of the screen's own.
    std::shared_ptr<SynthesizerMaker> voice;
    // None offers no survey.
    std::shared_ptr<RouteSurvey> survey;
    // Where the names of tapped POIs are read.
    std::shared_ptr<platform::ManagedObjectContext> poiContext;
};

class RouteViewController : public CanShowMap,
                            public TurnByTurnDelegate,
                            public VectorObjectClickDelegate,
                            public platform::SpeechSynthesizerDelegate,
                            public SurveyOpener,
                            public std::enable_shared_from_this<RouteViewController> {
public:
    static constexpr double kNextInstructionHeight = 38;

    // When guidance ends, the route goes back to `opener` unless the screen is alone in its stack.
    RouteViewController(RouteScreenNeighbours neighbours, Route route, std::shared_ptr<RouteCalculator> calculator,
                        std::weak_ptr<GuidedRouteReceiver> opener = {});
    ~RouteViewController() override;

    platform::ui::View& visibleMapContainer() override { return *visibleMapContainer_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    bool accessibilityPerformEscape() override;

    // TurnByTurnDelegate
    void updateRouteInfoIn(const PointInRoute& point, int speetchNumber, const OutdoorInfo& outDoorInfo,
                           const RouteProgress& progress) override;
    void showOutdoorMode(bool outdoor) override;
    void recalculating(const RouteProgress& progress) override;
    void endOfStretchRoute(int stretchIndex) override;
    void shorterRouteAvailable(double secondsSaved, std::function<void(bool)> deccisionMake) override;

    // VectorObjectClickDelegate
    void poiClicked(std::int64_t id, std::shared_ptr<platform::NTMarker> marker, const std::string& origin) override;
    void plcClicked(std::int64_t, std::shared_ptr<platform::NTMarker>) override {}

    // SurveyOpener: the route ends once the survey offered at its end has closed.
    void surveyClosed() override;

    void endButtonPressed();
    void soundOnOff(platform::ui::Button& button);

    const std::shared_ptr<TurnByTurn>& turnByTurn() const { return turnByTurn_; }
    const RouteAnnouncer& announcer() const { return announcer_; }
    double lastDistance() const { return lastDistance_; }
    bool outdoorMode() const { return outdoorMode_; }
    bool cardsOpen() const { return cardsLayout_ && cardsLayout_->isOpen(); }

    // The views, for the screen's tests.
    platform::ui::View& headerView() { return *headerView_; }
    platform::ui::View& footerView() { return *footerView_; }
    LocalizingActivityView& outdoorIndicator() { return *outdoorIndicator_; }
    platform::ui::ImageView& icon() { return *icon_; }
    platform::ui::Label& whenInstLabel() { return *whenInstLabel_; }
    platform::ui::Label& instrLabel() { return *instrLabel_; }
    platform::ui::Label& nextInstLabel() { return *nextInstLabel_; }
    platform::ui::Button& soundButton() { return *soundButton_; }
    platform::ui::Label& minLabel() { return *minLabel_; }
    platform::ui::Label& distLabel() { return *distLabel_; }
    platform::ui::Label& arriveDateLabel() { return *arriveDateLabel_; }
    platform::ui::Button& endButton() { return *endButton_; }
    const platform::ui::LayoutConstraint& nextInstLayout() const { return *nextInstLayout_; }

private:
    using ViewsByName = std::map<std::string, std::shared_ptr<platform::ui::View>>;
    struct Update;
    void styleHeader(platform::ui::View& backNextInstr);
    void styleFooter(platform::ui::View& contentFooter, platform::ui::View& line);
    void layoutHeader(const ViewsByName& views, platform::ui::View& contentHeader, platform::ui::View& backNextInstr);
    void layoutFooter(const ViewsByName& views, platform::ui::View& contentFooter, platform::ui::View& line);
    void showUpdate(const Update& update);
    void showFigures(const GuidanceFigures& figures);
    // The instruction in the header; the metres to say with it, none when it is not to be said.
    std::optional<int> showInstruction(const GuidanceFigures& figures);
    void showFollowing(const Update& update);
    void configureTraitCollection();
    void slideCardsIn();
    void endRoute(bool hasFinished, double distance);
    void launchSurvey();
    void routeEnded();
    void presentAlert(const std::string& title, const std::string& message, platform::ui::ImageRef icon,
                      std::vector<std::shared_ptr<class CustomAlertAction>> actions);

    const RouteScreenNeighbours neighbours_;
    const std::weak_ptr<GuidedRouteReceiver> opener_;
    std::optional<std::int64_t> lastPoiIdClicked_;
    double lastDistance_ = 99999.0;
    bool holdsMap_ = false;
    bool outdoorMode_ = false;
    bool ended_ = false;
    std::shared_ptr<TurnByTurn> turnByTurn_;
    RouteAnnouncer announcer_;

    std::shared_ptr<platform::ui::View> visibleMapContainer_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::View> headerView_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::View> mapViewContainer_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::View> footerView_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<LocalizingActivityView> outdoorIndicator_ =
        std::make_shared<LocalizingActivityView>(LocalizingActivityView::Use::route);
    std::shared_ptr<platform::ui::ImageView> icon_ = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::Label> whenInstLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> instrLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> nextInstLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Button> soundButton_ = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Label> minLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> distLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> arriveDateLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Button> endButton_ = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Label> separatorLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> arrivalLabel_ = std::make_shared<platform::ui::Label>();

    std::optional<CardsAroundMapLayout> cardsLayout_;
    std::shared_ptr<platform::ui::LayoutConstraint> nextInstLayout_;
    platform::ui::Constraints accesibilityLayout_;
    platform::ui::Constraints dinamicLayout_;
};

}  // namespace palvexa
