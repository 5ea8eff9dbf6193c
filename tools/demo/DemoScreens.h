#pragma once
// The screens the demo host connects to the map screen: the product's search screen, its selected-POI
// box as the POI card and its route preview over the shared map, whose start pushes the demo's
// navigation screen (GuidanceScreen.h). The sharing cards and the outdoor hand-over are not
// connected, so the map screen opens none and says so on the console.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "GuidanceScreen.h"
#include "ViewControllers/MapScreenNeighbours.h"

class DemoScreens : public palvexa::MapScreenNeighbours {
public:
    // Guidance on airport `icao` speaks into `wavFile` and tells `report` what it shows and says.
    DemoScreens(std::string icao, std::filesystem::path wavFile, std::function<void(const GuidanceEvent&)> report);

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

    // The last navigation screen made, while it lives.
    std::shared_ptr<GuidanceScreen> guidance() const { return guidance_.lock(); }

private:
    std::string icao_;
    std::filesystem::path wavFile_;
    std::function<void(const GuidanceEvent&)> report_;
    std::weak_ptr<GuidanceScreen> guidance_;
};
