/*
 * Puts a preview on a navigation stack and lets its Start button build the guidance screen from
 * neighbours the test controls. `connect` stores those neighbours, and the screen maker reads them
 * only when Start is tapped, so it has to be called before that; otherwise the process's own are
 * used. `openPreview` and `startGuidance` then follow the user's path, with `settle` running
 * virtual time and layout after each. Two positions are involved, the preview's and the engine's,
 * and `guideFromUser` keeps them equal.
 */
#include "NavigationScreenFixture.h"

#include "ProcessScreens.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/testing/ShownViews.h"

namespace palvexa::testing {

NavigationScreenTest::NavigationScreenTest() {
    platform::setPreferredLanguages({"en"});
    _IndoorAnalytics::registerSink(analytics);
    window->setRootViewController(navigation);
}

// The screens the preview's Start opens, over the test's neighbours once connected.
class NavigationScreenTest::NavigationScreens final : public NavigationScreenMaker {
public:
    explicit NavigationScreens(NavigationScreenTest& test) : test_(test) {}
    std::shared_ptr<platform::ui::ViewController> makeNavigationScreen(
        const Route& route, const RouteCalculator::Sources& sources,
        std::weak_ptr<GuidedRouteReceiver> opener) override {
        const auto open = sources.openAirport ? sources.openAirport() : nullptr;
        auto calculator = std::make_shared<RouteCalculator>(open ? open->icao().value_or("") : "", sources);
        // Copied, not moved, so the connected neighbours remain for a later screen.
        auto neighbours = test_.routeNeighbours ? *test_.routeNeighbours : processRouteScreenNeighbours();
        // The module's sources as they are when the screen is made, over the airport open then.
        if (test_.engineFromModule) neighbours.engineSources = TurnByTurn::dataManagerSources();
        return std::make_shared<RouteViewController>(std::move(neighbours), route, std::move(calculator),
                                                     std::move(opener));
    }

private:
    NavigationScreenTest& test_;
};

// Runs while the fixture's members are still being initialised: `previewMap` is copied at once and
// must be declared before `preview`, while the airport is read through `this` at each call.
std::shared_ptr<PreRouteViewController> NavigationScreenTest::makePreview() {
    auto neighbours = processPreRouteNeighbours();
    neighbours.map = previewMap;
    neighbours.calculatorSources.openAirport = [this] { return airport; };
    neighbours.calculatorSources.openAirportControls = [] { return std::nullopt; };
    neighbours.navigationScreens = std::make_shared<NavigationScreens>(*this);
    return std::make_shared<PreRouteViewController>(std::move(neighbours));
}

// The sink and the standard defaults belong to the process, so anything left here would reach the
// next test.
NavigationScreenTest::~NavigationScreenTest() {
    _IndoorAnalytics::registerSink(nullptr);
    auto& defaults = platform::UserDefaults::standard();
    defaults.remove(PMROption::kVoiceDefaultsKey);
    defaults.remove(PMROption::kDefaultsKey);
    defaults.remove(SurveyLaunchAnalysis::kRecordKey);
}

void NavigationScreenTest::connect(std::shared_ptr<NavigationMap> navigationMap,
                                   std::shared_ptr<LocationService> engineLocation, EngineSources engineSources) {
    RouteScreenNeighbours neighbours;
    neighbours.map = std::move(navigationMap);
    neighbours.location = std::move(engineLocation);
    TurnByTurn::Sources sources;
    sources.airportControls = [] { return std::nullopt; };
    sources.airportIcao = [] { return std::string("TEST"); };
    // Reads the preview's sources when the engine asks for a calculator, so its recalculations use
    // the same airport as the preview's route.
    sources.makeCalculator = [this](const std::string& icao) {
        return std::make_unique<RouteCalculator>(icao, preview->neighbours().calculatorSources);
    };
    neighbours.engineSources = sources;
    // The fixture's sources are stored in either case; with `module` the flag makes the screen
    // maker replace them when it builds the screen.
    engineFromModule = engineSources == EngineSources::module;
    neighbours.voice = voice;
    neighbours.survey = RouteSurvey::standard(processSharedMap()->existing());
    neighbours.poiContext = view;
    routeNeighbours = std::move(neighbours);
}

void NavigationScreenTest::openPreview(const Route& route, const InLocation& user) {
    // Moves the preview's position only. The parameter hides the member `user`, the engine's
    // position, which the caller sets when guidance needs it.
    location->position = user;
    preview->route = route;
    preview->listOfpois = route.pois;
    navigation->pushViewController(preview, false);
    settle();
}

std::shared_ptr<RouteViewController> NavigationScreenTest::startGuidance() {
    // In English: the fixture's preview made its texts before a test changes the language.
    if (!platform::ui::ShownViews::tapText(*window, "Start")) return nullptr;
    settle();
    const auto& stack = navigation->viewControllers();
    // Null when the screen on top is not the guidance screen, so callers assert the result.
    return std::dynamic_pointer_cast<RouteViewController>(stack.back());
}

std::shared_ptr<RouteViewController> NavigationScreenTest::guideFromUser(const std::vector<size_t>& places) {
    PointsToVisit stops;
    for (auto index : places) stops.push_back(storedPlace(index));
    const auto route = routeFrom(indoorAt(0), stops);
    // Throws because a gtest `ASSERT` cannot be used in a function that returns a value.
    if (!route) throw std::runtime_error("no route");
    user->position = indoorAt(0);
    openPreview(*route, indoorAt(0));
    return startGuidance();
}

RouteViewController* NavigationScreenTest::shownScreen() const {
    return dynamic_cast<RouteViewController*>(navigation->topViewController());
}

void NavigationScreenTest::settle(double seconds) {
    executor.advanceBy(seconds);
    window->layoutIfNeeded();
}

std::vector<platform::SpokenUtterance> NavigationScreenTest::spoken() const {
    // The synthesizer is made at the screen's first utterance, so before that the log is empty.
    return voice->made ? voice->made->log() : std::vector<platform::SpokenUtterance>{};
}

}  // namespace palvexa::testing
