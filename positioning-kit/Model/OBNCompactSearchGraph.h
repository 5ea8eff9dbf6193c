#pragma once
// A frozen copy of a search graph's edges in one block (Boost's compressed sparse row graph),
// weights stored beside them, and Dijkstra's algorithm over it. A search can add a few edges of
// its own (the attached points of a route) without copying or changing the block: they are
// examined after each vertex's own edges.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include <boost/graph/compressed_sparse_row_graph.hpp>

class OBNCompactSearchGraph {
public:
    using Vertex = size_t;
    struct Edge {
        Vertex from;
        Vertex to;
        float weight;
    };

    // `edges` sorted by source, each source's edges in the order a search examines them.
    OBNCompactSearchGraph(size_t vertexCount, const std::vector<std::pair<Vertex, Vertex>>& edges,
                          const std::vector<float>& weights);

    // The vertices from start to destination, as Boost's dijkstra_shortest_paths finds them
    // (4-ary heap, stopped once the destination is settled); nothing when it cannot be reached.
    // Throws boost::negative_edge on a negative weight. `extraEdges` must not repeat a pair.
    std::optional<std::vector<Vertex>> shortestPath(Vertex start, Vertex destination,
                                                    const std::vector<Edge>& extraEdges) const;

private:
    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, float, boost::no_property,
                                                     uint32_t, uint32_t>;
    Graph graph_;
};
