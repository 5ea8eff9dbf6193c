#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/Route/PointToVisit.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailTViewController.h"
#include "ViewControllers/Shared/AnalyticsTexts.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using namespace platform::ui;

namespace {

RouteCalculator::Sources calculatorSources(const PoiDetailsNeighbours& neighbours) {
    RouteCalculator::Sources sources;
    const auto manager = neighbours.dataManager;
    sources.openAirport = [manager] { return manager->crtAirport(); };
    sources.openAirportControls = [manager] { return manager->crtAirportControls(); };
    if (const auto position = neighbours.position) {
        sources.userPosition = [position] { return position->userPosition(); };
    }
    return sources;
}

std::string icaoOf(const std::shared_ptr<_Airport>& airport) { return airport ? airport->icao().value_or("") : ""; }

using Views = std::map<std::string, std::shared_ptr<View>>;

// Kept rather than activated: the layouts swap with the vertical size class.
void addFormats(Constraints& into, std::initializer_list<const char*> formats, const Views& views,
                const std::map<std::string, double>& metrics = {}) {
    for (const char* format : formats) {
        const auto made = LayoutConstraint::constraints(format, 0, metrics, views);
        into.insert(into.end(), made.begin(), made.end());
    }
}

Font titleFont(bool scaled) {
    const auto& font = Fonts::sourceSansRegular18();
    return scaled ? FontMetrics(TextStyle::title3).scaledFont(font) : font;
}

}  // namespace

PoisDetailsViewController::PoisDetailsViewController(PoiDetailsNeighbours neighbours, WeakRef<PoiDetailsOpener> opener)
    : routeButton(std::make_shared<RouteButton>(Rect{}, false, Constants::Color::greenCoor,
                                                RouteButtonNeighbours{neighbours.airport})),
      neighbours_(std::move(neighbours)),
      opener_(opener) {
    routeCalculator_ = std::make_shared<RouteCalculator>(icaoOf(neighbours_.dataManager->crtAirport()),
                                                         calculatorSources(neighbours_));
}

std::shared_ptr<PoisDetailsViewController> PoisDetailsViewController::make(PoiDetailsNeighbours neighbours,
                                                                           std::vector<std::shared_ptr<_Poi>> pois,
                                                                           WeakRef<PoiDetailsOpener> opener) {
    if (pois.empty()) return nullptr;
    auto screen = std::make_shared<PoisDetailsViewController>(std::move(neighbours), opener);
    screen->pois = std::move(pois);
    return screen;
}

std::shared_ptr<ViewController> PoisDetailsViewController::viewController() { return shared_from_this(); }

void PoisDetailsViewController::setPageIndicatorHidden(bool hidden) { pageIndicatorControl->setHidden(hidden); }

void PoisDetailsViewController::loadView() {
    auto root = std::make_shared<View>();
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    auto footer = makeFooter();
    buildHeader();
    containerPoiDetail->setBackgroundColor(Color::white());
    for (const auto& view : {headerView, containerPoiDetail, footer}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    LayoutConstraint::activateFormats(
        {"|-0-[headerView]-0-|", "|-0-[containerPoiDetail]-0-|", "|-0-[footerView]-0-|",
         "V:[containerPoiDetail]-0-[footerView]-0-|"},
        {{"headerView", headerView}, {"containerPoiDetail", containerPoiDetail}, {"footerView", footer}});
    footerHeightValue = kFooterHeight;
    footerHeightLayout =
        footer->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor(), kFooterHeight);
    LayoutConstraint::activate({headerView->topAnchor().constraintEqualTo(root->topAnchor()), footerHeightLayout});
    closeHeaderLayout = headerView->bottomAnchor().constraintEqualTo(root->topAnchor());
    closeHeaderLayout->setActive(true);
    openHeaderLayout = headerView->bottomAnchor().constraintEqualTo(containerPoiDetail->topAnchor());
    normalLayout.push_back(
        containerPoiDetail->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor(), 70));
    compactLayout.push_back(
        containerPoiDetail->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor(), 40));
    setView(root);
}

std::shared_ptr<View> PoisDetailsViewController::makeFooter() {
    auto footer = std::make_shared<View>();
    footer->setBackgroundColor(Color::white());
    for (const auto& view : {std::shared_ptr<View>(routeButton), std::shared_ptr<View>(pageIndicatorControl)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        footer->addSubview(view);
    }
    // Without a routing graph the route button takes no room.
    const auto airport = neighbours_.dataManager->crtAirport();
    const bool routable = airport && airport->hasGraph();
    const std::map<std::string, double> metrics{{"rtHeigt", routable ? 60 : 0}, {"rtSpace", routable ? 16 : 0}};
    const Views views{{"routeButton", routeButton}, {"pageIndicatorControl", pageIndicatorControl}};
    addFormats(normalLayout,
               {"|-16-[routeButton]-16-|", "|-0-[pageIndicatorControl]-0-|",
                "V:|-16-[routeButton(rtHeigt)]-rtSpace-[pageIndicatorControl(48)]"},
               views, metrics);
    addFormats(compactLayout,
               {"|-16-[routeButton]-40-[pageIndicatorControl(==routeButton)]-0-|", "V:|-2-[routeButton(48)]-2-|",
                "V:|-2-[pageIndicatorControl(48)]"},
               views, metrics);
    return footer;
}

void PoisDetailsViewController::buildHeader() {
    headerView->setBackgroundColor(Constants::Color::blackCoorBlue);
    headerView->setClipsToBounds(true);
    closeButton_->addTarget(this, &PoisDetailsViewController::closeVC, kTouchUpInside);
    closeButton_->setImage(Image::named("cerrarIcoVq", Constants::SDK_BUNDLE()));
    closeButton_->setAccessibilityLabel(platform::localized("close"));
    titleLabel->setTextAlignment(TextAlignment::center);
    titleLabel->setFont(titleFont(true));
    titleLabel->setAdjustsFontForContentSizeCategory(true);
    titleLabel->setTextColor(Constants::Color::bgStandard);
    for (const auto& view : {std::shared_ptr<View>(titleLabel), std::shared_ptr<View>(closeButton_)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        headerView->addSubview(view);
    }
    const Views views{{"closeButton", closeButton_}, {"titleLabel", titleLabel}};
    LayoutConstraint::activateFormats({"[closeButton(42)]-5-|", "|-48-[titleLabel]-48-|"}, views);
    LayoutConstraint::activate({closeButton_->heightAnchor().constraintEqualTo(closeButton_->widthAnchor(), 1, 0),
                                titleLabel->centerYAnchor().constraintEqualTo(closeButton_->centerYAnchor())});
    addFormats(normalLayout, {"V:[closeButton]-9-|"}, views);
    addFormats(compactLayout, {"V:[closeButton]-0-|"}, views);
}

void PoisDetailsViewController::viewDidLoad() {
    std::string title = platform::localized("Points of interest");
    if (pois.size() < 2) {
        footerHeightValue = kSinglePoiFooterHeight;
        footerHeightLayout->setConstant(footerHeightValue);
        title = platform::localized("Point of interest");
    }
    configureForTraitCollection();
    titleLabel->setText(title);

    // An index the list does not hold shows its first POI.
    if (!holds(selectIndex)) selectIndex = 0;
    pageViewController =
        std::make_shared<PageViewController>(PageTransitionStyle::scroll, PageNavigationOrientation::horizontal);
    if (const auto first = page(selectIndex)) {
        pageViewController->setViewControllers({first}, PageNavigationDirection::forward, false);
    }
    addChild(pageViewController);
    pageViewController->view()->setFrame(containerPoiDetail->bounds());
    pageViewController->view()->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    containerPoiDetail->addSubview(pageViewController->view());
    pageViewController->didMove(this);
    pageViewController->setDataSource(this);
    pageViewController->setDelegate(this);

    pageIndicatorControl->numberOfPages = static_cast<int>(pois.size());
    pageIndicatorControl->pageControl->setNumberOfPages(static_cast<int>(pois.size()));
    pageIndicatorControl->currentPageChanged();
    pageIndicatorControl->currentPage = selectIndex;
    pageIndicatorControl->currentPageChanged();

    pageIndicatorControl->nextPageButton->addTarget(this, &PoisDetailsViewController::nextButtonPressed,
                                                    kTouchUpInside);
    if (opener_) {
        routeButton->addAction(
            [weakSelf = WeakRef<PoisDetailsViewController>(this)](platform::ui::Control&) {
                if (auto* self = weakSelf.get()) self->routeButtonPressed(*self->routeButton);
            },
            kTouchUpInside);
    }
    if (!routeButton->mainLabelText() || routeButton->mainLabelText()->empty()) {
        routeButton->setMainLabelText(platform::localized("DIRECTIONS"));
    }
    configureRouteButton();
    routeButton->configureAccessibleLabel();
}

void PoisDetailsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    const auto shown = neighbours_.mapLevel ? neighbours_.mapLevel->shownMapLevel() : ShownMapLevel{};
    auto parameters =
        screenAnalytics("poi:detalles", icaoOf(neighbours_.dataManager->crtAirport()), shown.buildingId, shown.levelId);
    parameters["screenDetail"] = platform::Value(pois.empty() ? "" : pois.front()->pat_nombre().value_or(""));
    _IndoorAnalytics::sendScreenAnalytics(parameters);
}

void PoisDetailsViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    closeHeaderLayout->setActive(false);
    openHeaderLayout->setActive(true);
    View::animate(kHeaderDropSeconds, [root = view()] { root->layoutIfNeeded(); });
}

void PoisDetailsViewController::hideHeader(std::function<void()> then) {
    openHeaderLayout->setActive(false);
    closeHeaderLayout->setActive(true);
    View::animate(
        kHeaderHideSeconds, [root = view()] { root->layoutIfNeeded(); }, [then = std::move(then)](bool) { then(); });
}

void PoisDetailsViewController::closeVC() {
    hideHeader([weakSelf = WeakRef<PoisDetailsViewController>(this)] {
        if (auto* self = weakSelf.get()) self->dismiss(true);
    });
    auto* box = opener_.get();
    if (!box) return;
    const std::size_t shown =
        selectIndex >= 0 && static_cast<std::size_t>(selectIndex) < box->currentPoiCount() ? selectIndex : 0;
    box->showPoiAt(shown, shown != 0);
}

bool PoisDetailsViewController::accessibilityPerformEscape() {
    closeVC();
    return true;
}

void PoisDetailsViewController::routeButtonPressed(RouteButton& button) {
    const auto pressed = std::shared_ptr<RouteButton>(routeButton, &button);
    hideHeader([weakSelf = WeakRef<PoisDetailsViewController>(this), pressed] {
        auto* self = weakSelf.get();
        if (!self) return;
        self->dismiss(true, [opener = self->opener_, pressed] {
            if (auto* told = opener.get()) told->routeChosen(*pressed);
        });
    });
}

void PoisDetailsViewController::nextButtonPressed() {
    if (pois.empty()) return;
    const bool last = static_cast<std::size_t>(selectIndex) + 1 >= pois.size();
    const int next = last ? 0 : selectIndex + 1;
    pageViewController->setViewControllers({page(next)},
                                           last ? PageNavigationDirection::reverse : PageNavigationDirection::forward,
                                           true, [weakSelf = WeakRef<PoisDetailsViewController>(this), next](bool) {
                                               if (auto* self = weakSelf.get()) self->showPage(next);
                                           });
}

void PoisDetailsViewController::showPage(int index) {
    selectIndex = index;
    pageIndicatorControl->currentPage = index;
    pageIndicatorControl->currentPageChanged();
    poiSelectedChanged(index);
}

std::shared_ptr<ViewController> PoisDetailsViewController::viewControllerBefore(PageViewController&, ViewController&) {
    return page(selectIndex - 1);
}

std::shared_ptr<ViewController> PoisDetailsViewController::viewControllerAfter(PageViewController&, ViewController&) {
    return page(selectIndex + 1);
}

void PoisDetailsViewController::didFinishAnimating(PageViewController& pages, bool, const std::vector<ViewController*>&,
                                                   bool completed) {
    if (!completed) return;
    const auto shown = pages.viewControllers();
    auto* detail = shown.empty() ? nullptr : dynamic_cast<PoiDetailTViewController*>(shown.front());
    if (!detail) return;
    const auto found = std::find(pois.begin(), pois.end(), detail->poi);
    if (found == pois.end()) return;
    showPage(static_cast<int>(found - pois.begin()));
}

std::shared_ptr<PoiDetailTViewController> PoisDetailsViewController::page(int index) const {
    if (!holds(index)) return nullptr;
    auto made = std::make_shared<PoiDetailTViewController>(neighbours_.dataManager, neighbours_.operatorSiteAddress);
    made->poi = pois[static_cast<std::size_t>(index)];
    return made;
}

void PoisDetailsViewController::poiSelectedChanged(int index) {
    if (!holds(index)) return;
    const auto& poi = pois[static_cast<std::size_t>(index)];
    routeButton->poi = pointToVisit(poi);
    routeButton->configureAccessibleLabel();
    if (const auto known = routes.find(poi->idPoi()); known != routes.end()) {
        updateRouteButtonIfNeeded(index, known->second);
        return;
    }
    routeButton->setDetailLabelText(std::nullopt);
    configureRouteButton();
    routeButton->currentRoute.reset();
    const auto position = neighbours_.position ? neighbours_.position->userPosition() : std::nullopt;
    if (!position || !position->isIndoor) return;
    routeCalculator_->routeFrom(
        position, {pointToVisit(poi)}, neighbours_.routeOption ? neighbours_.routeOption->routeOption() : PMROption{},
        [weakSelf = WeakRef<PoisDetailsViewController>(this), id = poi->idPoi(), index](
            bool ok, std::optional<Route> route, bool) {
            if (!ok || !route) return;
            platform::DispatchQueue::main().async([weakSelf, id, index, route = std::move(*route)] {
                auto* self = weakSelf.get();
                if (!self || !self->holds(index)) return;
                self->routes.insert_or_assign(id, route);
                self->updateRouteButtonIfNeeded(index, route);
            });
        });
}

void PoisDetailsViewController::updateRouteButtonIfNeeded(int index, const Route& route) {
    if (!holds(index)) return;
    routeButton->setDetailLabelText(route.timeText(true));
    configureRouteButton();
    routeButton->currentRoute = route;
    routeButton->poi = pointToVisit(pois[static_cast<std::size_t>(index)]);
    routeButton->configureAccessibleLabel();
}

void PoisDetailsViewController::configureRouteButton() {
    routeButton->configureTraitCollection();
    routeButton->layoutIfNeeded();
}

void PoisDetailsViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    configureForTraitCollection();
}

void PoisDetailsViewController::configureForTraitCollection() {
    if (traitCollection().verticalSizeClass == SizeClass::compact) {
        titleLabel->setFont(titleFont(false));
        LayoutConstraint::deactivate(normalLayout);
        LayoutConstraint::activate(compactLayout);
        footerHeightLayout->setConstant(kCompactFooterHeight);
        return;
    }
    titleLabel->setFont(titleFont(true));
    footerHeightLayout->setConstant(footerHeightValue);
    LayoutConstraint::deactivate(compactLayout);
    LayoutConstraint::activate(normalLayout);
}

}  // namespace palvexa
