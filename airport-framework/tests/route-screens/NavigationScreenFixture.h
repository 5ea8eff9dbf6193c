#pragma once
// The navigation screen's test bed on the route screens' one: the screen's neighbours connected (the
// engine's location service and sources over the sample airport, a synthesizer the test keeps, the
// survey's launch policy), a map screen at the bottom of a navigation stack and the preview above it,
// analytics recorded. The map is the test's choice.
#include <memory>
#include <string>
#include <vector>

#include "Analytics/_IndoorAnalytics.h"
#include "RouteScreensFixture.h"
#include "StandingUser.h"
#include "ProcessScreens.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/Route/RouteViewController.h"
#include "platform/ui/NavigationController.h"

namespace palvexa::testing {

// The preview's map: only records what is drawn.
struct RecordingPreviewMap : PreRouteMap {
    std::vector<Route> drawn;
    void catchMap(platform::ui::View&, platform::ui::View&) override {}
    void leaveMap() override {}
    void startPreRoute(const Route& route) override { drawn.push_back(route); }
    void clearPreRoute() override {}
    void setTwoButtonsHidden(bool) override {}
    void setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate>) override {}
};

// The engine's drawing: counts each restart's clearing.
struct CountingDrawing : DrawingNavigation {
    int clearings = 0;
    void deleteRoutesAfterRecalculate() override { ++clearings; }
    void drawRoute(std::shared_ptr<const Route>, const PointInRoute&) override {}
    void positionInRoute(const InLocation&, bool) override {}
};

// The shared map as the screen uses it: every call recorded.
struct RecordingNavigationMap : NavigationMap {
    std::vector<std::string> calls;
    std::shared_ptr<CountingDrawing> drawn = std::make_shared<CountingDrawing>();
    std::weak_ptr<TurnByTurn> engine;
    void catchMap(platform::ui::ViewController&, platform::ui::View&, platform::ui::View&) override {
        calls.push_back("catch");
    }
    void setTurnByTurn(std::weak_ptr<TurnByTurn> e) override {
        calls.push_back(e.expired() ? "release" : "engine");
        engine = std::move(e);
    }
    bool hasTurnByTurn() const override { return !engine.expired(); }
    void setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate>) override { calls.push_back("clicks"); }
    void showPoiName(const std::string& name, double, double) override { calls.push_back("name " + name); }
    void removePoiName() override { calls.push_back("no name"); }
    std::weak_ptr<DrawingNavigation> drawing() override { return drawn; }
    void endGuidance() override { calls.push_back("end"); }
};

// The screen's voice: a new synthesizer at each screen's first utterance, the last one kept, writing
// into `soundFile` when there is one.
struct KeptVoice : SynthesizerMaker {
    std::shared_ptr<platform::SpeechSynthesizer> makeSynthesizer() override {
        made = std::make_shared<platform::SpeechSynthesizer>();
        if (soundFile) made->writeTo(*soundFile);
        return made;
    }
    std::shared_ptr<platform::SpeechSynthesizer> made;
    std::optional<std::filesystem::path> soundFile;
};

class NavigationScreenTest : public RouteScreensTest {
protected:
    NavigationScreenTest();
    ~NavigationScreenTest() override;

    // Where the engine reads the airport: the fixture's sample airport, or the module's own sources (the
    // process's data manager, which the test then holds the airport open in).
    enum class EngineSources { fixture, module };
    // The neighbours the preview's Start hands the screen, with this map and location service.
    void connect(std::shared_ptr<NavigationMap> navigationMap, std::shared_ptr<LocationService> engineLocation,
                 EngineSources engineSources = EngineSources::fixture);
    // The preview over `route` from the map screen, the user standing at `user`; Start pushes the screen.
    void openPreview(const Route& route, const InLocation& user);
    std::shared_ptr<RouteViewController> startGuidance();
    // The preview from the user at the first sample place to these, then Start.
    std::shared_ptr<RouteViewController> guideFromUser(const std::vector<size_t>& places);
    RouteViewController* shownScreen() const;
    void settle(double seconds = 2.0);
    // The preview over the recording map and the fixture airport, with the process's other neighbours; its
    // Start opens the screen over `routeNeighbours` (the process's own before connect()).
    std::shared_ptr<PreRouteViewController> makePreview();
    class NavigationScreens;
    // The synthesizer the screen made, once it has spoken.
    std::vector<platform::SpokenUtterance> spoken() const;

    std::shared_ptr<RecordedEvents> analytics = std::make_shared<RecordedEvents>();
    std::shared_ptr<platform::ui::ViewController> mapScreen = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(mapScreen);
    std::shared_ptr<RecordingPreviewMap> previewMap = std::make_shared<RecordingPreviewMap>();
    std::optional<RouteScreenNeighbours> routeNeighbours;
    bool engineFromModule = false;
    std::shared_ptr<PreRouteViewController> preview = makePreview();
    std::shared_ptr<KeptVoice> voice = std::make_shared<KeptVoice>();
    // A map and an engine location service for tests that do not walk.
    std::shared_ptr<RecordingNavigationMap> map = std::make_shared<RecordingNavigationMap>();
    std::shared_ptr<StandingUser> user = std::make_shared<StandingUser>();
};

}  // namespace palvexa::testing
