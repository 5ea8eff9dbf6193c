#pragma once
// The router's search graph: every usable direction of every edge as an arc, frozen in one
// block (Boost's compressed sparse row graph). Arc weights live beside it, one list per routing
// profile, each weighed once. A search starts from several nodes at once (the ends of the edge
// the start lies on) and ends at the best of several (the ends of the destination's edge).
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <boost/graph/compressed_sparse_row_graph.hpp>

#include "platform/map/RoutingGraph.h"

namespace platform::routing {

// An arc is an edge in one direction: arc = edge * 2 + (1 when against its positions).
inline uint32_t arcOf(uint32_t edge, bool backward) { return edge * 2 + (backward ? 1 : 0); }

class RouteSearch {
public:
    static constexpr double kClosed = std::numeric_limits<double>::infinity();

    // `forwardOnly(edge)` leaves out the edge's backward arc.
    template <class ForwardOnly>
    RouteSearch(const RoutingGraph& graph, const ForwardOnly& forwardOnly)
        : RouteSearch(graph, arcsOf(graph, forwardOnly)) {}

    struct Seed {
        uint32_t node;
        double cost;  // seconds already spent on reaching the node, or still to spend after it
    };
    struct Path {
        double cost;
        uint32_t source;             // the seed the path starts from (index into the sources)
        uint32_t target;             // the seed it ends at (index into the targets)
        std::vector<uint32_t> arcs;  // in travel order
    };

    // Dijkstra's algorithm on a 4-ary heap; weights indexed by arc, kClosed for an arc not to use.
    std::optional<Path> cheapest(const std::vector<Seed>& sources, const std::vector<Seed>& targets,
                                 const std::vector<double>& weights) const;

private:
    struct Arc {
        uint32_t from, to, arc;
    };
    template <class ForwardOnly>
    static std::vector<Arc> arcsOf(const RoutingGraph& graph, const ForwardOnly& forwardOnly) {
        std::vector<Arc> arcs;
        arcs.reserve(graph.edges().size() * 2);
        for (uint32_t e = 0; e < graph.edges().size(); ++e) {
            const GraphEdge& edge = graph.edges()[e];
            arcs.push_back({edge.from, edge.to, arcOf(e, false)});
            if (!forwardOnly(e)) arcs.push_back({edge.to, edge.from, arcOf(e, true)});
        }
        return arcs;
    }
    RouteSearch(const RoutingGraph& graph, const std::vector<Arc>& arcs);

    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, uint32_t, boost::no_property,
                                                     uint32_t, uint32_t>;
    Graph graph_;
    std::vector<uint32_t> arcSource_;  // by arc, for walking a path back
};

}  // namespace platform::routing
