// Stretches and steps from hand-built routing results: waits folded into lifts, rides and controls,
// link runs folded into walking steps, the action and special segment of every step.
#include <gtest/gtest.h>

#include "Model/Route/Route.h"
#include "RoutingResults.h"

namespace palvexa {
namespace {

using testing::HandInstruction;
using testing::handResult;
using I = StepInstruction;

// These are raw routing actions as the conversion reads them. 16 has no instruction of its own and
// would convert to an unknown action, so waits have to be folded away before steps get theirs.
constexpr int headOn = 0, finish = 1, goOn = 2, right = 4, left = 6, wait = 16;

// Only buildings 1 and 2 are known; every other id gives no name, which lets tests reach the texts
// for unknown places. The three names look different on purpose, "Terminal 2", "T2" and "P2", so
// an expected text shows which lookup was used.
class Names final : public BuildingNames {
public:
    bool hasBuilding(std::int64_t building) const override { return building == 1 || building == 2; }
    std::optional<std::string> buildingName(std::int64_t b) const override {
        return hasBuilding(b) ? std::optional("Terminal " + std::to_string(b)) : std::nullopt;
    }
    std::optional<std::string> buildingShortName(std::int64_t b) const override {
        return hasBuilding(b) ? std::optional("T" + std::to_string(b)) : std::nullopt;
    }
    std::optional<std::string> levelName(std::int64_t b, std::int64_t level) const override {
        return hasBuilding(b) ? std::optional("P" + std::to_string(level)) : std::nullopt;
    }
};

// The names and the routing result are gone once this returns, so the stretch has to carry its own
// copies of whatever the tests read from it.
Stretch stretchOf(const std::vector<HandInstruction>& instructions, int index = 0) {
    const Names names;
    return Stretch::fromRoutingResult(*handResult(instructions), index, &names);
}

// The expected total counts waits, links and edges alike, and leaves out the arrival, which marks
// a point and not a way to cover.
double timeOf(const std::vector<HandInstruction>& instructions) {
    double total = 0;
    for (const auto& instruction : instructions) total += instruction.action == finish ? 0 : instruction.time;
    return total;
}

// The time of a step includes its waits: a lift of 10 s with 30 s before and 5 s after is expected
// as time 45, waitEnter 30 and waitExit 5. The defaults describe a visible walking step without
// waits.
struct StepExpectation {
    I::Action action;
    bool hidden = false;
    double time = 0;
    double waitEnter = 0, waitExit = 0;
    int specialStep = 0;
};

struct Case {
    const char* name;
    std::vector<HandInstruction> instructions;
    std::vector<StepExpectation> steps;
};

const I::Action kFinish = I::FinishAction{};
const I::Action kStraight = I::GoStraightAction{};
// The level name follows the pattern of Names, so the expected action matches only if the builder
// asked for the name of the level arrived at.
I::Action liftTo(I::ChangeFloorDirection direction, int level) {
    return I::ChangeFloorAction{direction, I::ChangeFloorType::elevator, level, "P" + std::to_string(level)};
}

TEST(StretchFromResult, FoldsWaitsLinksAndRunsIntoSteps) {
    const auto up = I::ChangeFloorDirection::up;
    // A step covers one edge but carries the action that comes next. The walk to a lift is
    // therefore visible and already says to take the lift; the lift itself repeats the action as a
    // hidden step, and the walk after it says finish. With three lifts in a row the walk names
    // level 3, where the last one ends, and the single hidden step takes 10 + 10 + 10 = 30 s. The
    // walk to a ride or control also takes over its special situation.
    const Case cases[] = {
        {"lift waits before and after",
         {{headOn, "corridor"},
          {wait, "elevator_link", 30, 0},
          {goOn, "elevator", 10, 5},
          {wait, "elevator_link", 5, 0, 1},
          {right, "corridor", 10, 10, 1},
          {finish, "corridor", 0, 0, 1}},
         {{liftTo(up, 1), false, 10}, {liftTo(up, 1), true, 45, 30, 5}, {kFinish, false, 10}}},
        {"two waits before a control, its link folded into the corridor",
         {{headOn, "corridor"},
          {wait, "control_link", 20, 0},
          {wait, "control_link", 15, 0},
          {right, "control_link"},
          {goOn, "security_control"},
          {left, "corridor"},
          {finish, "corridor", 0, 0}},
         {{I::ControlAction{I::Control::security, std::nullopt}, false, 20, 0, 0, SpecialStep::securityControl},
          {I::ControlAction{I::Control::security, std::nullopt}, true, 45, 35, 0, SpecialStep::securityControl},
          {kFinish, false, 10}}},
        {"a wait on a control link after a control passes its control id",
         {{headOn, "corridor"},
          {wait, "control_link", 60, 0, 0, "sec"},
          {goOn, "security_control"},
          {wait, "control_link", 40, 0, 0, "pass"},
          {goOn, "corridor"},
          {finish, "corridor", 0, 0}},
         {{I::ControlAction{I::Control::security, std::nullopt}, false, 10, 0, 0, SpecialStep::securityControl},
          {I::ControlAction{I::Control::security, "pass"}, true, 110, 60, 40, SpecialStep::securityControl},
          {kFinish, false, 10}}},
        {"a wait right after a control without entry wait stays its exit wait",
         {{headOn, "corridor"},
          {goOn, "passport_control"},
          {wait, "control_link", 25, 0, 0, "pass"},
          {goOn, "corridor"},
          {finish, "corridor", 0, 0}},
         {{I::ControlAction{I::Control::passport, std::nullopt}, false, 10, 0, 0, SpecialStep::passportControl},
          {I::ControlAction{I::Control::passport, "pass"}, true, 35, 0, 25, SpecialStep::passportControl},
          {kFinish, false, 10}}},
        {"three lift bridges become one",
         {{headOn, "corridor"},
          {goOn, "elevator", 10, 5},
          {goOn, "elevator", 10, 5, 1},
          {goOn, "elevator", 10, 5, 2},
          {goOn, "corridor", 10, 10, 3},
          {finish, "corridor", 0, 0, 3}},
         {{liftTo(up, 3), false, 10}, {liftTo(up, 3), true, 30}, {kFinish, false, 10}}},
        {"a bus ride to the second terminal",
         {{headOn, "corridor"},
          {goOn, "bus", 120, 400},
          {goOn, "corridor", 10, 10, 0, {}, "2"},
          {finish, "corridor", 0, 0, 0, {}, "2"}},
         {{I::TransportAction{I::Transport::bus, "T2"}, false, 10, 0, 0, SpecialStep::bus},
          {I::TransportAction{I::Transport::bus, "T2"}, true, 120, 0, 0, SpecialStep::bus},
          {kFinish, false, 10}}},
        {"rolling corridor is a ramp; unknown and missing types are corridors",
         {{headOn, "corridor"},
          {goOn, "rolling_corridor"},
          {right, "moving_walkway", 10, 10, 1},
          {left, std::nullopt, 10, 10, 1},
          {finish, "corridor", 0, 0, 1}},
         {{I::ChangeFloorAction{up, I::ChangeFloorType::ramp, 1, "P1"}, false, 10},
          {I::ChangeFloorAction{up, I::ChangeFloorType::ramp, 1, "P1"}, true, 10},
          {I::TurnAction{I::Turn::left, I::TurnAngle::light, I::AccessibilityAngle::eleven}, false, 10},
          {kFinish, false, 10}}},
        {"stairs up to the arrival keep their time",
         {{headOn, "corridor"}, {goOn, "escalator_o", 10, 5}, {finish, "escalator_o", 0, 0, 1}},
         {{I::ChangeFloorAction{up, I::ChangeFloorType::stairs, 1, "P1"}, false, 10},
          {I::ChangeFloorAction{up, I::ChangeFloorType::stairs, 1, "P1"}, true, 10}}},
        {"an unknown routing action",
         {{headOn, "corridor"}, {7, "corridor"}, {finish, "corridor", 0, 0}},
         {{I::UnknownAction{"Nothing"}, false, 10}, {kFinish, false, 10}}},
        {"a one-way opening at the end stays one way",
         {{headOn, "corridor"}, {right, "oneway_opening"}, {finish, "oneway_opening", 0, 0}},
         {{I::OneWayAction{}, false, 10}, {I::OneWayAction{}, false, 10}}},
        {"exactly two instructions",
         {{headOn, "corridor", 12, 12}, {finish, "corridor", 0, 0}},
         {{kFinish, false, 12}}},
        {"one instruction", {{finish, "corridor", 0, 0}}, {}},
        {"no instructions", {}, {}},
    };
    // In the row with two waits, the link of 10 s joins the walk, 10 + 10 = 20, while the waits
    // pass over it to the control: 20 + 15 + 10 = 45, of which 35 is waitEnter. In the next row
    // the control takes 60 + 10 + 40 = 110 and gets the id "pass" from the wait behind it, not
    // "sec" from the one before. The walk towards a control carries no id.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A stretch index other than 0 is used so that a builder that ignored it would be noticed.
        const auto stretch = stretchOf(c.instructions, 2);
        // The loop below indexes the built steps by the expected ones, so a wrong count has to end
        // the test here.
        ASSERT_EQ(stretch.steps.size(), c.steps.size());
        int special = 0;
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const auto& step = stretch.steps[k];
            const auto& expected = c.steps[k];
            EXPECT_EQ(step.index, static_cast<int>(k));
            EXPECT_EQ(step.stretchIndex, 2);
            EXPECT_EQ(step.instruction.action, expected.action)
                << "step " << k << ": " << step.instruction.actionText();
            EXPECT_EQ(step.instruction.hiddenInstruction, expected.hidden) << "step " << k;
            EXPECT_DOUBLE_EQ(step.time, expected.time) << "step " << k;
            EXPECT_DOUBLE_EQ(step.waitEnter, expected.waitEnter) << "step " << k;
            EXPECT_DOUBLE_EQ(step.waitExit, expected.waitExit) << "step " << k;
            EXPECT_EQ(step.specialStep.rawValue, expected.specialStep) << "step " << k;
            // The stretch's combined set must be exactly the union of what its steps hold, neither
            // missing a situation nor adding one.
            special |= expected.specialStep;
        }
        EXPECT_EQ(stretch.combineSpecialStep.rawValue, special);
        if (!stretch.steps.empty()) {
            EXPECT_DOUBLE_EQ(stretch.time, timeOf(c.instructions)) << "no second is lost";
        }
        // Hidden steps stay in the stretch for their time and geometry but are left out of the
        // list to show.
        EXPECT_EQ(stretch.stepsToShow().size(),
                  std::ranges::count_if(c.steps, [](const auto& step) { return !step.hidden; }));
    }
}

TEST(StretchFromResult, LinkRunsLengthenTheWalkAndTravelAsRichActions) {
    // The two links belong to the corridor before them. Their own lengths and times are kept as 4
    // + 6 = 10 and 3 + 5 = 8, and are also part of the walk's totals, 10 + 10 = 20 and 10 + 8 =
    // 18. Adding the link values to the totals again would count them twice.
    const auto stretch = stretchOf({{headOn, "corridor"},
                                    {right, "corridor_link", 3, 4},
                                    {left, "corridor_link", 5, 6},
                                    {goOn, "elevator", 10, 5},
                                    {goOn, "corridor", 10, 10, 1},
                                    {finish, "corridor", 0, 0, 1}});
    ASSERT_EQ(stretch.steps.size(), 3u);
    const auto& walk = stretch.steps[0];
    EXPECT_DOUBLE_EQ(walk.linkDistance, 10);
    EXPECT_DOUBLE_EQ(walk.linkTime, 8);
    EXPECT_DOUBLE_EQ(walk.distance, 20);
    EXPECT_DOUBLE_EQ(walk.time, 18);
    // The turns inside the links are no longer steps but survive here in order. They carry no
    // angle class, and their clock positions are the fallbacks for a missing angle.
    EXPECT_EQ(walk.instruction.richActions,
              (std::vector<I::Action>{I::TurnAction{I::Turn::right, std::nullopt, I::AccessibilityAngle::one},
                                      I::TurnAction{I::Turn::left, std::nullopt, I::AccessibilityAngle::eleven}}));
    EXPECT_EQ(walk.instruction.actionRichText(), "Go up the lift on your left.. Floor P1");
    EXPECT_EQ(walk.geometry.points.size(), 4u) << "from the corridor's point to the lift's";

    // A leading link has no walk before it to join, so it stays a step of its own and hands over
    // no rich actions.
    const auto atStart = stretchOf({{headOn, "elevator_link"},
                                    {goOn, "elevator", 10, 5},
                                    {goOn, "corridor", 10, 10, 1},
                                    {finish, "corridor", 0, 0, 1}});
    ASSERT_EQ(atStart.steps.size(), 3u) << "a link that starts the list folds nothing";
    EXPECT_TRUE(atStart.steps[0].instruction.richActions.empty());
}

TEST(StretchFromResult, ReadsEdgesRightWhileAndAfterTheReadTagsAreForgotten) {
    // Every hand-built result brings tag objects never met before. Over a few thousand of them the
    // builder forgets what it has read, at some result's start; a stretch's control ids must outlive it.
    const std::vector<HandInstruction> throughControl{
        {headOn, "corridor"},       {wait, "control_link", 60, 0, 0, "sec"},
        {goOn, "security_control"}, {wait, "control_link", 40, 0, 0, "pass"},
        {goOn, "corridor"},         {finish, "corridor", 0, 0}};
    // Six entries a round make 6000 tag objects in all, enough to pass through the forgetting at
    // least once.
    for (int round = 0; round < 1000; ++round) {
        const auto stretch = stretchOf(throughControl);
        ASSERT_EQ(stretch.steps.size(), 3u) << "round " << round;
        // The exit wait's id is compared in each round because it is text taken from a tag. The
        // assertion ends the test at the first wrong round instead of reporting the same failure
        // again and again.
        ASSERT_EQ(stretch.steps[1].instruction.action,
                  (I::Action{I::ControlAction{I::Control::security, std::string("pass")}}))
            << "round " << round;
        ASSERT_EQ(stretch.steps[1].specialStep.rawValue, SpecialStep::securityControl) << "round " << round;
    }
}

TEST(StretchFromResult, StepsKnowTheBuildingAndFloorTheyLeadTo) {
    // The lift's own entry is still in building 1 on storey 0; only the entry after it is in
    // building 2 on storey 2. The walk before the lift must already know that destination, so the
    // builder has to look past the next edge.
    const auto stretch = stretchOf({{headOn, "corridor"},
                                    {goOn, "elevator", 10, 5},
                                    {goOn, "corridor", 10, 10, 2, {}, "2"},
                                    {finish, "corridor", 0, 0, 2, {}, ""}});
    ASSERT_EQ(stretch.steps.size(), 3u);
    EXPECT_TRUE(stretch.steps[0].hasFloorOrBuildingChange);
    EXPECT_EQ(stretch.steps[0].buildingAfter, 2);
    EXPECT_EQ(stretch.steps[0].floorAfter, 2);
    EXPECT_EQ(stretch.steps[2].buildingAfter, -1) << "an empty building id reads as outside";
    EXPECT_TRUE(stretch.steps[2].hasFloorOrBuildingChange);
    // The stretch's bounds are the union of its steps' bounds: four points 10 apart reach from 0
    // to 30.
    EXPECT_EQ(stretch.bbox, platform::NTMapBounds({0, 0}, {30, 0}));

    // Null names are accepted here, and no instructions leave the bounds empty. A lone arrival
    // also has no steps, but it has a point, and that point becomes the bounds.
    const auto empty = Stretch::fromRoutingResult(*testing::handResult({}), 0, nullptr);
    EXPECT_TRUE(empty.steps.empty());
    EXPECT_TRUE(empty.bbox.isEmpty());
    const auto lone = Stretch::fromRoutingResult(*testing::handResult({{finish, "corridor"}}), 0, nullptr);
    EXPECT_EQ(lone.bbox, platform::NTMapBounds({0, 0}, {0, 0})) << "the first point when no step has bounds";
}

TEST(RouteFromResults, NumbersStretchesAndSumsTheirTotals) {
    // The arrival adds nothing, so each leg counts 7 s and 8 m, and three of them give the 21 and
    // 24 expected below.
    const std::vector<HandInstruction> leg{{headOn, "corridor", 7, 8}, {finish, "corridor", 0, 0}};
    auto route = Route::fromRoutingResults(42, nullptr, std::vector{handResult(leg), handResult(leg), handResult(leg)},
                                           true, {}, nullptr);
    ASSERT_EQ(route.stretchs.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(route.stretchs[i].steps.front().stretchIndex, i);
    EXPECT_DOUBLE_EQ(route.time, 21);
    EXPECT_DOUBLE_EQ(route.distance, 24);
    EXPECT_EQ(route.routeHash, 42);

    // An empty list of results still gives a route with its hash and zero totals.
    const auto empty = Route::fromRoutingResults(7, nullptr, {}, false, {}, nullptr);
    EXPECT_TRUE(empty.stretchs.empty());
    EXPECT_EQ(empty.time, 0);
    EXPECT_EQ(empty.routeHash, 7);

    // After a recalculation the legs still to come are renumbered after the fresh one.
    auto again = Route::recalculated(nullptr, route.stretchs[0], {route.stretchs[2], Stretch{}}, {}, 99);
    // This leg was number 2 in the old route and follows the fresh one directly now, so its steps
    // must say 1. Keeping the old number would point them at the wrong stretch.
    EXPECT_EQ(again.stretchs[1].steps.front().stretchIndex, 1);
    // An empty stretch has no steps to renumber and still keeps its place in the list.
    EXPECT_TRUE(again.stretchs[2].steps.empty());
    EXPECT_TRUE(again.isUserOrigin);
    // The time is summed anew from the stretches passed in, 7 + 7 + 0, not carried over from the
    // old route's 21.
    EXPECT_DOUBLE_EQ(again.time, 14);
}

TEST(OutdoorStepText, TellsWhereTheWalkerIsOnTheWayToTheNextBuilding) {
    const Names names;
    // The walker leaves building 1. The outdoor step leads to building 2, and its two variants
    // differ in one field each: one lies inside building 2, the other leads to building 9, which
    // has no name.
    Step previous;
    previous.geometry.buildingID = 1;
    previous.buildingAfter = 1;
    Step outside;
    outside.geometry.buildingID = -1;
    outside.buildingAfter = 2;
    Step inside = outside;
    inside.geometry.buildingID = 2;
    Step toNowhere = outside;
    toNowhere.buildingAfter = 9;
    struct Case {
        const char* name;
        // A reference is enough because the steps are declared before the table and outlive it.
        const Step& step;
        std::optional<std::int64_t> containing;
        std::optional<std::string> text;
        bool arrived;
    };
    // The building that contains the position decides the text. If it is the step's destination,
    // the walker has arrived, and this is the only row that reports so. With no building around,
    // the destination is named, or no text is given if it has no name. Building 3 is neither the
    // one left nor the destination and has no name either, so the sentence ends after "by ".
    const Case cases[] = {
        {"an indoor step", inside, std::nullopt, "Waiting for you to arrive at Terminal 2", false},
        {"in no building", outside, std::nullopt, "Waiting for you to arrive at Terminal 2", false},
        {"in no building, destination unknown", toNowhere, std::nullopt, std::nullopt, false},
        {"in the destination", outside, 2, "You are in Terminal 2", true},
        {"still in the building left", outside, 1, "Waiting for you to arrive at Terminal 1", false},
        {"passing another building", outside, 3, "You are passing by ", false},
    };
    for (const auto& c : cases) {
        // The lookup ignores the coordinates and returns the row's building, so the position {0,
        // 0} has no effect on the result.
        const auto [text, arrived] =
            c.step.infoPosInOutdoorRoute({0, 0}, &previous, &names, [&](double, double) { return c.containing; });
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(arrived, c.arrived) << c.name;
    }
}

TEST(ControlTimes, FollowTheCurrentWaitsInStepStretchAndRoute) {
    const double now = 1'800'000'000;
    Route route;
    Stretch stretch;
    Step control;
    control.instruction.action = I::ControlAction{I::Control::security, "sec"};
    // The 300 s include both waits of 60, which leaves 180 s for the control itself. That part
    // must stay the same through all updates.
    control.waitEnter = control.waitExit = 60;
    control.time = 300;
    Step approach;
    approach.instruction.action = I::ControlAction{I::Control::security, std::nullopt};
    approach.time = 50;
    stretch.steps = {approach, control};
    // The totals are set by hand and have to agree with the steps, 50 + 300, for the sums below to
    // hold.
    stretch.time = route.time = 350;
    // The stretch is copied into the route, so later checks read route.stretchs and not the local
    // variable, which stays unchanged.
    route.stretchs = {stretch};

    Control sec;
    sec.id = "sec";
    sec.default_wait_s = 40;
    sec.last_wait_s = 90;
    // The last wait holds for another 60 s, so the first update uses 90 and the one made 120 s
    // later must not.
    sec.dateExpire = now + 60;
    route.updateTimeControls({sec}, now);
    // The new wait replaces the old one on both sides of the control: 180 + 90 + 90 = 360. The
    // extra 60 s also reach the stretch and the route, from 350 to 410.
    EXPECT_DOUBLE_EQ(route.stretchs[0].steps[1].time, 360);
    EXPECT_DOUBLE_EQ(route.stretchs[0].steps[1].waitExit, 90);
    EXPECT_DOUBLE_EQ(route.stretchs[0].steps[0].time, 50) << "the approach carries no id";
    EXPECT_DOUBLE_EQ(route.stretchs[0].time, 410);
    EXPECT_DOUBLE_EQ(route.time, 410);
    // The old waits are taken out before the new ones go in, so repeating an update with the same
    // data changes nothing and it can be applied as often as needed.
    route.updateTimeControls({sec}, now);
    EXPECT_DOUBLE_EQ(route.time, 410) << "a second application adds nothing";

    route.updateTimeControls({sec}, now + 120);  // the last wait expired: the default wait holds
    EXPECT_DOUBLE_EQ(route.stretchs[0].steps[1].waitEnter, 40);
    // 180 + 40 + 40 = 260. Times can fall as well as rise, and the totals follow down to 50 + 260
    // = 310.
    EXPECT_DOUBLE_EQ(route.stretchs[0].steps[1].time, 260);
    EXPECT_DOUBLE_EQ(route.stretchs[0].time, 310);
    EXPECT_DOUBLE_EQ(route.time, 310);
}

}  // namespace
}  // namespace palvexa
