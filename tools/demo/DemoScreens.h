#pragma once
// The screens the demo host connects to the map screen: the product's search screen. The cards and
// the route preview are not connected, so the map screen opens none and says so on the console.
#include <memory>

#include "ViewControllers/MapScreenNeighbours.h"

class DemoScreens : public palvexa::MapScreenNeighbours {
public:
    std::shared_ptr<palvexa::MapPoiCard> makePoiCard(platform::ui::ViewController& screen, std::function<void()> close,
                                                     RouteAction goToRoute) override;
    std::shared_ptr<platform::ui::ViewController> makeSearchScreen() override;
    std::shared_ptr<platform::ui::ViewController> makeRoutePreview(
        std::optional<palvexa::Route> route,
        std::vector<std::shared_ptr<const palvexa::PointToVisit>> listOfPois) override;
    void presentShareLocation(platform::ui::ViewController& screen, const palvexa::InLocation& location) override;
    void openCustomLocation(platform::ui::ViewController& screen,
                            std::shared_ptr<palvexa::CustomLocation> location) override;
    std::shared_ptr<palvexa::TransitionScreens> transitionScreens(platform::ui::ViewController& screen) override;
};
