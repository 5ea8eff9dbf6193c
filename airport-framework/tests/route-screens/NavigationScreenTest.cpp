// The navigation screen on the sample airport with a recording map: the cards' arrangements and
// slide-in, the figures' texts, the speech rules, a point outside its route, and where the route goes
// when guidance ends.
#include <cctype>

#include <gtest/gtest.h>

#include "NavigationScreenFixture.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Route/GuidanceFigures.h"
#include "ViewControllers/Route/RouteAnnouncer.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/NTEPSG3857.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Traits.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa::testing {
namespace {

// The screen over a recording map, the user standing at the route's start.
class NavigationScreen : public NavigationScreenTest {
protected:
    NavigationScreen() { connect(map, user); }
};

TEST_F(NavigationScreen, StartPushesItByDefaultBorrowingTheMapAndStartingTheEngine) {
    const auto screen = guideFromUser({5});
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
    const auto screen = guideFromUser({5});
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
    const auto screen = guideFromUser({5});
    ASSERT_TRUE(screen);
    const auto progress = screen->turnByTurn()->progress();
    const auto before = screen->distLabel().text();
    PointInRoute outside;
    outside.stretchIndex = static_cast<int>(progress.route->stretchs.size());
    // The engine's report of a matched position: no finger; likewise below.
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
    const auto screen = guideFromUser({5});
    ASSERT_TRUE(screen);
    preview->route.reset();
    ASSERT_TRUE(platform::ui::ShownViews::tapText(*window, platform::localized("End")));
    settle();
    EXPECT_EQ(navigation->topViewController(), preview.get());
    ASSERT_TRUE(preview->route);
    EXPECT_EQ(*preview->route, *screen->turnByTurn()->progress().route);
    ASSERT_GE(map->calls.size(), 2u);
    EXPECT_EQ(map->calls[map->calls.size() - 2], "release");
    EXPECT_EQ(map->calls.back(), "end") << "the route lines go and the map stops turning with the heading";
    EXPECT_FALSE(previewMap->drawn.empty());
    EXPECT_EQ(previewMap->drawn.back(), *preview->route) << "the preview shows the route handed back";

    // Alone in its stack.
    auto alone = std::make_shared<RouteViewController>(*routeNeighbours, *routeFrom(indoorAt(0), {storedPlace(5)}),
                                                       std::make_shared<RouteCalculator>("TEST"));
    auto own = std::make_shared<platform::ui::NavigationController>(alone);
    window->setRootViewController(own);
    settle();
    ASSERT_TRUE(platform::ui::ShownViews::tapText(*window, platform::localized("End")));
    settle();
    EXPECT_EQ(own->topViewController(), alone.get());
}

TEST_F(NavigationScreen, TappingAPoiShowsItsNameAndTappingItAgainRemovesIt) {
    const auto screen = guideFromUser({5});
    ASSERT_TRUE(screen);
    const auto first = storedPlace(3), second = storedPlace(4);
    // The map kit's report of marker taps: the markers are drawn by the map kit, not views.
    screen->poiClicked(first->idPoi(), nullptr, "map");
    screen->poiClicked(second->idPoi(), nullptr, "map");
    screen->poiClicked(second->idPoi(), nullptr, "map");
    screen->poiClicked(-5, nullptr, "map");  // no such POI
    settle();
    const std::vector<std::string> tail(map->calls.end() - 3, map->calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"name " + first->pat_nombre().value_or(""),
                                              "name " + second->pat_nombre().value_or(""), "no name"}));
}

TEST_F(NavigationScreen, TheSoundSwitchFlipsAndTheFasterRouteIsTakenOnlyWhenChosen) {
    const auto screen = guideFromUser({5});
    ASSERT_TRUE(screen);
    auto& sound = screen->soundButton();
    EXPECT_EQ(sound.accessibilityValue(), "on");
    ASSERT_TRUE(platform::ui::ShownViews::tapAccessibilityLabel(*window, platform::localized("audio")));
    EXPECT_FALSE(sound.isSelected());
    EXPECT_EQ(sound.accessibilityValue(), "off");
    ASSERT_TRUE(platform::ui::ShownViews::tapAccessibilityLabel(*window, platform::localized("audio")));
    EXPECT_EQ(sound.accessibilityValue(), "on");

    std::vector<bool> decisions;
    const auto offer = [&] {
        // The engine's offer of a faster route; the answer is tapped in its alert.
        screen->shorterRouteAvailable(120, [&](bool take) { decisions.push_back(take); });
        settle();
        return dynamic_cast<CustomAlertViewController*>(navigation->presentedViewController());
    };
    const auto tap = [&](CustomAlertViewController& alert, size_t fromEnd) {
        const auto buttons = alert.stack().arrangedSubviews();
        auto* button = dynamic_cast<CustomAlertAction*>(buttons.at(buttons.size() - 1 - fromEnd).get());
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(platform::ui::SimulatedUser::tap(*button));
        settle();
    };
    auto* alert = offer();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleText().text(), "Ruta más rápida");
    EXPECT_EQ(alert->messageText().text(), "Hemos encontrado una ruta alternativa más rápida");
    picture("navigation-faster-route");
    tap(*alert, 0);  // "Descartar"
    EXPECT_TRUE(decisions.empty());
    alert = offer();
    ASSERT_NE(alert, nullptr);
    tap(*alert, 1);  // "Cambiar ruta"
    EXPECT_EQ(decisions, std::vector<bool>{true});
}

// A corridor, a bus ride (hidden), a corridor and a hidden last step, made by hand.
Route busRoute() {
    const platform::NTEPSG3857 projection;
    const auto base = projection.fromWgs84({-3.6, 40.49});
    const auto step = [&](int index, double from, double to, StepInstruction::Action action, bool hidden, int sp) {
        Step s;
        s.index = index;
        s.specialStep = {sp};
        s.instruction.action = std::move(action);
        s.instruction.hiddenInstruction = hidden;
        s.geometry.points = {platform::NTMapPos(base.getX() + from, base.getY()),
                             platform::NTMapPos(base.getX() + to, base.getY())};
        s.geometry.totalLong = to - from;
        s.distance = s.time = to - from;
        return s;
    };
    using I = StepInstruction;
    Stretch stretch;
    stretch.steps = {step(0, 0, 50, I::TurnAction{I::Turn::left, std::nullopt, std::nullopt}, false, 0),
                     step(1, 50, 300, I::TransportAction{I::Transport::bus, std::string("T2")}, true, SpecialStep::bus),
                     step(2, 300, 350, I::TurnAction{I::Turn::right, std::nullopt, std::nullopt}, false, 0),
                     step(3, 350, 360, I::GoStraightAction{}, true, 0)};
    Route route;
    route.isUserOrigin = true;
    route.stretchs = {stretch};
    return route;
}

TEST_F(NavigationScreen, AHiddenStepIsSkippedAsNextShowsEnRouteOnTheBusAndAtTheEndLeavesTheHeader) {
    const auto screen = guideFromUser({5});
    ASSERT_TRUE(screen);
    const auto route = std::make_shared<const Route>(busRoute());
    const auto show = [&](int stepIndex) {
        PointInRoute point;
        point.stepIndex = stepIndex;
        point.pos = route->stretchs[0].steps[static_cast<size_t>(stepIndex)].geometry.points.front();
        // The engine's report of a matched position: no finger.
        screen->updateRouteInfoIn(point, stepIndex, {}, {route, 0, false});
        settle();
    };
    const auto& steps = route->stretchs[0].steps;
    show(0);
    EXPECT_EQ(screen->instrLabel().text(), steps[0].instruction.actionText());
    EXPECT_EQ(screen->whenInstLabel().text(), "in 50 m");
    const auto after = steps[2].instruction.actionText();
    EXPECT_EQ(screen->nextInstLabel().text(),
              "After, " + std::string(1, static_cast<char>(std::tolower(after[0]))) + after.substr(1))
        << "the hidden bus step is passed over";
    EXPECT_EQ(screen->whenInstLabel().accessibilityLabel(), "in 50 m " + steps[0].instruction.actionText());
    show(1);
    EXPECT_EQ(screen->whenInstLabel().text(), "En route");
    EXPECT_EQ(screen->instrLabel().text(), steps[1].instruction.actionText());
    show(2);
    show(3);
    EXPECT_EQ(screen->instrLabel().text(), steps[2].instruction.actionText()) << "nothing follows the hidden step";
    EXPECT_EQ(screen->nextInstLabel().text(), "");
}

// The header counts metres down to the manoeuvre and says "Now" within 4 m (rounded to whole metres).
TEST_F(NavigationScreen, TheHeaderSaysNowFromFourMetresToTheManoeuvre) {
    const auto screen = guideFromUser({5});
    ASSERT_TRUE(screen);
    const auto route = std::make_shared<const Route>(busRoute());
    const auto& first = route->stretchs[0].steps[0];  // 50 m long, its manoeuvre at its end
    const struct {
        double metresLeft;
        std::string when;
    } rows[] = {{50, "in 50 m"}, {6, "in 6 m"}, {5, "in 5 m"}, {4.6, "in 5 m"},
                {4.4, "Now"},    {4, "Now"},    {1, "Now"},    {0, "Now"}};
    for (const auto& row : rows) {
        PointInRoute point;
        point.stepIndex = 0;
        const auto start = first.geometry.points.front();
        point.pos = platform::NTMapPos(start.getX() + first.distance - row.metresLeft, start.getY());
        // The engine's report of a matched position: no finger.
        screen->updateRouteInfoIn(point, 0, {}, {route, 0, false});
        settle();
        EXPECT_EQ(screen->whenInstLabel().text(), row.when) << row.metresLeft << " m before the turn";
    }
}

// In Spanish the lift's instruction wraps to three lines under "Ahora": its first line keeps a line of
// its font below "Ahora"'s baseline, so the two lines' ink stays apart.
TEST_F(NavigationScreen, AWrappedInstructionStartsBelowTheNowLine) {
    platform::setPreferredLanguages({"es"});
    const auto screen = guideFromUser({5});
    ASSERT_TRUE(screen);
    auto lift = busRoute();
    auto& first = lift.stretchs[0].steps[0];
    first.instruction.action = StepInstruction::ChangeFloorAction{StepInstruction::ChangeFloorDirection::up,
                                                                  StepInstruction::ChangeFloorType::elevator, 2,
                                                                  std::string("Embarque y tránsito")};
    const auto route = std::make_shared<const Route>(lift);
    PointInRoute point;
    point.stepIndex = 0;
    point.pos = first.geometry.points.back();
    // The engine's report of a matched position: no finger.
    screen->updateRouteInfoIn(point, 0, {}, {route, 0, false});
    settle();
    ASSERT_EQ(screen->whenInstLabel().text(), "Ahora");
    ASSERT_EQ(screen->instrLabel().text(), "Toma el ascensor y sube. Planta Embarque y tránsito");

    window->layoutIfNeeded();
    const auto probes = platform::ui::checkedPicture(
        *window, platform::testing::picturesFolder("route-screens") / "navigation-wrapped-instruction-es.png");
    const auto& when = screen->whenInstLabel();
    const auto& instruction = screen->instrLabel();
    const auto nowBox = when.convert(when.bounds(), window.get());
    const auto text = instruction.convert(instruction.bounds(), window.get());
    const double line = instruction.font().lineHeight();
    EXPECT_GE(text.size.height, 3 * line - 1e-6) << "three lines";
    const platform::ui::Rect firstLine(text.minX(), text.minY(), text.size.width, line);
    // "Ahora" has no descender: its ink ends at its baseline, above the first line's box.
    const double nowBaseline = nowBox.maxY() - 0.2 * when.font().lineHeight();
    EXPECT_LE(nowBaseline, firstLine.minY()) << "the first line starts above \"Ahora\"'s baseline";
    EXPECT_TRUE(probes.showsInk(nowBox));
    EXPECT_TRUE(probes.showsInk(firstLine));
    // Between that baseline and the top of the first line's capitals nothing is drawn.
    const platform::ui::Rect gap(text.minX(), nowBaseline + 1, text.size.width,
                                 firstLine.minY() + 0.15 * line - nowBaseline - 1);
    EXPECT_GE(gap.size.height, 3);
    EXPECT_TRUE(probes.isPlain(gap));
}

// The speech rules on virtual time, each row well after the one before, so nothing is being said.
TEST_F(NavigationScreen, EachInstructionIsAnnouncedEarlyAboveTheThresholdAndFinallyWithin14Metres) {
    const auto kept = std::make_shared<KeptVoice>();
    RouteAnnouncer announcer(kept);
    announcer.setSaidTwiceDistance(50);
    struct Row {
        int distance, number;
        std::string said;  // empty: silent
    };
    const std::vector<Row> rows{
        {51, -1, ""},                 // the first update after a start
        {51, 1, "in 51 metres, go"},  // early; the text goes on the sentence, with a small letter
        {51, 1, ""},                  // once
        {50, 1, ""},
        {15, 1, ""},                  // 15 to 50 m: silent
        {14, 1, "in 14 metres, go"},  // final
        {0, 1, ""},                   // once
        {0, 0, ""},                   // one number back: silent, also at 0 m
        {50, 2, ""},
        {0, 2, "Go"},                 // a new number; the final at 0 m says the text alone, as it stands
        {60, 0, "in 60 metres, go"},  // two numbers back: both flags cleared
    };
    for (const auto& row : rows) {
        const auto before = kept->made ? kept->made->log().size() : 0u;
        announcer.instructionToSpeech("Go", row.distance, row.number);
        const auto log = kept->made ? kept->made->log() : std::vector<platform::SpokenUtterance>{};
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
    const auto log = kept->made->log();
    EXPECT_EQ(log.back().text, "in 16 metres, turn");
    EXPECT_EQ(log.back().outcome, platform::UtteranceOutcome::finished);
    EXPECT_GT(*log.back().endTime - log.back().startTime, 0.5) << "the audio and the half-second pause";
}

}  // namespace
}  // namespace palvexa::testing
