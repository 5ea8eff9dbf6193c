#pragma once

#include <cstdint>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/model/FloorsTable.h"

class BuildingConfig;
class FloorMapSet;

// Node ids of paths.json, kept wide so that distinct ids never collide.
using PathNodeId = std::int64_t;

// A node at one end of a link between two floors, in engine metres (y up).
struct PathNode {
    PathNodeId id = 0;
    FloorId floor;
    float x = 0.0f;
    float y = 0.0f;
    std::map<PathNodeId, FloorId> neighbours;  // neighbour node id -> its floor id
};

// The cross-floor links of the building's walking graph: the only part of
// paths.json the engine needs to let positions change floor.
class PathGraph {
public:
    using FloorNodes = std::map<PathNodeId, PathNode>;

    // Fills the graph from a parsed paths.json, keeping links between two different
    // floors that floorInfo.txt lists. Throws on malformed content (ids out of range
    // give ModelLoadError; wrong JSON types the JSON reader's error).
    void readPaths(const nlohmann::json& json, const BuildingConfig& config);

    // Moves each node onto a passable cell of its floor (10 m search). A node with no
    // passable cell in reach keeps its coordinates.
    void snapPathNodes(const FloorMapSet& floorGrids, const FloorsTable& floorsTable);

    bool empty() const { return floors_.empty(); }
    bool hasFloor(FloorId floorId) const;
    // Throws std::out_of_range when the floor has no entry.
    bool hasNode(PathNodeId nodeId, FloorId floorId) const;
    // A copy of the floor's nodes; throws std::out_of_range when the floor has no entry.
    FloorNodes floorNodes(FloorId floorId) const;
    // The first node with that id, floors in ascending id order; a node with id 0,
    // floor 0, position (0, 0) and no neighbours when no floor holds it.
    PathNode findNode(PathNodeId nodeId) const;

    const std::map<FloorId, FloorNodes>& floors() const { return floors_; }

    void addFloor(FloorId floorId);
    // Inserts the node under its floor unless the floor already holds its id.
    void addNode(const PathNode& node);

private:
    std::map<FloorId, FloorNodes> floors_;
};
