#pragma once
// A frozen copy of a search graph's edges in one block (Boost's compressed sparse row graph),
// weights stored beside them, and Dijkstra's algorithm over it. A search can add a few edges of
// its own (the attached points of a route) without copying or changing the block: they are
// examined after each vertex's own edges.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/iterator/transform_iterator.hpp>
#include <boost/range/iterator_range.hpp>

class CompactSearchGraph {
public:
    using Vertex = size_t;
    struct Edge {
        Vertex from;
        Vertex to;
        float weight;
    };

    using EdgeList = std::vector<std::pair<uint32_t, uint32_t>>;

    using WeightOf = std::function<float(Vertex from, Vertex to)>;

    // A search examines each vertex's edges in the order given; a repeated edge must have the
    // same weight (it then changes no search). Each edge's weight is asked for once.
    CompactSearchGraph(size_t vertexCount, const EdgeList& edges, const WeightOf& weightOf)
        : CompactSearchGraph(vertexCount, edges.begin(), edges.end(), weightOf) {}
    // The same from edges read twice straight from their source (pairs of vertex numbers),
    // with no list of them in between.
    template <class EdgeIterator>
    CompactSearchGraph(size_t vertexCount, EdgeIterator first, EdgeIterator last, const WeightOf& weightOf)
        : graph_(
              boost::edges_are_unsorted_multi_pass, first, last,
              boost::make_transform_iterator(
                  first, [&](const std::pair<uint32_t, uint32_t>& edge) { return weightOf(edge.first, edge.second); }),
              vertexCount) {}

    size_t vertexCount() const { return boost::num_vertices(graph_); }
    template <class Visit>  // visit(from, to, weight) for every edge in search order
    void forEachEdge(const Visit& visit) const {
        for (auto edge : boost::make_iterator_range(boost::edges(graph_)))
            visit(Vertex{boost::source(edge, graph_)}, Vertex{boost::target(edge, graph_)}, graph_[edge]);
    }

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
