#pragma once
// The paged POI detail screen: one detail page per POI, a header that drops in with the title and a
// close button, and a footer with the route button (the walking time from the user's indoor
// position to the shown POI) and the page indicator. Presented over its opener.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Model/Route/Route.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailsNeighbours.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailsOpener.h"
#include "ViewControllers/Views/PageIndicatorControl.h"
#include "ViewControllers/Views/RouteButton.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/PageViewController.h"

namespace palvexa {

class PoiDetailTViewController;

class PoisDetailsViewController : public platform::ui::ViewController,
                                  public platform::ui::PageViewControllerDataSource,
                                  public platform::ui::PageViewControllerDelegate,
                                  public PoiDetailsScreen,
                                  public std::enable_shared_from_this<PoisDetailsViewController> {
public:
    static constexpr double kHeaderDropSeconds = 0.05;
    static constexpr double kHeaderHideSeconds = 0.3;
    static constexpr double kFooterHeight = -140;
    static constexpr double kSinglePoiFooterHeight = -92;
    static constexpr double kCompactFooterHeight = -64;

    // Without an opener the route button hands nothing over and closing pages nothing.
    explicit PoisDetailsViewController(PoiDetailsNeighbours neighbours,
                                       platform::ui::WeakRef<PoiDetailsOpener> opener = nullptr);
    // The screen on these POIs; none for an empty list.
    static std::shared_ptr<PoisDetailsViewController> make(PoiDetailsNeighbours neighbours,
                                                           std::vector<std::shared_ptr<_Poi>> pois,
                                                           platform::ui::WeakRef<PoiDetailsOpener> opener = nullptr);

    std::shared_ptr<platform::ui::View> headerView = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::Label> titleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::View> containerPoiDetail = std::make_shared<platform::ui::View>();
    std::shared_ptr<RouteButton> routeButton;
    std::shared_ptr<platform::ui::LayoutConstraint> openHeaderLayout;
    std::shared_ptr<platform::ui::LayoutConstraint> closeHeaderLayout;
    std::shared_ptr<platform::ui::LayoutConstraint> footerHeightLayout;
    double footerHeightValue = 0;
    std::vector<std::shared_ptr<_Poi>> pois;
    std::map<std::int64_t, Route> routes;
    std::shared_ptr<platform::ui::PageViewController> pageViewController;
    std::shared_ptr<PageIndicatorControl> pageIndicatorControl = std::make_shared<PageIndicatorControl>();
    int selectIndex = 0;
    platform::ui::Constraints compactLayout;
    platform::ui::Constraints normalLayout;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    bool accessibilityPerformEscape() override;

    void closeVC();
    void routeButtonPressed(RouteButton& button);
    void nextButtonPressed();
    void poiSelectedChanged(int index);
    void updateRouteButtonIfNeeded(int index, const Route& route);
    void configureForTraitCollection();

    std::shared_ptr<platform::ui::ViewController> viewControllerBefore(platform::ui::PageViewController& pages,
                                                                       platform::ui::ViewController& page) override;
    std::shared_ptr<platform::ui::ViewController> viewControllerAfter(platform::ui::PageViewController& pages,
                                                                      platform::ui::ViewController& page) override;
    void didFinishAnimating(platform::ui::PageViewController& pages, bool finished,
                            const std::vector<platform::ui::ViewController*>& previous, bool completed) override;

    // What the search's result list sets.
    std::shared_ptr<platform::ui::ViewController> viewController() override;
    void setPageIndicatorHidden(bool hidden) override;

private:
    // The white footer with the route button and the page indicator, both layouts kept.
    std::shared_ptr<platform::ui::View> makeFooter();
    // The dark header with the title and the close button.
    void buildHeader();
    std::shared_ptr<PoiDetailTViewController> page(int index) const;
    bool holds(int index) const { return index >= 0 && static_cast<std::size_t>(index) < pois.size(); }
    void showPage(int index);
    void hideHeader(std::function<void()> then);
    void configureRouteButton();

    PoiDetailsNeighbours neighbours_;
    platform::ui::WeakRef<PoiDetailsOpener> opener_;
    std::shared_ptr<RouteCalculator> routeCalculator_;
    std::shared_ptr<platform::ui::Button> closeButton_ = std::make_shared<platform::ui::Button>();
};

}  // namespace palvexa
