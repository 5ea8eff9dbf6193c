/*
 * Feeds hand-built JSON through PathGraph::readPaths and checks which nodes and links survive,
 * then how snapPathNodes moves the survivors onto passable cells. The floors in floorInfo.txt
 * decide which links count, so the read() helper writes that file before it reads the paths. A
 * link is stored at both of its ends, and a node whose only link is dropped does not enter the
 * graph. Snapping needs a filled graph, the floor grids and a table that leads from floor ids to
 * grid indices.
 */
#include <gtest/gtest.h>

#include "TestFolder.h"
#include "engine/model/BuildingConfig.h"
#include "engine/model/FloorMapSet.h"
#include "engine/model/ModelLoadError.h"
#include "engine/model/PathGraph.h"

using nlohmann::json;

namespace {

// A configuration whose floorInfo.txt lists `floors`.
class PathGraphTest : public ::testing::Test {
protected:
    // The list of floor paths is empty, so the known floors come from floorInfo.txt and no floor
    // folders are needed. Each call overwrites the files of the previous one.
    BuildingConfig configListing(const std::string& floorInfo) {
        folder_.write("floorInfo.txt", floorInfo);
        folder_.write("config.json", R"({"orientation": 0, "railWidth": 1})");
        return BuildingConfig(folder_.path(), {}, 0);
    }

    // The floor is passed as json so that tests can write it as 0, 0.0 or 5e9.
    static json node(std::int64_t id, const json& floor, float x = 1.0f, float y = 2.0f) {
        return {{"id", id}, {"x", x}, {"y", y}, {"floor_id", floor}};
    }
    static json link(std::int64_t source, std::int64_t target) { return {{"source", source}, {"target", target}}; }

    PathGraph read(const json& paths, const std::string& floorInfo = "1:a 2:b 3:c") {
        PathGraph graph;
        graph.readPaths(paths, configListing(floorInfo));
        return graph;
    }

    TestFolder folder_;
};

}  // namespace

TEST_F(PathGraphTest, KeepsOnlyLinksBetweenListedFloors) {
    // Link 1-2 joins nodes of unlisted floor 0 and link 3-4 leads from floor 1 to unlisted floor
    // 3, so both go. Only link 5-6 stays.
    const json paths = {{"nodes", {node(1, 0), node(2, 0.0), node(3, 1), node(4, 3), node(5, 1), node(6, 2)}},
                        {"links", {link(1, 2), link(3, 4), link(5, 6)}}};
    const PathGraph graph = read(paths, "1:a 2:b");
    EXPECT_FALSE(graph.hasFloor(FloorId{0}));  // 0 and 0.0 are the same floor
    EXPECT_FALSE(graph.hasFloor(FloorId{3}));
    // Must hold before the next checks, because hasNode() throws std::out_of_range for a floor the
    // graph lacks.
    ASSERT_TRUE(graph.hasFloor(FloorId{1}));
    EXPECT_FALSE(graph.hasNode(3, FloorId{1}));  // its only link leads to an unlisted floor
    EXPECT_TRUE(graph.hasNode(5, FloorId{1}));
    EXPECT_TRUE(graph.hasNode(6, FloorId{2}));
    // The link was written from 5 to 6, yet 6 knows 5 as well.
    EXPECT_EQ(graph.floorNodes(FloorId{2}).at(6).neighbours, (std::map<PathNodeId, FloorId>{{5, FloorId{1}}}));
}

TEST_F(PathGraphTest, LiftNodeGathersItsNeighboursOnce) {
    // Node 10 is listed on two floors, and its link to 20 appears twice forwards and once
    // backwards.
    const json paths = {{"nodes", {node(10, 1, 4.0f, 5.0f), node(20, 2), node(30, 3), node(10, 2, 9.0f, 9.0f)}},
                        {"links", {link(10, 20), link(10, 30), link(20, 10), link(10, 20)}}};
    const PathGraph graph = read(paths);
    const PathNode lift = graph.findNode(10);
    EXPECT_EQ(lift.floor, FloorId{1});  // the first listing of a node wins
    EXPECT_EQ(lift.x, 4.0f);
    // Neighbours are keyed by node id, so the three links between 10 and 20 leave one entry.
    EXPECT_EQ(lift.neighbours, (std::map<PathNodeId, FloorId>{{20, FloorId{2}}, {30, FloorId{3}}}));
    EXPECT_EQ(graph.findNode(20).neighbours, (std::map<PathNodeId, FloorId>{{10, FloorId{1}}}));
    EXPECT_EQ(graph.findNode(30).neighbours, (std::map<PathNodeId, FloorId>{{10, FloorId{1}}}));
}

TEST_F(PathGraphTest, WideIdsDoNotCollide) {
    // 70000 and 4464 share their low 16 bits; 65537 and 1 likewise for floors.
    const json paths = {{"nodes", {node(70000, 1), node(4464, 65537), node(5, 1), node(6, 2)}},
                        {"links", {link(70000, 4464), link(5, 6)}}};
    const PathGraph graph = read(paths, "1:a 2:b 65537:c");
    EXPECT_TRUE(graph.hasNode(70000, FloorId{1}));
    EXPECT_TRUE(graph.hasNode(4464, FloorId{65537}));
    // This is where the node would land if 65537 were cut to 16 bits.
    EXPECT_FALSE(graph.hasNode(4464, FloorId{1}));
    EXPECT_EQ(graph.findNode(70000).neighbours, (std::map<PathNodeId, FloorId>{{4464, FloorId{65537}}}));
}

TEST_F(PathGraphTest, EmptyFilesGiveAnEmptyGraph) {
    for (const json& paths : {json::object(), json(nullptr), json{{"nodes", nullptr}, {"links", json::array()}}}) {
        const PathGraph graph = read(paths);
        EXPECT_TRUE(graph.empty());
        EXPECT_FALSE(graph.hasFloor(FloorId{1}));
        // An unknown node gives a default node with id 0, whereas the two calls below throw for an
        // unknown floor. Callers can ask hasFloor() first.
        EXPECT_EQ(graph.findNode(3).id, 0);
        EXPECT_THROW(graph.floorNodes(FloorId{1}), std::out_of_range);
        EXPECT_THROW(graph.hasNode(3, FloorId{1}), std::out_of_range);
    }
}

TEST_F(PathGraphTest, NodesAndLinksMayBeObjects) {
    // Only the values count; the member names a, b and x play no part.
    const json paths = {{"nodes", {{"b", node(2, 2)}, {"a", node(1, 1)}}}, {"links", {{"x", link(1, 2)}}}};
    EXPECT_TRUE(read(paths).hasNode(2, FloorId{2}));
}

TEST_F(PathGraphTest, MalformedContentFailsTheLoad) {
    // Besides wrong types and missing members, the cases hold numbers out of range: 1e30 exceeds a
    // 64-bit id and 5e9 exceeds 32 bits for a floor.
    const json cases[] = {
        json::array(),
        {{"nodes", 5}},
        {{"nodes", {node(1, 1), "node"}}},
        {{"nodes", {{{"x", 1}, {"y", 1}, {"floor_id", 1}}}}},                      // node without id
        {{"nodes", {node(1, 1), node(2, 2)}}, {"links", {{{"source", 1}}}}},       // link without target
        {{"nodes", {node(1, 1)}}, {"links", {link(1, 99)}}},                       // dangling end
        {{"nodes", {node(1, 1), node(2, 2)}}, {"links", {link(1, 2)}}, {"x", 0}},  // fine: control case below
        {{"nodes", {node(1, 1), {{"id", 2}, {"x", "far"}, {"y", 0}, {"floor_id", 2}}}}, {"links", {link(1, 2)}}},
        {{"nodes", {{{"id", 1e30}, {"x", 0}, {"y", 0}, {"floor_id", 1}}}}},
        {{"nodes", {node(1, 1), node(2, 5e9)}}, {"links", {link(1, 2)}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The control case has an extra top-level member, which is ignored. It is found by
        // position, so a case inserted before it shifts this number.
        if (i == 6) {
            EXPECT_NO_THROW(read(cases[i]));
            continue;
        }
        EXPECT_ANY_THROW(read(cases[i])) << cases[i];
    }
}

TEST_F(PathGraphTest, SnapsNodesOntoTheirFloorAndKeepsUnreachableOnes) {
    // Floor index 1 (id 2) is passable only in its top-left 2 x 2 m; floor index 0 nowhere.
    FloorGrid blocked = FloorGrid::Zero(40, 40);
    FloorGrid corner = FloorGrid::Zero(40, 40);
    // Row 0 is the top of the map and cells are 0.5 m wide, so on this 20 x 20 m floor the corner
    // covers x from 0 to 2 and y from 18 to 20.
    corner.topLeftCorner(4, 4).setConstant(1);
    FloorMapSet grids;
    grids.addFloorMap(0.5f, blocked, 40, 40);
    grids.addFloorMap(0.5f, corner, 40, 40);
    grids.updateExtent();

    // Both links start at node 1, which brings all three nodes into the graph.
    const json paths = {{"nodes", {node(1, 1, 5.0f, 5.0f), node(2, 2, 3.0f, 17.0f), node(3, 2, 19.0f, 1.0f)}},
                        {"links", {link(1, 2), link(1, 3)}}};
    PathGraph graph = read(paths, "1:a 2:b");
    // Floor ids start at 1 and grid indices at 0, so floor 2 uses the second grid.
    const FloorsTable table = {{FloorId{1}, {0.0f, 0.0f, FloorIndex{0}, FloorId{1}}},
                               {FloorId{2}, {5.0f, 0.0f, FloorIndex{1}, FloorId{2}}}};
    graph.snapPathNodes(grids, table);

    const PathNode moved = graph.findNode(2);
    // Node 2 started at (3, 17), just outside the corner.
    EXPECT_LT(moved.x, 2.0f);
    EXPECT_GT(moved.y, 17.5f);
    const PathNode unreachable = graph.findNode(3);  // over 10 m from any passable cell
    EXPECT_EQ(unreachable.x, 19.0f);
    EXPECT_EQ(unreachable.y, 1.0f);
    EXPECT_EQ(graph.findNode(1).x, 5.0f);  // its floor has no passable cell at all

    // Without a floors table every floor snaps on the first grid.
    PathGraph onFirst = read(paths, "1:a 2:b");
    onFirst.snapPathNodes(grids, {});
    // The first grid is blocked everywhere, so the node stays at 3; on its own grid it would have
    // moved below 2.
    EXPECT_EQ(onFirst.findNode(2).x, 3.0f);
    // A floor the table lacks is left alone.
    PathGraph unknown = read(paths, "1:a 2:b");
    unknown.snapPathNodes(grids, {{FloorId{1}, {0.0f, 0.0f, FloorIndex{0}, FloorId{1}}}});
    EXPECT_EQ(unknown.findNode(2).x, 3.0f);
}
