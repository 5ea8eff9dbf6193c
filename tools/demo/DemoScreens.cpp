/*
 * Builds the screens that the map screen asks its neighbours for. A route preview is given its
 * route, points and map up front, but its navigation screen is made only when the preview calls
 * back with the chosen route.
 */
#include "DemoScreens.h"

#include "DemoPoiCard.h"
#include "SharedPreRouteMap.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"

DemoScreens::DemoScreens(std::string icao, std::filesystem::path wavFile,
                         std::function<void(const GuidanceEvent&)> report)
    : icao_(std::move(icao)), wavFile_(std::move(wavFile)), report_(std::move(report)) {}

std::shared_ptr<palvexa::MapPoiCard> DemoScreens::makePoiCard(platform::ui::ViewController& screen,
                                                              std::function<void()> close, RouteAction goToRoute) {
    return DemoPoiCard::make(screen, std::move(close), std::move(goToRoute));
}

std::shared_ptr<platform::ui::ViewController> DemoScreens::makeSearchScreen() {
    return std::make_shared<palvexa::MainSearchViewController>();
}

std::shared_ptr<platform::ui::ViewController> DemoScreens::makeRoutePreview(
    std::optional<palvexa::Route> route, std::vector<std::shared_ptr<const palvexa::PointToVisit>> listOfPois) {
    auto preview = std::make_shared<palvexa::PreRouteViewController>();
    preview->route = std::move(route);
    preview->listOfpois = std::move(listOfPois);
    preview->map = std::make_shared<SharedPreRouteMap>();
    // The callback holds a plain this, so this object must outlive every preview that can still
    // call it.
    preview->makeNavigationScreen = [this](const palvexa::Route& chosen) {
        auto screen = GuidanceScreen::make(chosen, icao_, wavFile_, report_);
        // Kept weakly: the caller owns the screen, and guidance() turns null once it is released.
        guidance_ = screen;
        return screen;
    };
    return preview;
}

void DemoScreens::presentShareLocation(platform::ui::ViewController&, const palvexa::InLocation&) {}

void DemoScreens::openCustomLocation(platform::ui::ViewController&, std::shared_ptr<palvexa::CustomLocation>) {}

// Null tells the caller that there are no transition screens to use.
std::shared_ptr<palvexa::TransitionScreens> DemoScreens::transitionScreens(platform::ui::ViewController&) {
    return nullptr;
}
