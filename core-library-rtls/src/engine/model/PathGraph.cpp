/*
 * Keeps nodes in ordered maps, by floor id and then by node id, and moves them onto passable grid
 * cells. Snapping visits just the nodes already held, so it belongs after the graph is filled. It
 * changes coordinates alone: ids, floors and neighbours stay as they were.
 */
#include "engine/model/PathGraph.h"

#include "engine/model/FloorMapSet.h"

bool PathGraph::hasFloor(FloorId floorId) const { return floors_.contains(floorId); }

bool PathGraph::hasNode(PathNodeId nodeId, FloorId floorId) const { return floors_.at(floorId).contains(nodeId); }

PathGraph::FloorNodes PathGraph::floorNodes(FloorId floorId) const { return floors_.at(floorId); }

PathNode PathGraph::findNode(PathNodeId nodeId) const {
    for (const auto& [floorId, nodes] : floors_) {
        const auto found = nodes.find(nodeId);
        if (found != nodes.end()) {
            return found->second;
        }
    }
    return {};
}

void PathGraph::addFloor(FloorId floorId) { floors_.try_emplace(floorId); }

// An id the floor already holds keeps its entry, neighbours included, so a node shared by several
// links can be added again harmlessly.
void PathGraph::addNode(const PathNode& node) { floors_[node.floor].try_emplace(node.id, node); }

void PathGraph::snapPathNodes(const FloorMapSet& floorGrids, const FloorsTable& floorsTable) {
    for (auto& [floorId, nodes] : floors_) {
        const auto info = floorInfoById(floorsTable, floorId);
        // A floor missing from the table, or whose index has no grid, keeps its nodes'
        // coordinates.
        if (!info || !info->index.isBelow(floorGrids.floors().size())) {
            continue;
        }
        for (auto& [nodeId, node] : nodes) {
            const FloorPose snapped = floorGrids.snapOnOwnFloor({info->index, node.x, node.y, 0.0f, 0.0f});
            // A node with no passable cell in reach stays where the file put it.
            if (isNoPose(snapped)) {
                continue;
            }
            node.x = snapped.x;
            node.y = snapped.y;
        }
    }
}
