#pragma once
// The route screens' test bed: the sample airport stored and open through the module, its routing
// graph in the airport folder, a phone window, routes from an independent calculator on the same
// data, and pictures into the build tree. Virtual time.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/_IndoorAnalytics.h"
#include "FixtureAirports.h"
#include "Model/InLocation.h"
#include "Model/Route/Route.h"
#include "Model/_Airport.h"
#include "ModuleSandbox.h"
#include "Module/ModuleNeighbours.h"
#include "SampleRoutePlaces.h"
#include "ViewControllers/PreRoute/NavigationScreenMaker.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/PictureProbes.h"

namespace palvexa::testing {

// The analytics events as sent, in order.
struct RecordedEvents : AnalyticsSink {
    std::vector<std::pair<std::string, platform::Value::Dictionary>> events;
    void logEvent(const std::string& name, const platform::Value::Dictionary& parameters) override {
        events.emplace_back(name, parameters);
    }
    int count(const std::string& name) const;
};

// The module's location service as far as the screens read it: the position the test feeds.
class FedLocationService : public ModuleLocationService {
public:
    void becomeLocationManagerDelegate() override {}
    void setRequestIfNeed(bool) override {}
    void startServices() override {}
    std::optional<platform::Value::Dictionary> userLastPos() const override { return std::nullopt; }
    void filterGeofencesByUserNotification() override {}
    std::optional<InLocation> userPosition() const override { return position; }

    std::optional<InLocation> position;
};

// The navigation screens the preview's Start asks for: each route recorded, a plain screen made.
struct RecordingNavigationScreens : NavigationScreenMaker {
    std::shared_ptr<platform::ui::ViewController> makeNavigationScreen(const Route& route,
                                                                       const RouteCalculator::Sources&,
                                                                       std::weak_ptr<GuidedRouteReceiver>) override {
        guided.push_back(route);
        return made = std::make_shared<platform::ui::ViewController>();
    }
    std::vector<Route> guided;
    std::shared_ptr<platform::ui::ViewController> made;  // the last
};

class RouteScreensTest : public ::testing::Test, public StoredAirportsStore {
protected:
    RouteScreensTest();
    ~RouteScreensTest() override;

    static const SampleRoutePlaces& sample();
    // The stored POI of a sample place, as the screens get it.
    std::shared_ptr<const PointToVisit> storedPlace(size_t index) const;
    InLocation indoorAt(size_t index) const;
    std::optional<Route> routeFrom(const InLocation& origin, const PointsToVisit& destinations) const;
    std::optional<Route> routeBetween(const PointsToVisit& places) const;
    // Draws the window into pictures/route-screens/<name>.png.
    platform::ui::PictureProbes picture(const std::string& name);
    // The same for a picture whose shown texts are known not all to be drawn (see the caller): checked
    // only not to be blank.
    void pictureWithTextsMissing(const std::string& name);

    ModuleSandbox moduleSandbox;
    std::shared_ptr<_Airport> airport;
    std::shared_ptr<FedLocationService> location = std::make_shared<FedLocationService>();
    std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
};

}  // namespace palvexa::testing
