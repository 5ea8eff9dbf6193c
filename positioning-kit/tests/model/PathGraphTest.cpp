// Path graph: edge costs, link preparation, the three search graphs and routes between points.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Model/Directions/OBNDirectionsRequest.h"
#include "Model/OBNEdge.h"
#include "Model/OBNGraph.h"

namespace {
// Leaves the text key unset. Preparing a graph fills it in; a test that needs the key outside a
// graph calls prepareNode() itself.
std::shared_ptr<OBNNode> node(long long identifier, OBNNumber floor, float x, float y) {
    auto made = std::make_shared<OBNNode>();
    made->identifier = OBNNumber(identifier);
    made->indoorLevelIdentifier = floor;
    made->x = OBNNumber(x);
    made->y = OBNNumber(y);
    return made;
}

// Both options are absent by default, which the graph reads as accessible and open in both
// directions.
std::shared_ptr<OBNLink> link(long long source, long long target, std::optional<bool> accessible = std::nullopt,
                              std::optional<std::string> origin = std::nullopt) {
    auto made = std::make_shared<OBNLink>();
    made->sourceNodeIdentifier = OBNNumber(source);
    made->destinationNodeIdentifier = OBNNumber(target);
    made->accessible = accessible;
    made->origin = std::move(origin);
    return made;
}

OBNIndoorPoint point(float x, float y, long long floor) { return OBNIndoorPoint(x, y, OBNNumber(floor)); }

// Writes each step as "x,y@floor", for example "10,0@1", so a whole route can be compared as a
// list of texts. The route must not be null.
std::vector<std::string> visited(const std::shared_ptr<OBNIndoorRoute>& route) {
    std::vector<std::string> places;
    for (const auto& step : route->steps)
        places.push_back(step->indoorPoint->x.text() + "," + step->indoorPoint->y.text() + "@" +
                         step->indoorPoint->level_identifier.text());
    return places;
}

std::shared_ptr<const OBNEdgeCostCalculator> calculator(long long algorithmCost = 6) {
    return std::make_shared<const OBNEdgeCostCalculator>(algorithmCost, 6);
}

// Two floors. Floor 1: 1 (0,0) - 2 (10,0) - 3 (10,10), and a not-accessible ramp 1 - 7 (0,10).
// Floor 2: 5 (0,0) - 4 (10,0) - 6 (10,10). Not-accessible stairs 1 -> 5, accessible elevator 3 -> 6.
class KitTwoFloorBuilding : public ::testing::Test {
protected:
    // The order matters: equal distances go to the earlier node. Node 8 stands on floor 3 without
    // a link, for the cases where a floor exists but cannot be reached.
    OBNNodeList nodes{node(1, 1, 0, 0), node(2, 1, 10, 0), node(3, 1, 10, 10), node(7, 1, 0, 10),
                      node(5, 2, 0, 0), node(4, 2, 10, 0), node(6, 2, 10, 10), node(8, 3, 5, 5)};
    // The positions count too: links[4] is the elevator, and a test refers to it by that index.
    OBNLinkList links{link(1, 2),       link(2, 3), link(1, 7, false), link(1, 5, false),
                      link(3, 6, true), link(5, 4), link(4, 6)};

    std::shared_ptr<OBNIndoorRoute> route(OBNIndoorPoint from, OBNIndoorPoint to, int64_t accessibility,
                                          long long floorChangeCost = 6) {
        // Each call builds a new graph over the same node and link objects, so preparing them
        // again must do no harm.
        OBNGraph graph(nodes, links, calculator(floorChangeCost));
        return graph.shortestRouteFromIndoorPoint(from, to, accessibility);
    }
};
}  // namespace

TEST(KitEdgeCost, FloorChangesCostSixOrAThousandInTheSearch) {
    auto lower = node(1, 1, 0, 0);
    auto upper = node(2, 2, 3, 4);
    // Same x and y as the upper node, so both targets are 5 away (3 and 4 along the axes) and any
    // difference in cost comes from the floor change.
    auto sameFloor = node(3, 1, 3, 4);
    OBNDirectionsRequest plain;
    OBNDirectionsRequest minimizing;
    minimizing.setMinimizeFloorChanges(true);
    struct Case {
        OBNEdgeCostCalculator calculator;
        std::shared_ptr<OBNNode> to;
        float expected;
    };
    for (const Case& c :
         {Case{OBNEdgeCostCalculator(plain), upper, 11}, Case{OBNEdgeCostCalculator(minimizing), upper, 1005},
          Case{OBNEdgeCostCalculator(minimizing), sameFloor, 5}, Case{OBNEdgeCostCalculator(plain), sameFloor, 5}}) {
        // The search cost is distance plus floor charge: 5 + 6 = 11 for a plain request, 5 + 1000
        // = 1005 when floor changes are minimised, and plain 5 on one floor.
        EXPECT_FLOAT_EQ(*OBNEdge(lower, c.to, std::nullopt, 0, &c.calculator).cost, c.expected);
        // The cost reported for a route keeps the charge of 6 even when the search uses 1000, so
        // the 1005 case expects 11 here.
        EXPECT_FLOAT_EQ(c.calculator.calculateRouteCostFromNode(*lower, *c.to), c.expected > 1000 ? 11 : c.expected);
    }
    // Floors are compared by integer value.
    EXPECT_FALSE(OBNEdgeCostCalculator(6, 6).isLevelChangeEdgeFromNode(*node(1, 2, 0, 0), *node(2, 2.0, 0, 0)));
    // An edge with no ends and no calculator still has a cost, 0, so it can be dereferenced.
    EXPECT_FLOAT_EQ(*OBNEdge().cost, 0);
}

TEST(KitPathGraphModel, LinksAndNodesPrepareTheirTextKeys) {
    auto prepared = link(12, 13);
    prepared->prepareLink();
    EXPECT_EQ(prepared->sourceNodeStringID, "12");
    EXPECT_EQ(prepared->destinationNodeStringID, "13");
    // The link was made with no accessibility; preparing it turns absent into true. An explicit
    // false, checked next, must survive.
    EXPECT_EQ(prepared->accessible, true);
    auto prepared2 = link(12, 13, false);
    prepared2->prepareLink();
    EXPECT_EQ(prepared2->accessible, false);
    auto nodeWithId = node(42, 1, 0, 0);
    nodeWithId->prepareNode();
    EXPECT_EQ(nodeWithId->stringIdentifier(), "42");
}

TEST(KitPathGraphModel, VirtualNodesDivideLongEdges) {
    auto from = node(1, 1, 0, 0);
    auto to = node(2, 1, 10, 0);
    // Prepared first because the virtual nodes and links are named from the text keys of the ends,
    // as in "1->2-V1".
    from->prepareNode();
    to->prepareNode();
    OBNEdgeCostCalculator costs(6, 6);
    OBNEdge edge(from, to, std::string("both"), 3, &costs);
    auto subdivision = edge.virtualNodes();
    ASSERT_TRUE(subdivision);
    ASSERT_EQ(subdivision->virtualNodes.size(), 4u);
    // Four nodes cut the edge of length 10 into five links of 2, each within the limit of 3, so
    // the nodes stand at x = 2, 4, 6 and 8.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(subdivision->virtualNodes[i]->x.floatValue(), 2.0f * (i + 1));
    EXPECT_EQ(subdivision->virtualNodes[0]->stringID, "1->2-V1");
    ASSERT_EQ(subdivision->virtualLinks.size(), 5u);
    // The last link must end at the real node, or the divided edge would lead nowhere.
    EXPECT_EQ(subdivision->virtualLinks.back()->destinationNodeStringID, "2");
    // The edge is exactly as long as the limit, so there is nothing to divide. A limit of 0, on
    // the next line, means no division.
    EXPECT_FALSE(OBNEdge(from, to, std::nullopt, 10, &costs).virtualNodes());
    EXPECT_FALSE(OBNEdge(from, to, std::nullopt, 0, &costs).virtualNodes());
}

TEST(KitPathGraphModel, EmptyRouteIsInvalid) {
    OBNIndoorRoute route;
    // An empty route can still be asked for its length and answers 0, so validity has to be tested
    // with isValid().
    EXPECT_FALSE(route.isValid());
    EXPECT_EQ(route.length(), 0.0f);
}

TEST(KitPathGraph, DirectionRulesDecideEdges) {
    struct Case {
        std::optional<std::string> origin;
        bool forward, backward;
    };
    // "source" opens the link from its source to its destination and "target" the other way. An
    // unknown word opens neither direction; it does not fall back to both.
    for (const Case& c : {Case{std::nullopt, true, true}, Case{"both", true, true}, Case{"source", true, false},
                          Case{"target", false, true}, Case{"sideways", false, false}}) {
        OBNGraph graph({node(1, 1, 0, 0), node(2, 1, 10, 0)}, {link(1, 2, true, c.origin)}, calculator());
        auto search = graph.internalGraphWithAccessibility(0);
        EXPECT_EQ(search->shortestRoute("1", "2").has_value(), c.forward) << c.origin.value_or("absent");
        EXPECT_EQ(search->shortestRoute("2", "1").has_value(), c.backward) << c.origin.value_or("absent");
        // Two points on one link are joined only through its end nodes, so a one-way link
        // joins them in neither direction.
        bool joined = graph.shortestRouteFromIndoorPoint(point(9, 1, 1), point(1, 1, 1), 0) != nullptr;
        EXPECT_EQ(joined, c.forward && c.backward) << c.origin.value_or("absent");
    }
}

TEST(KitPathGraph, LinkWithMissingNodeIsDropped) {
    // Node 99 does not exist, so its link must disappear from all three selections, and the link
    // must not bring "99" into the search graph as a node of its own.
    OBNGraph graph({node(1, 1, 0, 0), node(2, 1, 10, 0)}, {link(1, 2), link(2, 99)}, calculator());
    EXPECT_EQ(graph.getLinksWithAccessibility(0).size(), 1u);
    EXPECT_EQ(graph.getLinksWithAccessibility(1).size(), 1u);
    EXPECT_EQ(graph.getLinksWithAccessibility(2).size(), 1u);
    EXPECT_FALSE(graph.internalGraphWithAccessibility(0)->containsNode("99"));
}

// Nodes and links meet by the texts of their identifiers, whatever kind of number holds them.
TEST(KitPathGraph, EndsAreFoundByIdentifierText) {
    struct Case {
        OBNNumber nodeIdentifier, linkEnd;
        bool joined;
    };
    // The text decides, not the value. A whole double such as 2.0 reads "2" and meets the integer
    // 2, while 1e15 as a double reads "1e+15" and misses the equal integer.
    const Case cases[] = {
        {OBNNumber(2LL), OBNNumber(2.0), true},  // both "2"
        {OBNNumber(2.5), OBNNumber(2.5), true},
        {OBNNumber(2.5), OBNNumber(2LL), false},
        {OBNNumber(-7LL), OBNNumber(-7.0), true},
        {OBNNumber(0LL), OBNNumber(-0.0), true},                  // both "0"
        {OBNNumber(), OBNNumber(), true},                         // both "(null)"
        {OBNNumber(1e15), OBNNumber(1000000000000000LL), false},  // "1e+15" and "1000000000000000"
        {OBNNumber(INT64_MIN), OBNNumber(INT64_MIN), true},
    };
    for (const Case& c : cases) {
        auto end = node(1, 1, 0, 0);
        end->identifier = c.nodeIdentifier;
        auto toEnd = link(9, 0);
        toEnd->destinationNodeIdentifier = c.linkEnd;
        // Node 9 is found in every case, so whether the link survives depends on its other end
        // alone.
        OBNGraph graph({node(9, 1, 10, 0), end}, {toEnd}, calculator());
        EXPECT_EQ(graph.getLinksWithAccessibility(0).size(), c.joined ? 1u : 0u)
            << c.nodeIdentifier.text() << " / " << c.linkEnd.text();
        // The node can be looked up by its own text even in the cases where the link was dropped,
        // and the lookup returns the same object, not a copy.
        EXPECT_EQ(graph.lookupNode(c.nodeIdentifier.text()), end);
    }
    // Texts that read as numbers but are not an identifier's text find nothing.
    OBNGraph graph({node(12, 1, 0, 0), node(0, 1, 1, 0)}, {}, calculator());
    // A lookup that parsed its argument as a number would find node 12 for "012" or "12.0", and
    // node 0 for "-0".
    for (const char* other : {"012", "+12", "12.0", "-0", " 12", "12 ", ""})
        EXPECT_EQ(graph.lookupNode(other), nullptr) << other;
}

TEST_F(KitTwoFloorBuilding, SelectionsFollowAccessibility) {
    OBNGraph graph(nodes, links, calculator());
    EXPECT_EQ(graph.getLinksWithAccessibility(0).size(), 7u);
    EXPECT_EQ(graph.getLinksWithAccessibility(1).size(), 5u);  // without the ramp and the stairs
    // Every link within a floor, and the stairs because the ramp (not accessible) touches their source.
    auto selection = graph.getLinksWithAccessibility(2);
    // The five links that stay on a floor plus the stairs 1 -> 5 make six.
    EXPECT_EQ(selection.size(), 6u);
    EXPECT_EQ(std::count(selection.begin(), selection.end(), links[4]), 0);  // the elevator
    // Two links leave floor 1, the stairs and the elevator. Floor 3 has a node but no link, so it
    // gives 0.
    EXPECT_EQ(graph.calculateFloorChangesWithFloor("1"), 2);
    EXPECT_EQ(graph.calculateFloorChangesWithFloor("3"), 0);
}

TEST_F(KitTwoFloorBuilding, EachSearchGraphGivesItsRoute) {
    // Both points lie half a unit from a link running along y = 0, nearer than any other on their
    // floor, so they attach at (1, 0).
    auto nearStairsBelow = point(1, 0.5f, 1), nearStairsAbove = point(1, 0.5f, 2);
    auto all = route(nearStairsBelow, nearStairsAbove, 0);
    ASSERT_TRUE(all);
    EXPECT_EQ(visited(all), (std::vector<std::string>{"1,0@1", "0,0@1", "0,0@2", "1,0@2"}));
    // One unit to the stairs, 6 for the floor change and one unit back: 1 + 6 + 1 = 8.
    EXPECT_FLOAT_EQ(all->length(), 8);

    auto accessible = route(nearStairsBelow, nearStairsAbove, 1);
    ASSERT_TRUE(accessible);
    // The stairs are not accessible, so the route must go through the elevator at (10, 10) and
    // return along the other floor.
    EXPECT_EQ(visited(accessible),
              (std::vector<std::string>{"1,0@1", "10,0@1", "10,10@1", "10,10@2", "10,0@2", "1,0@2"}));

    // The "not accessible" selection has no elevator: from beside it, the way goes round by the stairs.
    auto nearElevatorBelow = point(11, 10, 1), nearElevatorAbove = point(11, 10, 2);
    EXPECT_EQ(visited(route(nearElevatorBelow, nearElevatorAbove, 0)),
              (std::vector<std::string>{"10,10@1", "10,10@2"}));
    // This long way needs the accessible links within the floors as well. If selection 2 held just
    // the links marked not accessible, these points could not be joined.
    EXPECT_EQ(visited(route(nearElevatorBelow, nearElevatorAbove, 2)),
              (std::vector<std::string>{"10,10@1", "10,0@1", "0,0@1", "0,0@2", "10,0@2", "10,10@2"}));
}

TEST_F(KitTwoFloorBuilding, MinimisingFloorChangesWeighsTheSearchNotTheSteps) {
    OBNDirectionsRequest request;
    request.setMinimizeFloorChanges(true);
    OBNGraph graph(nodes, links, request);
    // The stairs join nodes with the same x and y, so the distance is 0 and the weight is the
    // floor charge alone. The elevator gives the same figure.
    EXPECT_FLOAT_EQ(*graph.internalGraphWithAccessibility(0)->weightOfEdge("1", "5"), 1000);
    EXPECT_FLOAT_EQ(*graph.internalGraphWithAccessibility(0)->weightOfEdge("3", "6"), 1000);
    auto found = graph.shortestRouteFromIndoorPoint(point(1, 0.5f, 1), point(1, 0.5f, 2), 0);
    ASSERT_TRUE(found);
    // Step 1 is the foot of the stairs, and its cost is that of going on to the next step: the
    // reported 6, not the 1000 used in the search. The last step has nowhere to go, so it costs 0.
    EXPECT_FLOAT_EQ(found->steps[1]->cost.floatValue(), 6);
    EXPECT_FLOAT_EQ(found->steps.back()->cost.floatValue(), 0);
}

TEST_F(KitTwoFloorBuilding, PointsAttachToTheNearestLink) {
    OBNGraph graph(nodes, links, calculator());
    // Beside a link parallel to the y axis: the perpendicular foot.
    auto beside = graph.modifiedGraphFromGraph(point(12, 4, 1), point(1, 0.5f, 2), 0);
    // "-1" is the identifier of the node added for the source. The point (12, 4) lies beside the
    // link at x = 10, so its foot is (10, 4).
    auto sourceVirtual = OBNGraph::nodeFromNodes(beside.nodesIncludingProyectionsFromSourceAndDestination(), "-1");
    ASSERT_TRUE(sourceVirtual);
    EXPECT_FLOAT_EQ(sourceVirtual->x.floatValue(), 10);
    EXPECT_FLOAT_EQ(sourceVirtual->y.floatValue(), 4);
    // Each of the two points adds two links, joining its foot to the ends of the link it attached
    // to. The original links stay in the list.
    EXPECT_EQ(beside.linksIncludingProyectionsFromSourceAndDestination().size(), links.size() + 4);

    // Beyond a link's end: attached at the end, and the route starts at the real node.
    auto beyond = graph.shortestRouteFromIndoorPoint(point(-3, 0, 1), point(10, 4, 1), 0);
    ASSERT_TRUE(beyond);
    // The point (-3, 0) attaches at (0, 0), where node 1 already stands. That place is listed
    // once, so no step of zero length opens the route.
    EXPECT_EQ(visited(beyond), (std::vector<std::string>{"0,0@1", "10,0@1", "10,4@1"}));
}

TEST(KitPathGraph, EqualDistancesUseTheFirstLink) {
    // Two parallel links at y = 0 and y = 2; the point (5, 1) is exactly 1 away from both.
    OBNNodeList nodes{node(1, 1, 0, 0), node(2, 1, 10, 0), node(3, 1, 0, 2), node(4, 1, 10, 2)};
    for (bool lowerFirst : {true, false}) {
        // Only the order of the links changes between the two runs. If the search replaced its
        // best link on an equal distance, the last link would win and both runs would fail.
        OBNLinkList links = lowerFirst ? OBNLinkList{link(1, 2), link(3, 4)} : OBNLinkList{link(3, 4), link(1, 2)};
        OBNGraph graph(nodes, links, calculator());
        auto modified = graph.modifiedGraphFromGraph(point(5, 1, 1), point(5, 1, 1), 0);
        auto attached = OBNGraph::nodeFromNodes(modified.nodesIncludingProyectionsFromSourceAndDestination(), "-1");
        ASSERT_TRUE(attached);
        EXPECT_FLOAT_EQ(attached->y.floatValue(), lowerFirst ? 0 : 2);
    }
}

TEST_F(KitTwoFloorBuilding, NoRouteWithoutLinksOrNodes) {
    // Floor 3 has a node but no link; floor 4 has nothing.
    EXPECT_FALSE(route(point(5, 5, 3), point(6, 5, 3), 0));
    EXPECT_FALSE(route(point(1, 1, 4), point(1, 1, 1), 0));
    // The source attaches normally, but the destination's floor has no link. The result is null,
    // not a route that stops part of the way.
    EXPECT_FALSE(route(point(1, 0.5f, 1), point(5, 5, 3), 0));
}

TEST_F(KitTwoFloorBuilding, ClosestNodeKeepsTheEarlierOnTies) {
    OBNGraph graph(nodes, links, calculator());
    // Nodes 1 and 2 are both 5 away from (5, 0); node 1 comes first in the list and wins.
    EXPECT_EQ(graph.closestNodeToIndoorPoint(point(5, 0, 1), 0)->stringID, "1");
    // Node 3 has the same x and y as node 6 but is on floor 1, so the floor has to match before
    // distances are compared.
    EXPECT_EQ(graph.closestNodeToIndoorPoint(point(9, 9, 2), 0)->stringID, "6");
    // No node is on floor 9 and the answer is null, so callers must check it before reading the
    // identifier.
    EXPECT_FALSE(graph.closestNodeToIndoorPoint(point(9, 9, 9), 0));
}

TEST(KitPathGraph, GraphWithoutCostRuleWeighsNothing) {
    // Built empty, with no cost calculator, and filled through the setters; prepareGraph() must
    // then run before the graph is queried.
    OBNGraph graph;
    graph.setNodes({node(1, 1, 0, 0), node(2, 1, 10, 0)});
    graph.setLinks({link(1, 2)});
    graph.prepareGraph();
    graph.prepareGraph();  // preparing again gives the same graph
    // Preparing twice must replace the earlier selection, not add to it: there is still one link.
    EXPECT_EQ(graph.getLinksWithAccessibility(0).size(), 1u);
    // The nodes are 10 apart, but without a calculator the edge weighs 0. It still exists, so
    // routes can be found.
    EXPECT_FLOAT_EQ(*graph.internalGraphWithAccessibility(0)->weightOfEdge("1", "2"), 0);
    auto found = graph.shortestRouteFromIndoorPoint(point(1, 1, 1), point(9, 1, 1), 0);
    ASSERT_TRUE(found);
    // The step's cost is nil and not 0, which tells "no cost rule" from "costs nothing".
    EXPECT_TRUE(found->steps.front()->cost.isNil());
}

TEST(KitSearchGraph, LaterEdgeReplacesAndRemovalCuts) {
    SearchGraph graph;
    graph.addDirectedEdge("a", "b", 5);
    // The second edge between the same ends takes the place of the first, so the count stays 1 and
    // the weight is 2.
    graph.addDirectedEdge("a", "b", 2);
    EXPECT_FLOAT_EQ(*graph.weightOfEdge("a", "b"), 2);
    EXPECT_EQ(graph.edgeCount(), 1u);
    // A route from a node to itself is that single node, not an absent route. An unknown start,
    // checked next, gives no route.
    EXPECT_EQ(graph.shortestRoute("a", "a"), (std::vector<std::string>{"a"}));
    EXPECT_FALSE(graph.shortestRoute("z", "a"));
    graph.removeDirectedEdge("a", "b");
    EXPECT_FALSE(graph.shortestRoute("a", "b"));
}

TEST_F(KitTwoFloorBuilding, RouteInPlaceMatchesTheAttachedGraph) {
    OBNGraph graph(nodes, links, calculator());
    // Goes the long way: builds a graph with both points attached, picks the node nearest to each,
    // searches, and turns the result into a route. The shorter call must give the same answer
    // without such a graph.
    auto throughAttachedGraph = [&](OBNIndoorPoint from, OBNIndoorPoint to, int64_t accessibility) {
        auto modified = graph.modifiedGraphFromGraph(from, to, accessibility);
        const auto& candidates = modified.nodesIncludingProyectionsFromSourceAndDestination();
        // The result is read without a null check below, so each place tested must be on a floor
        // that has nodes; all of them are on floors 1 and 2.
        auto start = OBNGraph::closestNodeToIndoorPoint(from, candidates);
        auto end = OBNGraph::closestNodeToIndoorPoint(to, candidates);
        auto route = modified.graph().shortestRoute(start->stringID, end->stringID);
        return modified.preparedGraph().indoorRouteFromSearchRoute(route, end);
    };
    // Mixes points beside a link, beyond a link's end and on both floors. Every ordered pair is
    // tried, including a place with itself: 36 pairs for each accessibility.
    const OBNIndoorPoint places[] = {point(1, 0.5f, 1), point(11, 10, 2), point(12, 4, 1),
                                     point(-3, 0, 1),   point(4, 9, 1),   point(0.5f, 6, 2)};
    for (int64_t accessibility : {0, 1}) {
        for (const auto& from : places) {
            for (const auto& to : places) {
                auto inPlace = graph.shortestRouteFromIndoorPoint(from, to, accessibility);
                auto attached = throughAttachedGraph(from, to, accessibility);
                // Asserted first because the checks below read both routes; once the two agree,
                // one null test covers both.
                ASSERT_EQ(inPlace != nullptr, attached != nullptr);
                if (!inPlace) continue;
                EXPECT_EQ(visited(inPlace), visited(attached));
                EXPECT_FLOAT_EQ(inPlace->length(), attached->length());
            }
        }
    }
    // The search graph is left as it was.
    EXPECT_FALSE(graph.internalGraphWithAccessibility(0)->containsNode("-1"));
}
