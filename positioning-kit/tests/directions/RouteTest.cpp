// Routes on a path graph: steps, costs, floor changes, points, segments and indication lookups.
#include <gtest/gtest.h>

#include "DirectionsTestSupport.h"
#include "Model/Directions/OBNRouteUtils.h"

using namespace directions_test;

namespace {

// Floor "10": 1 (0,0) - 2 (10,0) - 3 (10,10) - 4 (20,10); stairs from 4 up to 5 (24,10) on floor "11",
// then 6 (24,20) on floor "11".
OBNNodeList nodes{node(1, 10, 0, 0),   node(2, 10, 10, 0),  node(3, 10, 10, 10),
                  node(4, 10, 20, 10), node(5, 11, 24, 10), node(6, 11, 24, 20)};
// Tests refer to these lists by position, and positions run one behind the ids: nodes[3] is node
// 4, nodes[4] is node 5, and links[3] is the stairs between them. Inserting an entry anywhere but
// at the end shifts those references.
OBNLinkList links{link(1, 2), link(2, 3), link(3, 4), link(4, 5), link(5, 6)};

}  // namespace

TEST(KitRoute, ThreeEdgesOnOneFloorGiveFourStepsEndingWithAZeroLengthStep) {
    const OBNRoute found = route(nodes, links, point(0, 0, "10"), point(20, 10, "10"));
    // Each of the three edges is 10 m long and becomes one step. The fourth step starts and ends
    // at the goal, so it adds nothing to the total of 30.
    ASSERT_EQ(found.routeSteps.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const auto& step = *found.routeSteps[i];
        EXPECT_EQ(step.index, static_cast<int64_t>(i));
        EXPECT_EQ(step.isFirst, i == 0);
        EXPECT_EQ(step.isLast, i == 3);
        // The last step has no follower and says so with -1 rather than an index past the end.
        EXPECT_EQ(step.nextStepIndex, i == 3 ? -1 : static_cast<int64_t>(i + 1));
        EXPECT_EQ(step.from->buildingIdentifier, "101");
        EXPECT_EQ(step.from->floorIdentifier, "10");
    }
    EXPECT_FLOAT_EQ(found.routeSteps[3]->stepDistance, 0.0f);
    EXPECT_EQ(found.routeSteps[3]->from->cartesianCoordinate->x, found.routeSteps[3]->to->cartesianCoordinate->x);
    EXPECT_FLOAT_EQ(found.distance, 30.0f);
    EXPECT_FLOAT_EQ(found.distance, found.routeSteps[0]->distanceToGoal);
    ASSERT_TRUE(found.options.internalBuilding);
    ASSERT_TRUE(found.options.internalFloors);
    EXPECT_EQ(found.options.internalFloors->size(), 3u);
    // Geographic ends come from the building's frame.
    EXPECT_NEAR(*found.routeSteps[1]->from->latitude, 40.0, 0.01);

    const auto points = found.points();
    // The points are the start of each of the four steps plus the end of the last one, so 4 + 1 =
    // 5. The last two share coordinates because the closing step has no length.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[3], found.routeSteps[3]->from);
    EXPECT_EQ(points[4], found.routeSteps[3]->to);
}

TEST(KitRoute, AFloorChangeCostsSixMoreAndIsCountedFromEachStepBeforeIt) {
    const OBNRoute found = route(nodes, links, point(0, 0, "10"), point(24, 20, "11"));
    // Five links are walked, one of them the stairs, and the closing step makes six.
    ASSERT_EQ(found.routeSteps.size(), 6u);
    const auto& stairs = *found.routeSteps[3];
    EXPECT_TRUE(stairs.hasFloorChange());
    EXPECT_FLOAT_EQ(stairs.stepDistance, 10.0f);  // 4 m plus 6
    // The distance to the floor change includes the cost of the stairs step itself. It is 10 on
    // the stairs, 10 + 10 = 20 one step earlier and 3 * 10 + 10 = 40 from the start. Steps past
    // the last change hold no value.
    EXPECT_EQ(stairs.distanceToFloorChange, 10.0f);
    EXPECT_EQ(found.routeSteps[2]->distanceToFloorChange, 20.0f);
    EXPECT_EQ(found.routeSteps[0]->distanceToFloorChange, 40.0f);
    EXPECT_FALSE(found.routeSteps[4]->distanceToFloorChange);
    // 30 m on floor "10", 10 for the stairs and 10 m on floor "11".
    EXPECT_FLOAT_EQ(found.distance, 50.0f);
    EXPECT_EQ(OBNRouteUtils::calculateFloorChangesWithRoute(&found), 1);
    // A missing route answers -1, which keeps it apart from a route with no floor change, which
    // answers 0.
    EXPECT_EQ(OBNRouteUtils::calculateFloorChangesWithRoute(nullptr), -1);
    const auto segments = found.segments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].floorIdentifier, "10");
    EXPECT_EQ(segments[1].floorIdentifier, "11");
}

TEST(KitRoute, MinimizingFloorChangesPrefersTheLongerPathOnOneFloor) {
    // 900 m on floor "10" (through 7), or 800 m on floor "11" with two level changes.
    OBNNodeList detour{node(1, 10, 0, 0), node(7, 10, 400, 206.155f), node(2, 10, 800, 0), node(3, 11, 0, 0),
                       node(4, 11, 800, 0)};
    // Node 7 lies sqrt(400² + 206.155²) = 450 m from both ends, so the way through it is 900 m.
    // The links 1-3 and 4-2 join nodes at the same x and y, so each costs only the 6 of a floor
    // change, and the upper way comes to 6 + 800 + 6 = 812.
    OBNLinkList detourLinks{link(1, 7), link(7, 2), link(1, 3), link(3, 4), link(4, 2)};
    const OBNRoute plain = route(detour, detourLinks, point(0, 0, "10"), point(800, 0, "10"));
    // Only the last argument differs from the call above. Without it the cheaper 812 wins over
    // 900, so the 6 per change is not enough by itself to keep the route on one floor.
    const OBNRoute minimized = route(detour, detourLinks, point(0, 0, "10"), point(800, 0, "10"), 0.0f, true);
    EXPECT_NEAR(plain.distance, 812.0f, 0.01f);
    EXPECT_EQ(OBNRouteUtils::calculateFloorChangesWithRoute(&plain), 2);
    EXPECT_NEAR(minimized.distance, 900.0f, 0.01f);
    EXPECT_EQ(OBNRouteUtils::calculateFloorChangesWithRoute(&minimized), 0);
}

TEST(KitRoute, NoPathGivesARouteWithoutStepsThatStillCarriesItsOptions) {
    // With no links the nodes exist but nothing joins them, so the goal can't be reached.
    const OBNRoute found = route(nodes, {}, point(0, 0, "10"), point(24, 20, "11"));
    EXPECT_TRUE(found.routeSteps.empty());
    EXPECT_FLOAT_EQ(found.distance, 0.0f);
    EXPECT_TRUE(found.indications.empty());
    EXPECT_TRUE(found.options.internalBuilding);
}

TEST(KitRoute, TimeToGoalReadsWholeSecondsRoundedUp) {
    OBNRoute route(nullptr, nullptr, {}, {}, 41.2f);
    EXPECT_FLOAT_EQ(route.timeToGoalSeconds(), 42.0f);
}

TEST(KitRoute, IndicationForNextStepAnswersTheFollowingIndicationOrTheEnd) {
    OBNRoute route;
    // Only the index is filled in, so the lookups have to find their answer from it alone.
    auto stepAt = [](int64_t index) {
        auto step = std::make_shared<OBNRouteStep>();
        step->index = index;
        return step;
    };
    // The first two arguments are the steps an indication runs from and to. Step 4 lies past the
    // only range, 0 to 2, so nothing follows and the end is announced.
    route.indications = {OBNIndication(0, 2, 0.0f, 3.0f, 0.0f)};
    EXPECT_EQ(route.indicationForNextStep(stepAt(4)).action, OBNIndicationActionEnd);
    route.indications = {OBNIndication(0, 2, 0.0f, 3.0f, 0.0f), OBNIndication(3, 5, 0.0f, 4.0f, 0.0f),
                         OBNIndication(6, 6, 0.0f, 5.0f, 0.0f)};
    // Step 4 falls in the range 3 to 5, so the following indication is the one starting at 6,
    // while indicationForStep below gives the range that holds the step.
    EXPECT_EQ(route.indicationForNextStep(stepAt(4)).originStepIndex, 6);
    EXPECT_EQ(route.indicationForNextStep(stepAt(0)).action, OBNIndicationActionEnd);
    EXPECT_EQ(route.indicationForStep(*stepAt(4))->originStepIndex, 3);
}

TEST(KitRoute, SegmentsSplitPointsWheneverTheFloorChanges) {
    OBNPointList points{point(0, 0, "1"), point(1, 0, "1"), point(2, 0, "2"), point(3, 0, "1")};
    const auto segments = OBNRouteHelper::routePointsToSegmentsByFloor(points);
    // The floors run "1", "1", "2", "1". Coming back to floor "1" opens a third segment instead of
    // joining the first, so the segments keep the walking order.
    ASSERT_EQ(segments.size(), 3u);
    EXPECT_EQ(segments[0].points.size(), 2u);
    EXPECT_TRUE(OBNRouteHelper::routePointsToSegmentsByFloor({}).empty());
}

TEST(KitRoute, FloorByLevelFindsEveryLevelIncludingTheGroundFloor) {
    // The namespace is needed here: inside its own initializer the plain name would already mean
    // the variable being declared.
    const auto floors = OBNIndicationsManager::floorsDictionaryWithFloors(directions_test::floors());
    // Level 0 is a real key. A lookup that took zero for "no level" would lose the ground floor.
    EXPECT_EQ(OBNFloorUtils::floorIdentifierFromLevel(0, &floors), "10");
    EXPECT_EQ(OBNFloorUtils::floorIdentifierFromLevel(2, &floors), "12");
    EXPECT_FALSE(OBNFloorUtils::floorIdentifierFromLevel(7, &floors));
    EXPECT_FALSE(OBNFloorUtils::floorIdentifierFromLevel(0, nullptr));
}

TEST(KitRouteUtils, TheFirstFloorChangeLinkIsLookedUpOnTheRoutesGraph) {
    const OBNGraph graph(nodes, links, OBNDirectionsRequest());
    const OBNRoute upstairs = route(nodes, links, point(0, 0, "10"), point(24, 20, "11"));
    auto stairs = OBNRouteUtils::getFirstFloorChangeGraphLinkWithRoute(&upstairs, &graph, 0);
    ASSERT_TRUE(stairs);
    // The lookup hands back the graph's own link, the same object that was put into the list, not
    // an equal copy.
    EXPECT_EQ(stairs, links[3]);  // 4 to 5
    // The same link going down: it joins the two nodes in either direction.
    const OBNRoute downstairs = route(nodes, links, point(24, 20, "11"), point(0, 0, "10"));
    EXPECT_EQ(OBNRouteUtils::getFirstFloorChangeGraphLinkWithRoute(&downstairs, &graph, 0), links[3]);

    const OBNRoute level = route(nodes, links, point(0, 0, "10"), point(20, 10, "10"));
    // A route that stays on one floor, a missing route and a missing graph all give an empty
    // answer.
    EXPECT_FALSE(OBNRouteUtils::getFirstFloorChangeGraphLinkWithRoute(&level, &graph, 0));
    EXPECT_FALSE(OBNRouteUtils::getFirstFloorChangeGraphLinkWithRoute(nullptr, &graph, 0));
    EXPECT_FALSE(OBNRouteUtils::getFirstFloorChangeGraphLinkWithRoute(&upstairs, nullptr, 0));
    // A floor change that neither leaves nor reaches the origin's floor is not the one asked for.
    OBNRoute elsewhere = upstairs;
    // Only the origin of the copy moves. Its steps still climb from "10" to "11", so the floor
    // change is there but doesn't touch floor "12".
    elsewhere.origin = point(0, 0, "12");
    EXPECT_FALSE(OBNRouteUtils::getFirstFloorChangeGraphLinkWithRoute(&elsewhere, &graph, 0));
}

TEST(KitRouteUtils, NodesAreFoundByFloorAndLinksJoinNodesEitherWay) {
    const OBNGraph graph(nodes, links, OBNDirectionsRequest());
    // On floor "11" node 5 is about 2.2 m from the point and node 6 about 8.1 m, so the nearer one
    // is expected. The same coordinates on floor "10" lead to node 4, about 3.6 m away.
    EXPECT_EQ(OBNRouteUtils::getNodeWithPoint(*point(23, 12, "11"), graph, 0), nodes[4]);
    EXPECT_EQ(OBNRouteUtils::getNodeWithPoint(*point(23, 12, "10"), graph, 0), nodes[3]);
    // No node is on floor "12", and "ground" is not a number that could match a node's level. Both
    // give no node rather than the nearest one elsewhere.
    EXPECT_FALSE(OBNRouteUtils::getNodeWithPoint(*point(23, 12, "12"), graph, 0));
    EXPECT_FALSE(OBNRouteUtils::getNodeWithPoint(*point(23, 12, "ground"), graph, 0));

    EXPECT_TRUE(OBNRouteUtils::isConnectedToNodesWithLink(*links[3], *nodes[3], *nodes[4]));
    EXPECT_TRUE(OBNRouteUtils::isConnectedToNodesWithLink(*links[3], *nodes[4], *nodes[3]));
    // The link touches node 4 but not node 6. Both ends have to match.
    EXPECT_FALSE(OBNRouteUtils::isConnectedToNodesWithLink(*links[3], *nodes[3], *nodes[5]));
}

TEST(KitRouteCalculator, OptionsGivenWithTheRequestOverrideItsOwn) {
    // 1 to 2 directly is 10 m but not accessible; through 8 it is about 14.1 m.
    OBNNodeList square{node(1, 10, 0, 0), node(2, 10, 10, 0), node(8, 10, 5, 5)};
    auto direct = link(1, 2);
    direct->accessible = false;
    OBNDirectionsRequest request(1, point(0, 0, "10"), point(10, 0, "10"), {}, floors());
    auto graph = std::make_shared<OBNGraph>(square, OBNLinkList{direct, link(1, 8), link(8, 2)}, request);
    // Both calculations share this calculator and its graph, so the difference in distance comes
    // from the options of the second call alone.
    auto calculator = OBNIndoorRouteCalculator::initWithBuilding(building(), graph);
    const OBNRoute any = calculator->calculateRouteWithRequest(request);
    const OBNRoute accessible =
        calculator->calculateRouteWithRequest(request, {{OBNDirectionsRequest::kAccessibleKey, OBNNumber(1)}});
    EXPECT_FLOAT_EQ(any.distance, 10.0f);
    EXPECT_NEAR(accessible.distance, 14.142f, 0.01f);
    EXPECT_TRUE(accessible.options.internalBuilding);
    EXPECT_EQ(request.accessibility(), 0);  // the caller's request is left as it was
}

TEST(KitRouteCalculator, TheBestOfTwoRoutesIsTheShorterOneThatArrives) {
    const OBNRoute shorter = route(nodes, links, point(0, 0, "10"), point(10, 10, "10"));
    const OBNRoute longer = route(nodes, links, point(0, 0, "10"), point(24, 20, "11"));
    // This route has distance 0, the smallest of the three. Comparing distances alone would pick
    // it, so a route without steps must lose to one that arrives.
    const OBNRoute nowhere = route(nodes, {}, point(0, 0, "10"), point(24, 20, "11"));
    // The graph can be null here because the choice is made between routes that are already
    // calculated.
    const OBNShortestRouteCalculator calculator(building(), nullptr);
    struct Case {
        const OBNRoute* first;
        const OBNRoute* second;
        const OBNRoute* best;
    };
    for (const Case& c :
         {Case{&shorter, &longer, &shorter}, Case{&longer, &shorter, &shorter}, Case{&nowhere, &longer, &longer},
          Case{&longer, &nowhere, &longer}, Case{&nowhere, &nowhere, nullptr}}) {
        const auto best = calculator.getBestOptimizationWithRoute(*c.first, *c.second);
        ASSERT_EQ(best.has_value(), c.best != nullptr);
        if (best) {
            // The two arriving routes measure 20 and 50, so the distance is enough to tell which
            // one was chosen.
            EXPECT_FLOAT_EQ(best->distance, c.best->distance);
        }
    }
}
