#pragma once
// The route preview: the shared map with the computed route between a header listing the route's
// points and a footer summarising it. The user changes the origin or destination, adds, moves and
// removes stops, each change recomputing the whole route, and then opens the instructions or starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/InLocation.h"
#include "Model/Route/Route.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "ViewControllers/Boxes/MultiPoiBoxOpener.h"
#include "ViewControllers/Map/ProtocolsAndAux/CanShowMap.h"
#include "ViewControllers/PreRoute/PreRouteFooter.h"
#include "ViewControllers/PreRoute/PreRouteHeader.h"
#include "ViewControllers/PreRoute/PreRouteNeighbours.h"
#include "ViewControllers/SearchViewControllers/Model/SearchChoiceObservation.h"
#include "ViewControllers/Views/CardsAroundMapLayout.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class MultiPoiBoxVController;
class _Poi;

class PreRouteViewController : public CanShowMap,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               private MultiPoiBoxOpener {
public:
    using Header = PreRouteHeader;
    using Footer = PreRouteFooter;
    using PointPosition = PreRoutePointPosition;

    explicit PreRouteViewController(PreRouteNeighbours neighbours);
    ~PreRouteViewController() override;

    // Set by the creator before the screen is shown; the route changes with each recomputation
    // and when guidance hands it back.
    std::optional<Route> route;
    PointsToVisit listOfpois;

    const PreRouteNeighbours& neighbours() const { return neighbours_; }
    // The navigation screen for a route, handing the route back to this preview when guidance ends;
    // none without a maker.
    std::shared_ptr<platform::ui::ViewController> makeNavigationScreen(const Route& route);

    bool isUserOrigin() const { return isUserOrigin_; }
    bool isEditing() const { return editToAddPointMode_; }
    std::optional<PointPosition> indexSelected() const { return indexSelected_; }
    bool cardsOpen() const { return cardsLayout_ && cardsLayout_->isOpen(); }
    Header& headerView() { return *headerView_; }
    Footer& footerView() { return *footerView_; }
    const Footer::State& footerState() const { return footerState_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    bool accessibilityPerformEscape() override;
    platform::ui::View& visibleMapContainer() override { return *visibleMapContainer_; }

    void closeButtonPressed();
    void addPointToVisistPressed();
    void endEditingPressed();
    // What the point selection hands back: the user's own position as the origin, or a point for the
    // role being chosen, with the user's position as the module knows it.
    void userPositionChosen(const std::optional<InLocation>& userPosition);
    void pointChosen(std::shared_ptr<const PointToVisit> point, const std::optional<InLocation>& userPosition);

    // Choosing a point for the role in `indexSelected` (PreRouteViewController+pointSelection.cpp).
    // Opens the search screen; the role is the one set before.
    void searchButtonPressed(PointPosition position);
    // The search's choice ("searchSelectPoi"): the user's own position or POIs to show in the box.
    void notificationReceive(const platform::Notification& notification);
    // Shows candidate POIs in the box for the current role.
    void openPois(const std::vector<std::shared_ptr<_Poi>>& pois);
    // A tap on a POI marker of the shared map: proposes the POI and its namesakes.
    void poiClicked(std::int64_t id);
    // What the shared map's marker taps reach while the preview holds the map; made on first use.
    std::shared_ptr<VectorObjectClickDelegate> mapTaps();
    // The box of candidates, made on first use; none without a point selection.
    MultiPoiBoxVController* multiPoiVC();

    // The outdoor hand-off (PreRouteViewController+outdoorHandOff.cpp): a chooser of the maps apps
    // that can open the first place's address; the choice registers the outdoor transition, closes
    // the preview and opens the app.
    void startOutdoorRoute();

    // Starts guidance from the user's position, or tells the user they are already there. A route
    // with an outdoor leg is handed to a maps app instead (startOutdoorRoute).
    void startRoute();
    // Opens the instruction list, whose start button starts guidance once it has closed.
    void seeInstructions();

    // Both header tables.
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    bool canMoveRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override {
        return canEditRow(table, indexPath);
    }
    void commitEditing(platform::ui::TableView& table, platform::ui::TableViewCellEditingStyle style,
                       platform::ui::IndexPath indexPath) override;
    void moveRow(platform::ui::TableView& table, platform::ui::IndexPath from, platform::ui::IndexPath to) override;
    // The points table.
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    platform::ui::TableViewCellEditingStyle editingStyleForRow(platform::ui::TableView& table,
                                                               platform::ui::IndexPath indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

private:
    class ResultReceiver;

    // MultiPoiBoxOpener: the box of candidates closed or confirmed one; it asks no route itself.
    void boxClosed() override;
    void routeRequested(RouteButton&) override {}
    void poiSelected(std::shared_ptr<const MapPoint> point) override;

    int pointCount() const { return static_cast<int>(listOfpois.size()) + (isUserOrigin_ ? 1 : 0); }
    std::string pointName(size_t index) const;
    void setList(PointsToVisit list, const std::optional<InLocation>& origin);
    void setEditing(bool editing);
    void updateEditMode();
    void configureContentFooter();
    void configureRoute();
    void routeAfterLaund();
    void calculateRoute(const std::optional<InLocation>& origin, const PointsToVisit& destinations);
    void prmNeedToBeCheck();
    void showNotAvailable();
    void setCardsOpen(bool open, std::optional<double> animated);
    void configureTraitCollection();
    std::optional<InLocation> routeStartPosition() const;
    std::optional<InLocation> userPosition() const;
    PMROption routeOption() const;
    std::shared_ptr<platform::ManagedObjectContext> poiContext() const;
    std::shared_ptr<_Poi> storedPoiOf(const PointToVisit& point) const;
    void presentMapsChooser(const std::string& address);
    void registerOutdoorRoute();
    void closeAfterHandOff();

    PreRouteNeighbours neighbours_;
    std::shared_ptr<ResultReceiver> resultReceiver_;
    std::shared_ptr<platform::ui::View> visibleMapContainer_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<Header> headerView_ = std::make_shared<Header>();
    std::shared_ptr<platform::ui::View> mapViewContainer_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<Footer> footerView_ = std::make_shared<Footer>();
    std::optional<CardsAroundMapLayout> cardsLayout_;
    bool holdsMap_ = false;
    bool isUserOrigin_ = false;
    std::unique_ptr<RouteCalculator> routeCalculator_;
    std::optional<PointPosition> indexSelected_;
    bool prmHasBeenChanged_ = false;
    bool outOffScreen_ = false;
    bool editToAddPointMode_ = false;
    Footer::State footerState_ = Footer::State::selectOrigin();
    platform::ObserverToken pmrToken_;
    SearchChoiceObservation searchChoice_;
    std::shared_ptr<MultiPoiBoxVController> multiPoiVC_;
    std::shared_ptr<VectorObjectClickDelegate> mapTaps_;
};

}  // namespace palvexa
