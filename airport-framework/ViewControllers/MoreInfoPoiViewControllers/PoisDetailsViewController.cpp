#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/Route/PointToVisit.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailTViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using namespace platform::ui;

namespace {

RouteCalculator::Sources calculatorSources(const SearchServices& services) {
    RouteCalculator::Sources sources;
    const auto manager = services.dataManager;
    sources.openAirport = [manager] { return manager->crtAirport(); };
    sources.openAirportControls = [manager] { return manager->crtAirportControls(); };
    sources.userPosition = services.userPosition;
    return sources;
}

Font titleFont(bool scaled) {
    const auto& font = Fonts::sourceSansRegular18();
    return scaled ? FontMetrics(TextStyle::title3).scaledFont(font) : font;
}

}  // namespace

PoisDetailsViewController::PoisDetailsViewController(SearchServices services)
    : routeButton(std::make_shared<RouteButton>(Rect{}, false, Constants::Color::greenCoor,
                                                RouteButtonNeighbours{services.airport})),
      services_(std::move(services)) {
    routeCalculator = std::make_shared<RouteCalculator>(services_.openIcao(), calculatorSources(services_));
}

std::shared_ptr<PoisDetailsViewController> PoisDetailsViewController::make(SearchServices services,
                                                                           std::vector<std::shared_ptr<_Poi>> pois) {
    if (pois.empty()) return nullptr;
    auto screen = std::make_shared<PoisDetailsViewController>(std::move(services));
    screen->pois = std::move(pois);
    return screen;
}

SearchServices PoisDetailsViewController::openingDetails(SearchServices services) {
    services.makePoiDetails = [base = services](const std::vector<std::shared_ptr<_Poi>>& pois) {
        return std::static_pointer_cast<PoiDetailsScreen>(make(openingDetails(base), pois));
    };
    return services;
}

std::shared_ptr<ViewController> PoisDetailsViewController::viewController() { return shared_from_this(); }

void PoisDetailsViewController::setPageIndicatorHidden(bool hidden) { pageIndicatorControl->setHidden(hidden); }

void PoisDetailsViewController::setGoToRouteAction(std::function<void()> action) {
    goToRouteAction = [action = std::move(action)](RouteButton&) { action(); };
}

void PoisDetailsViewController::loadView() {
    auto root = std::make_shared<View>();
    root->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    auto footer = std::make_shared<View>();
    footer->setBackgroundColor(Color::white());
    for (const auto& view : {std::shared_ptr<View>(routeButton), std::shared_ptr<View>(pageIndicatorControl)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        footer->addSubview(view);
    }
    for (const auto& view : {headerView, containerPoiDetail, footer}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    const auto airport = services_.dataManager->crtAirport();
    const bool routable = airport && airport->hasGraph();
    const std::map<std::string, double> metrics{{"rtHeigt", routable ? 60 : 0}, {"rtSpace", routable ? 16 : 0}};
    const std::map<std::string, std::shared_ptr<View>> views{
        {"routeButton", routeButton}, {"pageIndicatorControl", pageIndicatorControl},
        {"headerView", headerView},   {"containerPoiDetail", containerPoiDetail},
        {"footerView", footer},       {"closeButton", closeButton_},
        {"titleLabel", titleLabel}};
    const auto add = [&](Constraints& into, const char* format) {
        const auto made = LayoutConstraint::constraints(format, 0, metrics, views);
        into.insert(into.end(), made.begin(), made.end());
    };
    add(normalLayout, "|-16-[routeButton]-16-|");
    add(normalLayout, "|-0-[pageIndicatorControl]-0-|");
    add(normalLayout, "V:|-16-[routeButton(rtHeigt)]-rtSpace-[pageIndicatorControl(48)]");
    add(compactLayout, "|-16-[routeButton]-40-[pageIndicatorControl(==routeButton)]-0-|");
    add(compactLayout, "V:|-2-[routeButton(48)]-2-|");
    add(compactLayout, "V:|-2-[pageIndicatorControl(48)]");

    containerPoiDetail->setBackgroundColor(Color::white());
    headerView->setBackgroundColor(Constants::Color::blackCoorBlue);
    headerView->setClipsToBounds(true);

    Constraints fixed;
    for (const char* format : {"|-0-[headerView]-0-|", "|-0-[containerPoiDetail]-0-|", "|-0-[footerView]-0-|",
                               "V:[containerPoiDetail]-0-[footerView]-0-|"}) {
        add(fixed, format);
    }
    fixed.push_back(headerView->topAnchor().constraintEqualTo(root->topAnchor()));
    footerHeightValue = kFooterHeight;
    footerHeightLayout =
        footer->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor(), kFooterHeight);
    fixed.push_back(footerHeightLayout);
    LayoutConstraint::activate(fixed);
    closeHeaderLayout = headerView->bottomAnchor().constraintEqualTo(root->topAnchor());
    closeHeaderLayout->setActive(true);
    openHeaderLayout = headerView->bottomAnchor().constraintEqualTo(containerPoiDetail->topAnchor());
    normalLayout.push_back(
        containerPoiDetail->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor(), 70));
    compactLayout.push_back(
        containerPoiDetail->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor(), 40));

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
    Constraints header;
    add(header, "[closeButton(42)]-5-|");
    add(header, "|-48-[titleLabel]-48-|");
    header.push_back(closeButton_->heightAnchor().constraintEqualTo(closeButton_->widthAnchor(), 1, 0));
    header.push_back(titleLabel->centerYAnchor().constraintEqualTo(closeButton_->centerYAnchor()));
    LayoutConstraint::activate(header);
    add(normalLayout, "V:[closeButton]-9-|");
    add(compactLayout, "V:[closeButton]-0-|");
    setView(root);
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
    if (goToRouteAction) {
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
    auto parameters = screenAnalytics("poi:detalles", services_);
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
    auto* box = presenterVC.get();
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
        self->dismiss(true, [action = self->goToRouteAction, pressed] {
            if (action) action(*pressed);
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
    auto made = std::make_shared<PoiDetailTViewController>(services_.dataManager);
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
    const auto position = services_.userPosition ? services_.userPosition() : std::nullopt;
    if (!position || !position->isIndoor) return;
    routeCalculator->routeFrom(
        position, {pointToVisit(poi)}, services_.routeOption ? services_.routeOption->routeOption() : PMROption{},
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
