#pragma once
// A synthetic building path graph for benchmarks: two floors of walkable grid joined by
// stairs and elevators, some links one-way or not accessible.
#include <cstddef>

#include "Model/OBNGraph.h"

struct SyntheticPathGraph {
    OBNNodeList nodes;
    OBNLinkList links;
    OBNIndoorPoint source;
    OBNIndoorPoint destination;
};

// Exactly `nodeCount` nodes and `linkCount` links (nodeCount must be even, linkCount about twice it).
SyntheticPathGraph makeSyntheticPathGraph(size_t nodeCount, size_t linkCount, unsigned seed);
