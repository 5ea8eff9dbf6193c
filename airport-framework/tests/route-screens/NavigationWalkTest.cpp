// Guidance on the sample airport through the real module: the user starts at the preview, and the route
// walker's positions reach the navigation screen's engine through the shared map controller (and, on the
// legs between terminals, through the location service's outdoor mode), on virtual time. What the screen
// says is kept in the synthesizer's log and in sounds/navigation.wav; each state is pictured.
#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "NavigationScreenFixture.h"
#include "OutdoorModeFeed.h"
#include "Model/DataManager.h"
#include "Model/_Building.h"
#include "Position/MultisourceLocation.h"
#include "RouteWalker.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Route/RouteAnnouncer.h"
#include "ViewControllers/Route/LowercasedFirst.h"
#include "platform/map/NTEPSG3857.h"
#include "ViewControllers/Route/SharedNavigationMap.h"
#include "Model/_Poi.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"
#include "platform/store/FetchRequest.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/speech/WavFile.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa::testing {
namespace {

struct SharedMapScreens : LocationScreens {
    std::shared_ptr<LocationMapScreen> map;
    std::shared_ptr<LocationMapScreen> sharedMap() const override { return map; }
};

double now() { return platform::clock().secondsSinceBoot(); }

// A stretch ends where the user is this close to its last point, in map units.
constexpr double kFinishMapUnits = 15;

// What the screen showed at one second of the walk.
struct Seen {
    double time;
    std::string when, instruction;
    bool indicatorShown;
    double nextInstructionHeight;
};

// Every alert met on the way, acknowledged at once as the user would.
struct MetAlert {
    double time;
    std::string title, button;
    bool routeDrawn = false;  // the route lines on the map under the alert
};

class NavigationWalk : public NavigationScreenTest {
protected:
    NavigationWalk() {
        platform::DispatchQueue::main().sync([&] { mapController = MainMapVController::make({}); });
        auto screens = std::make_shared<SharedMapScreens>();
        screens->map = mapController;
        service = MultisourceLocation::make({nullptr, nullptr, screens, nullptr});
        connect(std::make_shared<SharedNavigationMap>(mapController), service);
        // A rating sent just now: no survey at the end of these walks.
        platform::UserDefaults::standard().setDictionary(
            SurveyLaunchAnalysis::kRecordKey, {{"lastLaunchData", platform::Value(executor.clock().secondsSince1970())},
                                               {"counter", platform::Value(std::int64_t{5})}});
    }
    ~NavigationWalk() override { mapController->setTurnByTurn({}); }

    size_t placeOn(std::int64_t building, std::int64_t level, int nth = 0) const {
        for (size_t i = 0; i < sample().places.size(); ++i) {
            const auto& place = sample().places[i];
            if (place->building() == building && place->level() == level && nth-- == 0) return i;
        }
        throw std::runtime_error("no such sample place");
    }

    std::shared_ptr<RouteViewController> start(const Route& route, const InLocation& user) {
        mapController->selectTerminal(*user.buildingID, *user.floorLevel);
        openPreview(route, user);
        auto screen = startGuidance();
        if (!screen) throw std::runtime_error("no navigation screen");
        return screen;
    }

    // While the outdoor mode is on, the location service takes over positions outside every building and
    // lets only kit fixes in the destination building through; otherwise the map receives them.
    void feed(const InLocation& location) {
        feedThroughOutdoorMode(*service, location,
                               [this](const InLocation& at) { mapController->userNewLocation(at); });
    }

    // Plays the positions a second apart and looks at the screen after each second.
    void walk(const std::vector<WalkedPosition>& positions) {
        RouteWalker::play(positions, 1, [this](const InLocation& location) { feed(location); });
        for (size_t second = 0; second < positions.size() + 3; ++second) {
            executor.advanceBy(1);
            window->layoutIfNeeded();
            auto* screen = shownScreen();
            if (!screen) continue;
            seen.push_back({now(), screen->whenInstLabel().text(), screen->instrLabel().text(),
                            !screen->outdoorIndicator().isHidden(), screen->nextInstLayout().constant()});
            if (auto* alert = dynamic_cast<CustomAlertViewController*>(navigation->presentedViewController())) {
                auto* button = dynamic_cast<CustomAlertAction*>(alert->stack().arrangedSubviews().back().get());
                ASSERT_NE(button, nullptr);
                alerts.push_back({now(), alert->titleText().text(), button->currentTitle().value_or(""),
                                  mapController->routeLayer() != nullptr});
                if (alerts.size() <= pictured.size()) picture(pictured[alerts.size() - 1]);
                ASSERT_TRUE(platform::ui::SimulatedUser::tap(*button));
            }
        }
        settle();
    }

    // The sample's places have no names of their own.
    void name(size_t place, const std::string& text) {
        auto request = _Poi::fetchRequest();
        request.predicate = platform::KeyPath("idPoi") == sample().places.at(place)->idPoi();
        const auto found = view->fetch(request);
        ASSERT_TRUE(found && !found->empty());
        found->front()->pat_nombre = text;
        ASSERT_TRUE(view->save());
    }

    // The lift in Terminal 2, past the corridor from the bus stop: from Terminal 1 the way takes the bus.
    std::shared_ptr<const PointToVisit> liftInSecondTerminal() const {
        auto upstairs = std::make_shared<PlainPointToVisit>(*sample().places[placeOn(2, 201)]);
        const auto graph = nlohmann::json::parse(sample().graph);
        for (const auto& feature : graph["features"])
            if (feature["properties"]["type"] == "elevator" && feature["properties"].value("building_id", "") == "2") {
                upstairs->lonValue = feature["geometry"]["coordinates"][0][0].get<double>();
                upstairs->latValue = feature["geometry"]["coordinates"][0][1].get<double>();
            }
        return upstairs;
    }

    static int firstStepOf(const Route& route, int special) {
        for (const auto& step : route.stretchs[0].steps)
            if (step.specialStep.contains(special)) return step.index;
        return -1;
    }

    std::shared_ptr<MainMapVController> mapController;
    std::shared_ptr<MultisourceLocation> service;
    std::vector<Seen> seen;
    std::vector<MetAlert> alerts;
    std::vector<std::string> pictured;
};

// "in 57 metres, turn right" gives 57; any other text none.
std::optional<int> announcedMetres(const std::string& text) {
    if (!text.starts_with("in ")) return std::nullopt;
    return std::stoi(text.substr(3));
}

// The instruction an utterance says, with its first letter small as it goes on a sentence.
std::string announcedInstruction(const std::string& text) {
    const auto comma = text.find(", ");
    return lowercasedFirst(announcedMetres(text) && comma != std::string::npos ? text.substr(comma + 2) : text);
}

TEST_F(NavigationWalk, StartAndGuidanceThroughAStopToAGate) {
    voice->soundFile = platform::testing::soundsFolder() / "navigation.wav";
    const auto origin = placeOn(1, 101), stop = placeOn(1, 102), gate = placeOn(1, 103);
    name(stop, "Farmacia Salidas");
    const auto route = *routeFrom(indoorAt(origin), {storedPlace(stop), storedPlace(gate)});
    ASSERT_EQ(route.stretchs.size(), 2u);
    const auto screen = start(route, indoorAt(origin));
    EXPECT_EQ(analytics->count("palvexa_route_started"), 1);
    picture("navigation-walk-start");

    pictured = {"navigation-stretch-alert", "navigation-finish-alert"};
    const double walkStart = now();
    walk(RouteWalker::walk(route));

    // The stop's alert, resumed with "Continue route", then the finish alert, whose "OK" leaves.
    const auto stopName = storedPlace(stop)->pat_nombre().value_or("");
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].title, stopName);
    EXPECT_EQ(alerts[0].button, "Continue route");
    EXPECT_EQ(alerts[1].title, "Finish");
    EXPECT_EQ(alerts[1].button, "OK");
    EXPECT_EQ(navigation->topViewController(), preview.get());
    ASSERT_TRUE(preview->route);
    EXPECT_EQ(*preview->route, *screen->turnByTurn()->progress().route);
    EXPECT_EQ(previewMap->drawn.back(), *preview->route) << "the preview shows the route handed back";
    EXPECT_FALSE(mapController->hasTurnByTurn());
    // The header lists the three points: the stop and the gate in rows of their own inside the table.
    const auto back = picture("navigation-back-to-preview");
    auto& points = preview->headerView().pointsTableView();
    EXPECT_EQ(points.bounds().size.height, 3 * 44 + 1);
    const std::pair<int, std::string> rows[] = {{1, stopName}, {2, storedPlace(gate)->pat_nombre().value_or("")}};
    for (const auto& [row, text] : rows) {
        auto* cell = points.cellForRow({0, row});
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->textLabel().text(), text);
        EXPECT_TRUE(back.showsDarkText(cell->textLabel().convert(cell->textLabel().bounds(), window.get()), 100))
            << text;
    }

    // The header counted down to "Now".
    EXPECT_TRUE(std::ranges::any_of(seen, [](const Seen& s) { return s.when == "Now"; }));
    EXPECT_TRUE(std::ranges::any_of(seen, [](const Seen& s) { return s.when.starts_with("in "); }));

    const auto log = spoken();
    ASSERT_GE(log.size(), 4u);
    // Nothing starts while something is said; only a notice cuts in, stopping what was said.
    for (size_t i = 1; i < log.size(); ++i) {
        ASSERT_TRUE(log[i - 1].endTime);
        if (log[i - 1].outcome == platform::UtteranceOutcome::stopped) {
            EXPECT_TRUE(log[i].text.starts_with("You ")) << log[i].text;
        } else {
            EXPECT_GE(log[i].startTime, *log[i - 1].endTime - 1e-9) << log[i].text;
        }
        EXPECT_GE(log[i].startTime, log[i - 1].startTime);
    }
    // The notices, at the times their alerts came.
    std::vector<std::pair<std::string, double>> notices;
    for (const auto& utterance : log)
        if (utterance.text.starts_with("You ")) notices.emplace_back(utterance.text, utterance.startTime);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].first, "You have reach " + stopName);
    EXPECT_EQ(notices[1].first, "You will reach your destination");
    EXPECT_NEAR(notices[0].second, alerts[0].time, 1);
    EXPECT_NEAR(notices[1].second, alerts[1].time, 1);

    // Early announcements above 50 m (15 m once a destination step was shown), final ones within 14 m,
    // each at most once per instruction.
    double destinationShown = std::numeric_limits<double>::infinity();
    for (const auto& s : seen)
        if (s.instruction == route.relativeDestinationPos(0).first ||
            s.instruction == route.relativeDestinationPos(1).first)
            destinationShown = std::min(destinationShown, s.time);
    std::map<std::string, int> steps, early, final;
    for (const auto& stretch : route.stretchs)
        for (const auto& step : stretch.steps) ++steps[lowercasedFirst(step.instruction.actionText())];
    for (const auto& utterance : log) {
        EXPECT_GT(utterance.startTime, walkStart);
        if (utterance.text.starts_with("You ")) continue;
        const auto metres = announcedMetres(utterance.text);
        const auto instruction = announcedInstruction(utterance.text);
        if (metres && *metres > 14) {
            const int threshold = utterance.startTime < destinationShown ? 50 : 15;
            EXPECT_GT(*metres, threshold) << utterance.text;
            ++early[instruction];
        } else {
            ++final[instruction];
        }
    }
    EXPECT_FALSE(early.empty());
    EXPECT_FALSE(final.empty());
    for (const auto& [instruction, count] : early) EXPECT_LE(count, steps[instruction]) << instruction;
    for (const auto& [instruction, count] : final) EXPECT_LE(count, steps[instruction]) << instruction;

    // The file holds the speech: as long as the log, and loud where something was said.
    const auto wav = platform::readWav(*voice->soundFile);
    ASSERT_TRUE(wav);
    const double seconds = static_cast<double>(wav->samples.size()) / wav->sampleRate;
    EXPECT_NEAR(seconds, *log.back().endTime - log.front().startTime, 1);
    double energy = 0;
    for (const auto sample : wav->samples) energy += static_cast<double>(sample) * sample;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(wav->samples.size())), 300) << "speech, not silence";
}

// From the ground floor to a gate two floors up: the ride passes the middle floor, where no step of the
// route lies, long enough for the engine to recalculate from there. What is shown and said keeps the
// route's order, every instruction shown is said once, the destination is never announced off its
// floor, the finish comes at the third position within 15 map units of the end, and the route lines and
// the map's turn go with it.
TEST_F(NavigationWalk, ARideThroughAnotherFloorKeepsTheGuidanceInRouteOrderUpToTheFinish) {
    const auto origin = placeOn(1, 101), gate = placeOn(1, 103);
    const auto route = *routeFrom(indoorAt(origin), {storedPlace(gate)});
    const auto screen = start(route, indoorAt(origin));
    auto positions = RouteWalker::walk(route);
    const auto upstairs = std::ranges::find_if(
        positions, [](const WalkedPosition& p) { return p.location.floorLevel == std::int64_t{103}; });
    ASSERT_NE(upstairs, positions.end());
    WalkedPosition riding = *upstairs;
    riding.location.floorLevel = 102;
    const auto firstUpstairs = static_cast<size_t>(upstairs - positions.begin()) + 8;
    positions.insert(upstairs, 8, riding);
    // The traveller stands at the gate a while.
    for (int i = 0; i < 5; ++i) positions.push_back(positions.back());

    const double walkStart = now();
    walk(positions);
    const auto positionTime = [&](size_t index) { return walkStart + static_cast<double>(index + 1); };

    // The finish: the third position on the gate's floor within 15 map units of the route's end.
    const auto& end = route.stretchs.back().steps.back().geometry.points.back();
    std::optional<size_t> third;
    int hits = 0;
    for (size_t i = firstUpstairs; i < positions.size() && !third; ++i) {
        const auto at = platform::NTEPSG3857().fromWgs84({positions[i].location.lon, positions[i].location.lat});
        if (std::hypot(at.getX() - end.getX(), at.getY() - end.getY()) < kFinishMapUnits && ++hits == 3) third = i;
    }
    ASSERT_TRUE(third);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "Finish");
    EXPECT_NEAR(alerts[0].time, positionTime(*third), 1.0) << "the finish at the arrival rule";
    EXPECT_FALSE(alerts[0].routeDrawn) << "the route lines go with the finish";
    EXPECT_FALSE(mapController->routeLayer());
    EXPECT_EQ(mapController->mapView()->getRotation(), 0) << "north up again";

    // Shown in route order: the instructions in the order the header first showed them never go back.
    const auto destination = route.relativeDestinationPos(0).first;
    std::vector<std::string> order;
    for (const auto& stretch : route.stretchs)
        for (const auto& step : stretch.stepsToShow())
            order.push_back(std::holds_alternative<StepInstruction::FinishAction>(step.instruction.action)
                                ? destination
                                : step.instruction.actionText());
    const auto rank = [&](const std::string& text) {
        for (size_t i = 0; i < order.size(); ++i)
            if (text.starts_with(order[i])) return i;
        return order.size();
    };
    size_t highest = 0;
    std::vector<std::string> shown;
    for (const auto& s : seen) {
        if (s.instruction.empty() || (!shown.empty() && shown.back() == s.instruction)) continue;
        ASSERT_LT(rank(s.instruction), order.size()) << s.instruction;
        EXPECT_GE(rank(s.instruction), highest) << "shown after a later instruction: " << s.instruction;
        highest = std::max(highest, rank(s.instruction));
        shown.push_back(s.instruction);
    }
    EXPECT_EQ(shown.back(), destination);

    // Each instruction shown is said once; at the destination the step's own text is said (the header shows
    // its side instead), and never before the gate's floor.
    const auto log = spoken();
    const auto finishText = route.stretchs.back().steps.back().instruction.actionText();
    ASSERT_FALSE(log.empty());
    const auto saidOnce = [&](const std::string& text) {  // the finish alert's own words, said last, apart
        return std::count_if(log.begin(), log.end() - 1, [&](const platform::SpokenUtterance& u) {
            return announcedInstruction(u.text) == lowercasedFirst(text);
        });
    };
    for (const auto& text : shown) EXPECT_EQ(saidOnce(text == destination ? finishText : text), 1) << text;
    for (const auto& utterance : log) {
        if (announcedInstruction(utterance.text) != lowercasedFirst(finishText) || !announcedMetres(utterance.text))
            continue;
        EXPECT_GE(utterance.startTime, positionTime(firstUpstairs) - 1e-9) << "announced off the gate's floor";
    }
    EXPECT_EQ(log.back().text, "You will reach your destination");
}

TEST_F(NavigationWalk, ABusRideShowsEnRouteAndSaysNothing) {
    const auto origin = placeOn(1, 101);
    const auto route = *routeFrom(indoorAt(origin), {liftInSecondTerminal()});
    const int bus = firstStepOf(route, SpecialStep::bus);
    ASSERT_GE(bus, 0);
    start(route, indoorAt(origin));
    pictured = {"navigation-bus-finish"};
    walk(RouteWalker::walk(route, {.speed = 2}));

    std::vector<double> enRoute;
    for (const auto& s : seen)
        if (s.when == "En route") enRoute.push_back(s.time);
    ASSERT_GT(enRoute.size(), 10u);
    for (const auto& utterance : spoken()) {
        EXPECT_FALSE(utterance.startTime > enRoute.front() && utterance.startTime <= enRoute.back())
            << "said during the ride: " << utterance.text;
    }
}

TEST_F(NavigationWalk, ATrainLegShowsTheOutdoorIndicatorInsteadOfTheNextInstruction) {
    const auto origin = placeOn(2, 201), carPark = placeOn(3, 301);
    const auto route = *routeFrom(indoorAt(origin), {storedPlace(carPark)});
    ASSERT_GE(firstStepOf(route, SpecialStep::train), 0);
    const auto screen = start(route, indoorAt(origin));
    const auto positions = RouteWalker::walk(route, {.speed = 2});
    RouteWalker::play(positions, 1, [this](const InLocation& location) { feed(location); });
    for (size_t second = 0; second < positions.size() && !screen->outdoorMode(); ++second) executor.advanceBy(1);
    ASSERT_TRUE(screen->outdoorMode());
    settle(3);
    EXPECT_FALSE(screen->outdoorIndicator().isHidden());
    EXPECT_EQ(screen->nextInstLayout().constant(), 0);
    EXPECT_TRUE(screen->nextInstLabel().isHidden());
    picture("navigation-train-leg");
    executor.advanceBy(static_cast<double>(positions.size()));
    window->layoutIfNeeded();
    EXPECT_FALSE(screen->outdoorMode()) << "back indoors at the car park";
    EXPECT_TRUE(screen->outdoorIndicator().isHidden());
    EXPECT_EQ(screen->nextInstLayout().constant(), RouteViewController::kNextInstructionHeight);
}

// The engine as the module makes it, over the data manager's open airport: on the bus to Terminal 2 the
// indicator names the terminal, then says the traveller is in it once the bus pulls in under its roof,
// and the screen speaks that once.
class NavigationWalkOnTheOpenAirport : public NavigationWalk {
protected:
    NavigationWalkOnTheOpenAirport() {
        connect(std::make_shared<SharedNavigationMap>(mapController), service, EngineSources::module);
        platform::DispatchQueue::main().sync([&] { DataManager::shared().setCrtAirport(airport); });
    }
    ~NavigationWalkOnTheOpenAirport() override {
        platform::DispatchQueue::main().sync([] { DataManager::shared().setCrtAirport(nullptr); });
    }
};

TEST_F(NavigationWalkOnTheOpenAirport, OnTheBusTheIndicatorNamesTheTerminalAndSaysOnceYouAreInIt) {
    const auto terminal = airport->buildingFrom(2)->name().value_or("");
    ASSERT_FALSE(terminal.empty());
    const auto origin = placeOn(1, 101);
    const auto route = *routeFrom(indoorAt(origin), {liftInSecondTerminal()});
    ASSERT_GE(firstStepOf(route, SpecialStep::bus), 0);
    const auto screen = start(route, indoorAt(origin));
    const auto positions = RouteWalker::walk(route, {.speed = 2});
    RouteWalker::play(positions, 1, [this](const InLocation& location) { feed(location); });
    std::vector<std::string> shown;
    bool wasOutdoors = false;
    for (size_t second = 0; second < positions.size() + 3; ++second) {
        executor.advanceBy(1);
        window->layoutIfNeeded();
        if (!screen->outdoorMode()) continue;
        wasOutdoors = true;
        // Shown empty until the first position on the ride.
        const auto text = screen->outdoorIndicator().label->text();
        if (text.empty() || (!shown.empty() && shown.back() == text)) continue;
        shown.push_back(text);
        const auto file = platform::testing::picturesFolder("route-screens") /
                          (shown.size() == 1 ? "navigation-bus-waiting.png" : "navigation-bus-you-are-in.png");
        const auto probes = platform::ui::checkedPicture(*window, file);
        EXPECT_TRUE(probes.showsInkOf(*screen->outdoorIndicator().label)) << text;
    }
    ASSERT_TRUE(wasOutdoors);
    EXPECT_EQ(shown, (std::vector<std::string>{"Waiting for you to arrive at " + terminal, "You are in " + terminal}));
    EXPECT_FALSE(screen->outdoorMode()) << "back indoors in the terminal";
    const auto said = spoken();
    EXPECT_EQ(std::ranges::count_if(said, [](const auto& u) { return u.text.starts_with("You are "); }), 1);
    EXPECT_EQ(std::ranges::count(said, "You are in " + terminal, &platform::SpokenUtterance::text), 1);
}

// Ten positions on the route, then six in a row on another floor: the engine recalculates.
class NavigationRecalculation : public NavigationWalk {
protected:
    std::vector<platform::SpokenUtterance> guideAndLeaveTheRoute(bool soundOn) {
        const auto origin = placeOn(1, 101), destination = placeOn(1, 101, 3);
        const auto route = *routeFrom(indoorAt(origin), {storedPlace(destination)});
        const auto screen = start(route, indoorAt(origin));
        if (!soundOn) {
            EXPECT_TRUE(platform::ui::ShownViews::tapAccessibilityLabel(*window, platform::localized("audio")));
        }
        auto positions = RouteWalker::walk(route);
        positions.resize(10);
        for (int i = 0; i < 6; ++i) {
            positions.push_back(positions[9]);
            positions.back().location.floorLevel = 103;
        }
        const auto before = screen->turnByTurn()->progress().route;
        walk(positions);
        EXPECT_NE(*screen->turnByTurn()->progress().route, *before) << "recalculated";
        return spoken();
    }
    static std::vector<std::string> texts(const std::vector<platform::SpokenUtterance>& log) {
        std::vector<std::string> said;
        for (const auto& utterance : log) said.push_back(utterance.text);
        return said;
    }
};

TEST_F(NavigationRecalculation, WithTheSoundOffOnlyTheNoticeIsSpokenAndOnlyWithVoiceGuidance) {
    platform::UserDefaults::standard().setBool(PMROption::kVoiceDefaultsKey, true);
    EXPECT_EQ(texts(guideAndLeaveTheRoute(false)), std::vector<std::string>{"recalculating your route"});
}

TEST_F(NavigationRecalculation, WithoutVoiceGuidanceTheNoticeIsNotSpoken) {
    const auto said = texts(guideAndLeaveTheRoute(true));
    EXPECT_FALSE(said.empty()) << "the instructions are";
    EXPECT_EQ(std::ranges::count(said, std::string("recalculating your route")), 0);
}

}  // namespace
}  // namespace palvexa::testing
