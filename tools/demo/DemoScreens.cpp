#include "DemoScreens.h"

#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"

std::shared_ptr<palvexa::MapPoiCard> DemoScreens::makePoiCard(platform::ui::ViewController&, std::function<void()>,
                                                              RouteAction) {
    return nullptr;
}

std::shared_ptr<platform::ui::ViewController> DemoScreens::makeSearchScreen() {
    return std::make_shared<palvexa::MainSearchViewController>();
}

std::shared_ptr<platform::ui::ViewController> DemoScreens::makeRoutePreview(
    std::optional<palvexa::Route>, std::vector<std::shared_ptr<const palvexa::PointToVisit>>) {
    return nullptr;
}

void DemoScreens::presentShareLocation(platform::ui::ViewController&, const palvexa::InLocation&) {}

void DemoScreens::openCustomLocation(platform::ui::ViewController&, std::shared_ptr<palvexa::CustomLocation>) {}

std::shared_ptr<palvexa::TransitionScreens> DemoScreens::transitionScreens(platform::ui::ViewController&) {
    return nullptr;
}
