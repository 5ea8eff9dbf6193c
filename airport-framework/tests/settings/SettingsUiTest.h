#pragma once
// What the settings screens' tests share: virtual time on a phone screen with a fresh app folder,
// a map stand-in naming the open airport and the floor it shows, the analytics events sent, and
// pictures of the window in pictures/settings/.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RecordingAnalytics.h"
#include "Analytics/_IndoorAnalytics.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "ViewControllers/Shared/SettingsMap.h"
#include "platform/store/PersistentContainer.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa::testing {

class MapStandIn : public SettingsMap {
public:
    std::shared_ptr<_Airport> openAirport() const override { return airport; }
    std::optional<std::int64_t> shownBuilding() const override { return building; }
    std::optional<std::int64_t> shownFloor() const override { return floor; }

    std::shared_ptr<_Airport> airport;
    std::optional<std::int64_t> building;
    std::optional<std::int64_t> floor;
};

// The option stored in the user defaults, as the process reads it.
class StoredRouteOption : public RouteOptionSource {
public:
    PMROption routeOption() const override { return PMROption::current(); }
};

class SettingsUiTest : public platform::ui::UiTest {
protected:
    SettingsUiTest();
    ~SettingsUiTest() override;

    // The window drawn into pictures/settings/<name>.png.
    void picture(const std::string& name);
    // The window drawn twice, a fifth of a second of the clock apart (<name>-0.png, <name>-1.png): the pixels
    // that changed inside the view's frame, none when either drawing shows nothing there.
    int changedWhileTurning(const platform::ui::View& view, const std::string& name);
    // An airport of the fixture airports (QXYZ, QABC), stored in a container of the test's folder.
    std::shared_ptr<_Airport> fixtureAirport(const std::string& icao);

    // Runs what is due within the next `seconds` of virtual time (animations, presentations).
    void pass(double seconds = 1) { executor.advanceBy(seconds); }

    platform::testing::ScratchFolder folder;
    std::unique_ptr<platform::PersistentContainer> container;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<MapStandIn> map = std::make_shared<MapStandIn>();
    std::shared_ptr<StoredRouteOption> routeOption = std::make_shared<StoredRouteOption>();
    // The screen the settings screens are presented over, as the map would be.
    std::shared_ptr<platform::ui::ViewController> host = std::make_shared<platform::ui::ViewController>();
};

}  // namespace palvexa::testing
