// The offline router on tiny graphs laid out in metres around one place.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTExceptionWrapper.h"
#include "platform/map/NTSGREOfflineRoutingService.h"

namespace platform {
namespace {

// These tests build small walking graphs as GeoJSON, hand them to the offline router and check the
// way it finds: length, time, instructions and points. Places are given in metres and turned into
// degrees around one origin, so expected distances can be added up by hand. GraphText collects the
// edges, route() projects the two ends and asks the router, and actions() and usesType() reduce
// the result to what a test compares. A way that does not exist comes back as null, while broken
// input throws.
constexpr double kLon0 = 2.0, kLat0 = 41.0;
constexpr double kMetresPerDegree = NTEPSG3857::kEarthRadius * std::numbers::pi / 180;

// [longitude, latitude, level x 5] of a place `east` and `north` metres from the origin.
nlohmann::json at(double east, double north, int level = 0) {
    // A degree of longitude shrinks with the cosine of the latitude, so at 41 degrees it spans
    // about 84 km against 111 km for one of latitude. 100 m east is thus about 0.00119 degrees and
    // 100 m north about 0.00090. The third number is a height in metres: level 1 becomes 5.
    return {kLon0 + east / (kMetresPerDegree * std::cos(kLat0 * std::numbers::pi / 180)),
            kLat0 + north / kMetresPerDegree, level * 5};
}

// Gathers LineString features; line() returns the object itself so that calls can be chained. The
// order of the positions matters for one-way edges, and the order of the calls gives each feature
// its index in features, which a test may use to edit it later. variant() copies the features, so
// such edits do not reach a variant made earlier.
struct GraphText {
    nlohmann::json features = nlohmann::json::array();
    GraphText& line(std::vector<nlohmann::json> positions, nlohmann::json properties) {
        features.push_back({{"type", "Feature"},
                            {"geometry", {{"type", "LineString"}, {"coordinates", positions}}},
                            {"properties", properties}});
        return *this;
    }
    NTVariant variant() const {
        return NTVariant(nlohmann::json{{"type", "FeatureCollection"}, {"features", features}});
    }
};

nlohmann::json edge(const char* type) { return {{"type", type}, {"building_id", "7"}}; }

// Takes both ends as longitude, latitude and height and projects them, because the request holds
// positions in the projection passed with it. The result is null when no way joins the ends, so
// callers check it before they read from it.
std::shared_ptr<NTRoutingResult> route(const NTSGREOfflineRoutingService& router, nlohmann::json from,
                                       nlohmann::json to) {
    auto projection = std::make_shared<NTEPSG3857>();
    NTMapPosVector points;
    for (const auto& end : {from, to})
        points.add(projection->fromWgs84({end[0].get<double>(), end[1].get<double>(), end[2].get<double>()}));
    return router.calculateRoute(std::make_shared<NTRoutingRequest>(projection, points));
}

std::vector<NTRoutingAction> actions(const NTRoutingResult& result) {
    std::vector<NTRoutingAction> list;
    for (const auto& instruction : result.getInstructions()) list.push_back(instruction.getAction());
    return list;
}

// Looks at the edge properties that each instruction carries. A tag without a type reads as empty
// text and matches no edge kind.
bool usesType(const NTRoutingResult& result, const std::string& type) {
    for (const auto& instruction : result.getInstructions())
        if (instruction.getGeometryTag().getObjectElement("type").getString() == type) return true;
    return false;
}

using A = NTRoutingAction;

TEST(OfflineRouter, WalksAnLShapedCorridorWithOneRightTurn) {
    GraphText graph;
    graph.line({at(0, 0), at(0, 50)}, edge("corridor")).line({at(0, 50), at(30, 50)}, edge("corridor"));
    NTSGREOfflineRoutingService router(graph.variant());
    // The start moves 2 m west to (0, 10) and the end 3 m south to (20, 50), which leaves 40 m up
    // the first corridor and 20 m along the second. The way to and from the corridor is not
    // counted.
    auto result = route(router, at(2, 10), at(20, 53));  // both ends off the corridor, snapped
    ASSERT_TRUE(result);

    EXPECT_EQ(actions(*result), (std::vector<A>{A::headOn, A::turnRight, A::finish}));
    EXPECT_NEAR(result->getTotalDistance(), 40 + 20, 0.1);
    EXPECT_NEAR(result->getTotalTime(), 60, 0.1);  // walking at 1 m/s
    const auto turn = *result->getInstructions().get(1);
    EXPECT_NEAR(turn.getTurnAngle(), 90, 0.01);
    // Azimuths run clockwise from north: the first leg heads north at 0, the second east at 90,
    // and the right turn between them is a positive 90.
    EXPECT_NEAR(turn.getAzimuth(), 90, 0.01);
    EXPECT_NEAR(result->getInstructions().get(0)->getAzimuth(), 0, 0.01);
    EXPECT_NEAR(result->getInstructions().get(0)->getDistance(), 40, 0.1);
    EXPECT_EQ(turn.getGeometryTag().getObjectElement("building_id").getString(), "7");
    // Points: the snapped start, the corner, the snapped end; instructions index them.
    ASSERT_EQ(result->getPoints().size(), 3u);
    EXPECT_EQ(turn.getPointIndex(), 1);
    EXPECT_EQ(result->getInstructions().get(2)->getPointIndex(), 2);
    auto corner = NTEPSG3857().toWgs84(*result->getPoints().get(1));
    EXPECT_NEAR(corner.getY(), at(0, 50)[1].get<double>(), 1e-9);
}

TEST(OfflineRouter, NamesEachKindOfManeuver) {
    // A junction at (0, 50): straight on into another edge kind, and a sharp turn back.
    GraphText graph;
    // Three edges meet at (0, 50), which makes it a junction. The ramp leaves (0, 100) almost due
    // south, 1 m across in 40 m, so coming from the south one turns by about 178.6 degrees.
    graph.line({at(0, 0), at(0, 50)}, edge("corridor"))
        .line({at(0, 50), at(0, 100)}, edge("corridor_link"))
        .line({at(0, 50), at(-40, 50)}, edge("corridor"))
        .line({at(0, 100), at(1, 60)}, edge("ramp"));
    NTSGREOfflineRoutingService router(graph.variant());

    auto straight = route(router, at(0, 10), at(0, 90));
    ASSERT_TRUE(straight);
    EXPECT_EQ(actions(*straight), (std::vector<A>{A::headOn, A::goStraight, A::finish}));

    auto left = route(router, at(0, 10), at(-30, 50));
    ASSERT_TRUE(left);
    EXPECT_EQ(actions(*left), (std::vector<A>{A::headOn, A::turnLeft, A::finish}));

    // The end lies about 0.12 m from the ramp and 1 m from the link beside it, so it snaps to the
    // ramp. The way must then go up to (0, 100) and come back down.
    auto back = route(router, at(0, 70), at(1, 65));
    ASSERT_TRUE(back);
    EXPECT_EQ(actions(*back), (std::vector<A>{A::headOn, A::uTurn, A::finish}));
}

TEST(OfflineRouter, ChangesOfEdgeKindWithoutJunctionGoOnWithoutTurn) {
    GraphText graph;
    // Only two edges meet at (0, 20), so there is no choice of way. The change of kind still gets
    // an instruction of its own, which carries the new edge's properties, but it is noTurn where a
    // junction gave goStraight.
    graph.line({at(0, 0), at(0, 20)}, edge("corridor")).line({at(0, 20), at(0, 40)}, edge("oneway_opening"));
    NTSGREOfflineRoutingService router(graph.variant());
    auto result = route(router, at(0, 0), at(0, 40));
    ASSERT_TRUE(result);
    EXPECT_EQ(actions(*result), (std::vector<A>{A::headOn, A::noTurn, A::finish}));
    EXPECT_EQ(result->getInstructions().get(1)->getGeometryTag().getObjectElement("type").getString(),
              "oneway_opening");
}

TEST(OfflineRouter, OneWayOpeningIsPassedOnlyInItsDirection) {
    // A short way through the opening (northwards only) and a long way round.
    GraphText graph;
    // The opening may be walked in the order of its positions, from (0, 0) to (0, 10). Both edges
    // share their end points, so the two ways compete directly: 10 m through the opening, or 50 +
    // 10 + 50 = 110 m round it.
    graph.line({at(0, 0), at(0, 10)}, edge("oneway_opening"))
        .line({at(0, 0), at(50, 0), at(50, 10), at(0, 10)}, edge("corridor"));
    NTSGREOfflineRoutingService router(graph.variant());

    auto north = route(router, at(0, 0), at(0, 10));
    ASSERT_TRUE(north);
    EXPECT_NEAR(north->getTotalDistance(), 10, 0.05);
    EXPECT_TRUE(usesType(*north, "oneway_opening"));

    auto south = route(router, at(0, 10), at(0, 0));
    ASSERT_TRUE(south);
    EXPECT_NEAR(south->getTotalDistance(), 110, 0.2);
    EXPECT_FALSE(usesType(*south, "oneway_opening"));
}

TEST(OfflineRouter, NodeBehindAnOutwardOpeningIsUnreachable) {
    GraphText graph;
    graph.line({at(0, 0), at(0, 20)}, edge("corridor"))
        .line({at(10, 30), at(0, 20)}, edge("oneway_opening"))  // only out of the room
        .line({at(10, 30), at(20, 30)}, edge("corridor"));
    NTSGREOfflineRoutingService router(graph.variant());
    // Going in would mean walking the opening from its last position to its first, and no other
    // edge leads to the room.
    EXPECT_FALSE(route(router, at(0, 0), at(20, 30)));
    EXPECT_TRUE(route(router, at(20, 30), at(0, 0)));
}

TEST(OfflineRouter, IslandIsUnreachableAndAnEmptyLevelHasNoRoute) {
    GraphText graph;
    graph.line({at(0, 0), at(0, 20)}, edge("corridor")).line({at(100, 0), at(100, 20)}, edge("corridor"));
    NTSGREOfflineRoutingService router(graph.variant());
    // Both ends snap to an edge here, but no edges join the two corridors. On level 2 below, there
    // is no edge to snap to; both cases give null.
    EXPECT_FALSE(route(router, at(0, 0), at(100, 10)));
    EXPECT_TRUE(route(router, at(100, 0), at(100, 20)));
    EXPECT_FALSE(route(router, at(0, 0, 2), at(0, 20, 2)));  // nothing on level 2
}

// Two floors joined by stairs (short) and, further away, a lift.
GraphText twoFloors() {
    GraphText graph;
    // From (0, 0) to (20, 8) upstairs, the stairs way measures 10 + 8 + 10 = 28 m on the plan. The
    // lift way goes 60 m west, up, about 70.5 m back and 10 m on, some 140 m in all, so it is
    // taken when the stairs are barred.
    graph.line({at(0, 0), at(10, 0)}, edge("corridor"))
        .line({at(10, 0), at(10, 8, 1)}, edge("escalator_o"))
        .line({at(10, 8, 1), at(20, 8, 1)}, edge("corridor"))
        .line({at(0, 0), at(-60, 0)}, edge("corridor"))
        .line({at(-60, 0), at(-60, 0, 1)}, edge("elevator"))
        .line({at(-60, 0, 1), at(10, 8, 1)}, edge("corridor"));
    return graph;
}

TEST(OfflineRouter, ReducedMobilityProfilesTakeTheLiftInsteadOfStairs) {
    NTSGREOfflineRoutingService router(twoFloors().variant());
    auto walking = route(router, at(0, 0), at(20, 8, 1));
    ASSERT_TRUE(walking);
    EXPECT_TRUE(usesType(*walking, "escalator_o"));
    EXPECT_FALSE(usesType(*walking, "elevator"));

    for (const char* profile : {"pmr_1", "pmr_2", "pmr_3", "pmr_4"}) {
        // The profile stays set on the router for later routes, so one router serves all four
        // profiles and has to be reset afterwards.
        router.setProfile(std::string(profile));
        auto result = route(router, at(0, 0), at(20, 8, 1));
        ASSERT_TRUE(result) << profile;
        EXPECT_TRUE(usesType(*result, "elevator")) << profile;
        EXPECT_FALSE(usesType(*result, "escalator_o")) << profile;
        // The lift rides 5 m up at 0.5 m/s; its points keep the height of each floor.
        EXPECT_EQ(result->getPoints().get(0)->getZ(), 0);
        EXPECT_EQ(result->getPoints().get(result->getPoints().size() - 1)->getZ(), 5);
    }
    // Without a profile the stairs are open again, which shows that the earlier profiles left no
    // lasting mark on the graph.
    router.setProfile(std::nullopt);
    EXPECT_TRUE(usesType(*route(router, at(0, 0), at(20, 8, 1)), "escalator_o"));
}

TEST(OfflineRouter, ProfileThatClosesTheLiftFindsNoWayWhenTheLiftIsTheOnlyOne) {
    GraphText graph;
    graph.line({at(0, 0), at(10, 0)}, edge("corridor"))
        .line({at(10, 0), at(10, 0, 1)}, edge("elevator"))
        .line({at(10, 0, 1), at(20, 0, 1)}, edge("corridor"));
    // A speed of 0 closes the matching edges, here for the named profile alone. Without that
    // profile the lift still rides at 0.5 m/s, so this rule leaves the usual speeds in place.
    NTVariant config(
        nlohmann::json{{"rules", {{{"profiles", {"no_lifts"}}, {"filters", {{{"type", "elevator"}}}}, {"speed", 0}}}}});
    NTSGREOfflineRoutingService router(graph.variant(), config);
    auto ride = route(router, at(0, 0), at(20, 0, 1));
    ASSERT_TRUE(ride);
    // 10 s of walking, 5 m of lift at 0.5 m/s for 10 s, and 10 s of walking make 30 s.
    EXPECT_NEAR(ride->getTotalTime(), 10 + 5 / 0.5 + 10, 0.05);
    // The router accepts this name because a rule in the configuration uses it; a name it does not
    // know throws.
    router.setProfile(std::string("no_lifts"));
    EXPECT_FALSE(route(router, at(0, 0), at(20, 0, 1)));
}

TEST(OfflineRouter, ControlDelaysBecomeWaitsBeforeTheLinksThatCarryThem) {
    // The same properties serve the link before the control and the one after it, so the delay
    // applies twice on the way through.
    nlohmann::json link = edge("control_link");
    link["control_id"] = "SEC-1";
    GraphText graph;
    graph.line({at(0, 0), at(0, 10)}, edge("corridor"))
        .line({at(0, 10), at(0, 12)}, link)
        .line({at(0, 12), at(0, 20)}, edge("security_control"))
        .line({at(0, 20), at(0, 22)}, link)
        .line({at(0, 22), at(0, 40)}, edge("corridor"));
    // Both conditions in the filter must match. The edge through the control itself has another
    // type and no control_id, so it adds no wait.
    NTVariant config(nlohmann::json{
        {"rules", {{{"filters", {{{"control_id", "SEC-1"}, {"type", "control_link"}}}}, {"delay", 90}}}}});
    NTSGREOfflineRoutingService router(graph.variant(), config);
    auto result = route(router, at(0, 0), at(0, 40));
    ASSERT_TRUE(result);

    // Each wait is an instruction of its own just before the noTurn that enters the link. The
    // other noTurn entries mark the changes of edge kind into the control and back to the
    // corridor.
    EXPECT_EQ(actions(*result),
              (std::vector<A>{A::headOn, A::wait, A::noTurn, A::noTurn, A::wait, A::noTurn, A::noTurn, A::finish}));
    const auto wait = *result->getInstructions().get(1);
    EXPECT_EQ(wait.getTime(), 90);
    EXPECT_EQ(wait.getDistance(), 0);
    EXPECT_EQ(wait.getGeometryTag().getObjectElement("control_id").getString(), "SEC-1");
    // Waiting covers no ground, so the wait and the step after it point at the same place, the
    // start of the link.
    EXPECT_EQ(wait.getPointIndex(), result->getInstructions().get(2)->getPointIndex());
    EXPECT_NEAR(result->getTotalDistance(), 40, 0.05);
    EXPECT_NEAR(result->getTotalTime(), 40 + 2 * 90, 0.05);

    // A later rule for the same control replaces the delay; a number in the graph matches its text.
    graph.features[1]["properties"]["control_id"] = 7;
    graph.features[3]["properties"]["control_id"] = 7;
    NTVariant twoRules(
        nlohmann::json{{"rules",
                        {{{"filters", {{{"control_id", "7"}, {"type", "control_link"}}}}, {"delay", 90}},
                         {{"filters", {{{"control_id", "7"}, {"type", "control_link"}}}}, {"delay", 30}}}}});
    auto later = route(NTSGREOfflineRoutingService(graph.variant(), twoRules), at(0, 0), at(0, 40));
    ASSERT_TRUE(later);
    // The later delay counts instead of the earlier one: 40 + 2 * 30 = 100 s, where adding both
    // would give 40 + 2 * 120 = 280 s.
    EXPECT_NEAR(later->getTotalTime(), 40 + 2 * 30, 0.05);
}

TEST(OfflineRouter, EndsSnapOnlyToEdgesOfTheirOwnLevel) {
    // Level 1's corridor lies right above the start; level 0's is 30 m away.
    GraphText graph;
    graph.line({at(30, 0), at(30, 40)}, edge("corridor")).line({at(0, 0), at(0, 40)}, edge("corridor"));
    graph.line({at(1, 0, 1), at(1, 40, 1)}, edge("corridor"));
    NTSGREOfflineRoutingService router(graph.variant());
    auto result = route(router, at(1, 10, 1), at(1, 30, 1));
    ASSERT_TRUE(result);
    EXPECT_NEAR(result->getTotalDistance(), 20, 0.05);
    // The corridor at x = 0 on level 0 would also give 20 m, so the length alone proves nothing;
    // the height of 5 shows that the route ran on level 1.
    EXPECT_EQ(result->getPoints().get(0)->getZ(), 5);
}

TEST(OfflineRouter, RefusesBrokenInputWithClearErrors) {
    Error error;
    // catchException turns the exception into a false return and fills in the error, whose text
    // must name the type the router expects.
    EXPECT_FALSE(NTExceptionWrapper::catchException(
        [] { NTSGREOfflineRoutingService(*NTVariant::fromString(R"({"type":"Feature"})")); }, &error));
    EXPECT_EQ(error.domain, kNTExceptionDomain);
    EXPECT_NE(error.localizedDescription().find("FeatureCollection"), std::string::npos);

    GraphText broken;
    // The second position has text where the latitude belongs, and the constructor refuses the
    // whole graph for it.
    broken.line({at(0, 0), nlohmann::json{1, "north"}}, edge("corridor"));
    EXPECT_THROW(NTSGREOfflineRoutingService{broken.variant()}, NTException);
    GraphText fine;
    fine.line({at(0, 0), at(0, 10)}, edge("corridor"));
    EXPECT_THROW(NTSGREOfflineRoutingService(fine.variant(), NTVariant(nlohmann::json{{"rules", "none"}})),
                 NTException);
    // A negative delay is refused when the router is built, so a bad rule shows up before a route
    // is asked for.
    EXPECT_THROW(NTSGREOfflineRoutingService(fine.variant(), *NTVariant::fromString(R"({"rules":[{"delay":-1}]})")),
                 NTException);

    NTSGREOfflineRoutingService router(fine.variant());
    EXPECT_THROW(router.setProfile(std::string("pmr_9")), NTException);
    router.setProfile(std::string(""));
    auto projection = std::make_shared<NTEPSG3857>();
    // These requests throw where an unreachable end gives null: the first has one point and so no
    // destination, the next has no projection to read its points with, and the last has a NaN
    // coordinate.
    EXPECT_THROW(router.calculateRoute(std::make_shared<NTRoutingRequest>(projection, NTMapPosVector{{0, 0}})),
                 NTException);
    EXPECT_THROW(router.calculateRoute(std::make_shared<NTRoutingRequest>(nullptr, NTMapPosVector{{0, 0}, {1, 1}})),
                 NTException);
    EXPECT_THROW(
        router.calculateRoute(std::make_shared<NTRoutingRequest>(projection, NTMapPosVector{{0, 0}, {NAN, 1}})),
        NTException);
}

}  // namespace
}  // namespace platform
