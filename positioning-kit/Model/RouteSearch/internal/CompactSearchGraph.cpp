/*
 * Runs one Dijkstra search over the frozen edges together with the caller's extra edges. All
 * working state sits in local arrays indexed by vertex number, so the graph itself is only read.
 * Vertices leave a heap in order of distance, each one relaxing its outgoing edges, and the route
 * is then read backwards through the predecessors.
 */
#include "Model/RouteSearch/internal/CompactSearchGraph.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include <boost/graph/detail/d_ary_heap.hpp>
#include <boost/graph/exception.hpp>
#include <boost/graph/relax.hpp>
#include <boost/property_map/property_map.hpp>
#include <boost/range/iterator_range.hpp>

std::optional<std::vector<CompactSearchGraph::Vertex>> CompactSearchGraph::shortestPath(
    Vertex start, Vertex destination, const std::vector<Edge>& extraEdges) const {
    // Start, destination and extra edges may use numbers past the frozen block, so the arrays
    // cover the highest one: 10 stored vertices with an extra edge to vertex 11 give 12 entries.
    size_t count = std::max<size_t>({boost::num_vertices(graph_), start + 1, destination + 1});
    for (const Edge& edge : extraEdges) count = std::max<size_t>({count, edge.from + 1, edge.to + 1});

    // The largest float stands for "not reached"; closed_plus returns it unchanged when either
    // operand equals it.
    constexpr float infinity = std::numeric_limits<float>::max();
    const boost::closed_plus<float> combine(infinity);
    std::vector<float> distance(count, infinity);
    // 32-bit numbers keep the search's working arrays small.
    std::vector<uint32_t> predecessor(count);
    // Each vertex begins as its own predecessor, a mark the walk back at the end also stops on.
    std::iota(predecessor.begin(), predecessor.end(), uint32_t{0});
    std::vector<uint32_t> indexInHeap(count, 0);
    enum class Color : uint8_t { unseen, queued, settled };
    std::vector<Color> color(count, Color::unseen);

    using DistanceMap = boost::iterator_property_map<float*, boost::identity_property_map>;
    using IndexMap = boost::iterator_property_map<uint32_t*, boost::identity_property_map>;
    boost::d_ary_heap_indirect<Vertex, 4, IndexMap, DistanceMap, std::less<float>> queue(DistanceMap(distance.data()),
                                                                                         IndexMap(indexInHeap.data()));

    // The same steps, in the same order, as Boost's search, so ties fall the same way.
    auto examine = [&](Vertex from, Vertex to, float weight) {
        // Tested before the settled check, so a negative edge throws even when it leads back to a
        // finished vertex.
        if (combine(0.0f, weight) < 0.0f) throw boost::negative_edge();
        Color seen = color[to];
        if (seen == Color::settled) return;
        float through = combine(distance[from], weight);
        bool decreased = false;
        if (through < distance[to]) {
            float before = distance[to];
            distance[to] = through;
            if (distance[to] < before) {
                predecessor[to] = static_cast<uint32_t>(from);
                decreased = true;
            }
        }
        // The distance must be stored before the push or update, because the heap orders its
        // entries by reading that array.
        if (seen == Color::unseen) {
            color[to] = Color::queued;
            queue.push(to);
        } else if (decreased) {
            queue.update(to);
        }
    };

    distance[start] = 0.0f;
    color[start] = Color::queued;
    queue.push(start);
    const size_t ownVertices = boost::num_vertices(graph_);
    while (!queue.empty()) {
        Vertex vertex = queue.top();
        queue.pop();
        if (vertex == destination) break;  // its distance is final
        // A vertex numbered past the block has no row in it; its edges can come only from the
        // extra list.
        if (vertex < ownVertices)
            for (auto edge : boost::make_iterator_range(boost::out_edges(static_cast<uint32_t>(vertex), graph_)))
                examine(vertex, boost::target(edge, graph_), graph_[edge]);
        // The whole extra list is scanned for each vertex taken from the heap, which suits only a
        // short list.
        for (const Edge& extra : extraEdges)
            if (extra.from == vertex) examine(vertex, extra.to, extra.weight);
        color[vertex] = Color::settled;
    }
    if (distance[destination] == infinity) return std::nullopt;

    std::vector<Vertex> path;
    // When start equals destination, this yields a path of that single vertex.
    for (Vertex vertex = destination;; vertex = predecessor[vertex]) {
        path.push_back(vertex);
        if (vertex == start || predecessor[vertex] == vertex) break;
    }
    std::reverse(path.begin(), path.end());
    return path;
}
