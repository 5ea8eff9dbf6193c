/*
 * Turns the parsed paths.json into links between floors. Nodes are first indexed by id, then each
 * link is resolved to its two end nodes and kept when they lie on different floors that are both
 * listed. Nodes enter the graph as ends of kept links, so one without such a link is left out.
 * Links are stored as they are met, so an error in a later link leaves the earlier ones in the
 * graph.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/model/BuildingConfig.h"
#include "engine/model/JsonValues.h"
#include "engine/model/ModelLoadError.h"
#include "engine/model/PathGraph.h"

using nlohmann::json;

namespace {

const std::string kContext = "paths.json";

// The elements of a list member: an array's elements, an object's member values
// in key order, nothing for null or an absent member.
std::vector<const json*> listOf(const json& root, const char* key) {
    // The pointers refer into root, which must outlive the returned list.
    std::vector<const json*> elements;
    const auto found = root.find(key);
    if (found == root.end() || found->is_null()) {
        return elements;
    }
    if (!found->is_array() && !found->is_object()) {
        throw ModelLoadError(kContext + ": \"" + key + "\" must be a list");
    }
    for (const json& element : *found) {
        elements.push_back(&element);
    }
    return elements;
}

PathNodeId nodeIdOf(const json& object, const char* key, const std::string& what) {
    return integerValue(memberOrNull(object, key, kContext + ": " + what), kContext + ": " + what + " " + key);
}

PathNode pathNodeOf(const json& node, PathNodeId id, FloorId floor) {
    PathNode pathNode;
    pathNode.id = id;
    pathNode.floor = floor;
    pathNode.x = floatValue(memberOrNull(node, "x", kContext), kContext + ": node x");
    pathNode.y = floatValue(memberOrNull(node, "y", kContext), kContext + ": node y");
    return pathNode;
}

}  // namespace

void PathGraph::readPaths(const json& root, const BuildingConfig& config) {
    if (root.is_null()) {
        return;
    }
    if (!root.is_object()) {
        throw ModelLoadError(kContext + ": the file must hold an object with \"nodes\" and \"links\"");
    }
    const std::vector<const json*> nodes = listOf(root, "nodes");
    const std::vector<const json*> links = listOf(root, "links");
    const std::vector<FloorId> floorIds = config.listedFloorIds();
    const auto isListed = [&](FloorId floor) {
        return std::find(floorIds.begin(), floorIds.end(), floor) != floorIds.end();
    };

    // The first node with a given id wins.
    std::map<PathNodeId, const json*> nodesById;
    // Each node's id is converted here, so a malformed id fails the load even when no link uses
    // that node.
    for (const json* node : nodes) {
        nodesById.try_emplace(nodeIdOf(*node, "id", "node"), node);
    }
    // Declared outside the lambda because nodeFor returns a reference to it for an id that no node
    // has.
    const json emptyNode;
    const auto nodeFor = [&](PathNodeId id) -> const json& {
        const auto found = nodesById.find(id);
        return found == nodesById.end() ? emptyNode : *found->second;
    };

    for (const json* link : links) {
        const PathNodeId sourceId = nodeIdOf(*link, "source", "link");
        const PathNodeId targetId = nodeIdOf(*link, "target", "link");
        const json& source = nodeFor(sourceId);
        const json& target = nodeFor(targetId);
        const json sourceFloorValue = memberOrNull(source, "floor_id", kContext);
        const json targetFloorValue = memberOrNull(target, "floor_id", kContext);
        // The raw JSON values are compared before any conversion, so 3 and 3.0 count as the same
        // floor, and a link within one floor is dropped without its floor id being checked.
        if (sourceFloorValue == targetFloorValue) {
            continue;  // same floor (numbers compare by value)
        }
        const FloorId sourceFloor = floorIdValue(sourceFloorValue, kContext + ": floor_id of node");
        // An unlisted source floor drops the link before the target's floor id is converted.
        if (!isListed(sourceFloor)) {
            continue;
        }
        const FloorId targetFloor = floorIdValue(targetFloorValue, kContext + ": floor_id of node");
        if (!isListed(targetFloor)) {
            continue;
        }
        const PathNodeId sourceNodeId = nodeIdOf(source, "id", "node");
        const PathNodeId targetNodeId = nodeIdOf(target, "id", "node");
        addFloor(sourceFloor);
        addFloor(targetFloor);
        addNode(pathNodeOf(source, sourceNodeId, sourceFloor));
        addNode(pathNodeOf(target, targetNodeId, targetFloor));
        // Each link is stored in both directions: one from node 7 on floor 1 to node 12 on floor 2
        // gives 7 the neighbour 12 -> 2 and 12 the neighbour 7 -> 1. Both entries exist by now,
        // and a repeated link changes nothing.
        floors_[sourceFloor][sourceNodeId].neighbours.try_emplace(targetNodeId, targetFloor);
        floors_[targetFloor][targetNodeId].neighbours.try_emplace(sourceNodeId, sourceFloor);
    }
}
