#pragma once
// The route preview over the stored sample airport of a data manager, with its navigation graph,
// as the map's card opens it: the real search screen and box, a fed user position, recorded
// analytics and pictures into pictures/route-screens/. Virtual time.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/_IndoorAnalytics.h"
#include "ModuleSandbox.h"
#include "RouteScreensFixture.h"
#include "StandingUser.h"
#include "StoredSampleAirport.h"
#include "ViewControllers/Map/ProtocolsAndAux/VectorObjectClickListener.h"
#include "ProcessScreens.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"
#include "WrittenSampleAirport.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa::testing {

// The shared map as the preview uses it, recording its calls.
struct PreviewMap : PreRouteMap {
    std::vector<std::string> calls;
    void catchMap(platform::ui::View&, platform::ui::View&) override { calls.push_back("catch"); }
    void leaveMap() override { calls.push_back("leave"); }
    void startPreRoute(const Route&) override { calls.push_back("preRoute"); }
    void clearPreRoute() override { calls.push_back("clear"); }
    void setTwoButtonsHidden(bool) override {}
    void setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate) override { taps = std::move(delegate); }
    // A tap on a POI marker, as the map kit reports it to whoever holds the map.
    void tapMarker(std::int64_t id) const {
        if (const auto delegate = taps.lock()) delegate->poiClicked(id, nullptr, "map");
    }
    std::weak_ptr<VectorObjectClickDelegate> taps;
};

class PreviewOnStoredAirportTest : public platform::ui::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    platform::ManagedObjectContext& view();
    SearchServices searchServices();
    class StoredPointSelection;
    // A test's own neighbours for the preview, over the fixture's.
    virtual void wire(PreRouteNeighbours&) {}
    void settle();
    // As the map's card opens the preview: the destination alone.
    void openFromCard(const std::shared_ptr<_Poi>& destination);
    std::vector<std::string> rows();
    std::vector<std::int64_t> listIds();
    std::string name(size_t index);
    void picture(const std::string& file);
    // The same for a picture whose shown texts are known not all to be drawn (see the caller): checked
    // only not to be blank.
    void pictureWithTextsMissing(const std::string& file);

    ClosedReadApi readApi;
    ModuleSandbox moduleSandbox;
    platform::testing::ScratchFolder scratch;  // the app's files, before the store is made
    StoredSampleAirport stored{writtenAirport()};
    std::shared_ptr<FedLocationService> location = std::make_shared<FedLocationService>();
    std::shared_ptr<RecordedEvents> analytics = std::make_shared<RecordedEvents>();
    std::shared_ptr<_Airport> airport;
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    std::shared_ptr<PreviewMap> map = std::make_shared<PreviewMap>();
    std::shared_ptr<PreRouteViewController> screen;
    std::vector<std::shared_ptr<_Poi>> places;  // three POIs of one terminal level, by id

private:
    std::vector<std::shared_ptr<_Poi>> threeNamedPoisOnATerminalLevel();
};

}  // namespace palvexa::testing
