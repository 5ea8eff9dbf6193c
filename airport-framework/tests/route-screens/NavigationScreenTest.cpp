// The navigation screen on the sample airport with a recording map: the cards' arrangements and
// slide-in, the figures' texts, the speech rules, a point outside its route, and where the route goes
// when guidance ends.
#include <gtest/gtest.h>

#include "NavigationScreenFixture.h"
#include "ViewControllers/Route/GuidanceFigures.h"
#include "ViewControllers/Route/RouteAnnouncer.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa::testing {
namespace {

// The shared map as the screen uses it: every call recorded.
struct RecordingNavigationMap : NavigationMap {
    std::vector<std::string> calls;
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
    std::weak_ptr<DrawingNavigation> drawing() override { return {}; }
};

// The engine's location service: the user stands where the test says.
struct StandingUser : LocationService {
    std::optional<InLocation> position;
    std::optional<InLocation> userPosition() const override { return position; }
    void startOutdoorNavModeWithDestination(const platform::NTMapPos&, std::int64_t, std::int64_t, std::int64_t,
                                            std::optional<InLocation>) override {}
    void cancelOutdoorNavMode() override {}
};

class NavigationScreen : public NavigationScreenTest {
protected:
    NavigationScreen() { connect(map, user); }

    std::shared_ptr<RouteViewController> guideTo(std::vector<size_t> places) {
        PointsToVisit stops;
        for (auto index : places) stops.push_back(storedPlace(index));
        const auto route = routeFrom(indoorAt(0), stops);
        if (!route) throw std::runtime_error("no route");
        user->position = indoorAt(0);
        openPreview(*route, indoorAt(0));
        return startGuidance();
    }

    std::shared_ptr<RecordingNavigationMap> map = std::make_shared<RecordingNavigationMap>();
    std::shared_ptr<StandingUser> user = std::make_shared<StandingUser>();
};

TEST_F(NavigationScreen, StartPushesItByDefaultBorrowingTheMapAndStartingTheEngine) {
    const auto screen = guideTo({5});
    ASSERT_TRUE(screen);
    EXPECT_EQ(map->calls, (std::vector<std::string>{"catch", "engine", "clicks"}));
    EXPECT_EQ(analytics->count("palvexa_route_started"), 1);
    EXPECT_TRUE(screen->cardsOpen());
    EXPECT_EQ(screen->headerView().frame().minY(), 0);
    EXPECT_EQ(screen->footerView().frame().maxY(), screen->view()->bounds().size.height);
    EXPECT_TRUE(screen->soundButton().isSelected());
    EXPECT_EQ(screen->announcer().saidTwiceDistance(), 50);
    EXPECT_FALSE(screen->minLabel().text().empty()) << "the first update fills the cards";
    EXPECT_EQ(screen->distLabel().text(), remainingDistanceText(screen->lastDistance()));
    EXPECT_TRUE(screen->outdoorIndicator().isHidden());
    const auto posted = platform::ui::Accessibility::posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().element.get(), &screen->headerView()) << "VoiceOver moves to the header";
    picture("navigation-start");
}

TEST_F(NavigationScreen, SidewaysTheCardsMoveLeftAndLargeTextPutsTheEndButtonBelow) {
    const auto screen = guideTo({5});
    ASSERT_TRUE(screen);
    const auto regularEnd = screen->endButton().frame();
    EXPECT_EQ(regularEnd.size.width, 103);

    auto& display = platform::ui::Screen::main();
    auto traits = display.traitCollection();
    traits.preferredContentSizeCategory = platform::ui::ContentSizeCategory::accessibilityLarge;
    display.setTraitCollection(traits);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->endButton().frame().size.width, screen->footerView().bounds().size.width - 32);
    EXPECT_GT(screen->endButton().frame().minY(), screen->distLabel().frame().maxY());
    picture("navigation-large-text");

    display.setBounds({0, 0, 844, 390});
    traits.verticalSizeClass = platform::ui::SizeClass::compact;
    display.setTraitCollection(traits);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->headerView().layer().cornerRadius(), 20);
    EXPECT_EQ(screen->headerView().frame().minY(), 10);
    EXPECT_EQ(screen->headerView().frame().maxX(), screen->view()->bounds().size.width / 2 - 50);
    EXPECT_EQ(screen->footerView().frame().maxX(), screen->view()->bounds().size.width / 2 - 50);
    EXPECT_EQ(screen->endButton().frame().size.width, 103) << "beside the figures whatever the text size";
    EXPECT_EQ(screen->minLabel().font().pointSize(), 18) << "fixed fonts";
    picture("navigation-landscape");

    display.setBounds({0, 0, 390, 844});
    traits.verticalSizeClass = platform::ui::SizeClass::regular;
    display.setTraitCollection(traits);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->headerView().layer().cornerRadius(), 0);
    EXPECT_EQ(screen->headerView().frame().size.width, screen->view()->bounds().size.width);
}

TEST_F(NavigationScreen, FiguresAreWrittenAsTheScreenShowsThem) {
    const std::vector<std::pair<double, std::string>> times{{0, "0 s"},    {59.9, "59 s"}, {60, "1 min"},
                                                            {89, "1 min"}, {90, "2 min"},  {3600, "60 min"}};
    for (const auto& [seconds, text] : times) EXPECT_EQ(remainingTimeText(seconds), text) << seconds;
    EXPECT_EQ(remainingDistanceText(12.5), "13 m");
    EXPECT_EQ(remainingDistanceText(12.49), "12 m");
}

TEST_F(NavigationScreen, APointOutsideTheRouteItCameWithChangesNothing) {
    const auto screen = guideTo({5});
    ASSERT_TRUE(screen);
    const auto progress = screen->turnByTurn()->progress();
    const auto before = screen->distLabel().text();
    PointInRoute outside;
    outside.stretchIndex = static_cast<int>(progress.route->stretchs.size());
    screen->updateRouteInfoIn(outside, 0, {}, progress);
    outside.stretchIndex = 0;
    outside.stepIndex = static_cast<int>(progress.route->stretchs[0].steps.size());
    screen->updateRouteInfoIn(outside, 0, {}, progress);
    settle();
    EXPECT_EQ(screen->distLabel().text(), before);

    // A point matched on a longer route than the engine's is read on the route it came with.
    auto longer = std::make_shared<Route>(*routeFrom(indoorAt(0), {storedPlace(3), storedPlace(5)}));
    ASSERT_GT(longer->stretchs.size(), progress.route->stretchs.size());
    PointInRoute onSecond = longer->firstPointInRoute();
    onSecond.stretchIndex = 1;
    onSecond.pos = longer->stretchs[1].steps[0].geometry.points.front();
    screen->updateRouteInfoIn(onSecond, 0, {}, {longer, 1, false});
    settle();
    EXPECT_EQ(screen->distLabel().text(), remainingDistanceText(longer->remainingDistanceAndTime(onSecond).dist));
}

TEST_F(NavigationScreen, EndingHandsTheEnginesRouteToThePreviewBelowAndAloneItOnlyLeaves) {
    platform::UserDefaults::standard().setDictionary(
        SurveyLaunchAnalysis::kRecordKey,
        {{"lastLaunchData", platform::Value(1e12)}, {"counter", platform::Value(std::int64_t{5})}});
    const auto screen = guideTo({5});
    ASSERT_TRUE(screen);
    preview->route.reset();
    ASSERT_TRUE(platform::ui::SimulatedUser::tap(screen->endButton()));
    settle();
    EXPECT_EQ(navigation->topViewController(), preview.get());
    ASSERT_TRUE(preview->route);
    EXPECT_EQ(*preview->route, *screen->turnByTurn()->progress().route);
    EXPECT_EQ(map->calls.back(), "release");
    EXPECT_FALSE(previewMap->drawn.empty());
    EXPECT_EQ(previewMap->drawn.back(), *preview->route) << "the preview shows the route handed back";

    // Alone in its stack.
    auto alone = std::make_shared<RouteViewController>(*routeFrom(indoorAt(0), {storedPlace(5)}),
                                                       std::make_shared<RouteCalculator>("TEST"));
    auto own = std::make_shared<platform::ui::NavigationController>(alone);
    window->setRootViewController(own);
    settle();
    alone->endButtonPressed();
    settle();
    EXPECT_EQ(own->topViewController(), alone.get());
}

TEST_F(NavigationScreen, TappingAPoiShowsItsNameAndTappingItAgainRemovesIt) {
    const auto screen = guideTo({5});
    ASSERT_TRUE(screen);
    const auto first = storedPlace(3), second = storedPlace(4);
    screen->poiClicked(first->idPoi(), nullptr, "map");
    screen->poiClicked(second->idPoi(), nullptr, "map");
    screen->poiClicked(second->idPoi(), nullptr, "map");
    screen->poiClicked(-5, nullptr, "map");  // no such POI
    settle();
    const std::vector<std::string> tail(map->calls.end() - 3, map->calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"name " + first->pat_nombre().value_or(""),
                                              "name " + second->pat_nombre().value_or(""), "no name"}));
}

// The speech rules on virtual time, each row well after the one before, so nothing is being said.
TEST_F(NavigationScreen, EachInstructionIsAnnouncedEarlyAboveTheThresholdAndFinallyWithin14Metres) {
    std::shared_ptr<platform::SpeechSynthesizer> made;
    RouteAnnouncer announcer([&] { return made = std::make_shared<platform::SpeechSynthesizer>(); });
    announcer.setSaidTwiceDistance(50);
    struct Row {
        int distance, number;
        std::string said;  // empty: silent
    };
    const std::vector<Row> rows{
        {51, -1, ""},                 // the first update after a start
        {51, 1, "in 51 metres, Go"},  // early
        {51, 1, ""},                  // once
        {50, 1, ""},
        {15, 1, ""},                  // 15 to 50 m: silent
        {14, 1, "in 14 metres, Go"},  // final
        {0, 1, ""},                   // once
        {0, 0, ""},                   // one number back: silent, also at 0 m
        {50, 2, ""},
        {0, 2, "Go"},                 // a new number; the final at 0 m says the text alone
        {60, 0, "in 60 metres, Go"},  // two numbers back: both flags cleared
    };
    for (const auto& row : rows) {
        const auto before = made ? made->log().size() : 0u;
        announcer.instructionToSpeech("Go", row.distance, row.number);
        const auto log = made ? made->log() : std::vector<platform::SpokenUtterance>{};
        if (row.said.empty()) {
            EXPECT_EQ(log.size(), before) << row.distance << " m, number " << row.number;
        } else {
            ASSERT_EQ(log.size(), before + 1) << row.distance << " m, number " << row.number;
            EXPECT_EQ(log.back().text, row.said);
        }
        executor.advanceBy(30);
    }
    // After a destination step the early threshold is 15 m; while speaking nothing is said or queued.
    announcer.setSaidTwiceDistance(15);
    announcer.instructionToSpeech("Turn", 16, 7);
    announcer.instructionToSpeech("Turn", 14, 8);
    executor.advanceBy(30);
    const auto log = made->log();
    EXPECT_EQ(log.back().text, "in 16 metres, Turn");
    EXPECT_EQ(log.back().outcome, platform::UtteranceOutcome::finished);
    EXPECT_GT(*log.back().endTime - log.back().startTime, 0.5) << "the audio and the half-second pause";
}

}  // namespace
}  // namespace palvexa::testing
