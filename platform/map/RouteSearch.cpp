/*
 * Finds the cheapest path with one run of Dijkstra's algorithm, however many seeds there are at
 * either end. The constructor freezes the arcs into the graph and records where each arc starts.
 * The search notes the arc by which each node was reached, and the path is walked back through
 * these two tables. The working arrays are local to the call, so a search changes nothing in the
 * object.
 */
#include "platform/map/RouteSearch.h"

#include <algorithm>

#include <boost/graph/detail/d_ary_heap.hpp>
#include <boost/iterator/transform_iterator.hpp>
#include <boost/property_map/property_map.hpp>
#include <boost/range/iterator_range.hpp>

namespace platform::routing {

namespace {
struct EndsOf {
    template <class Arc>
    std::pair<uint32_t, uint32_t> operator()(const Arc& arc) const {
        return {arc.from, arc.to};
    }
};
// The graph groups its edges by source node, so an edge's place in it is not its arc number; the
// number is stored with the edge to find its weight.
struct NumberOf {
    template <class Arc>
    uint32_t operator()(const Arc& arc) const {
        return arc.arc;
    }
};
}  // namespace

RouteSearch::RouteSearch(const RoutingGraph& graph, const std::vector<Arc>& arcs)
    : graph_(boost::edges_are_unsorted_multi_pass, boost::make_transform_iterator(arcs.begin(), EndsOf()),
             boost::make_transform_iterator(arcs.end(), EndsOf()),
             boost::make_transform_iterator(arcs.begin(), NumberOf()), static_cast<uint32_t>(graph.nodeCount())),
      arcSource_(graph.edges().size() * 2) {
    // Arc numbers have a gap where an edge has no backward arc. That entry stays 0 and is not
    // read, since no edge of the graph carries the number.
    for (const Arc& arc : arcs) arcSource_[arc.arc] = arc.from;
}

std::optional<RouteSearch::Path> RouteSearch::cheapest(const std::vector<Seed>& sources,
                                                       const std::vector<Seed>& targets,
                                                       const std::vector<double>& weights) const {
    const uint32_t count = static_cast<uint32_t>(boost::num_vertices(graph_));
    constexpr uint32_t kNone = UINT32_MAX;
    std::vector<double> cost(count, kClosed);
    std::vector<uint32_t> viaArc(count, kNone);
    std::vector<uint32_t> fromSeed(count, kNone);
    std::vector<uint32_t> indexInHeap(count, 0);
    std::vector<uint8_t> settled(count, 0);
    std::vector<double> stillToGo(count, kClosed);
    std::vector<uint32_t> targetSeed(count, kNone);
    // Of several targets on one node the one with the least cost still to go counts, the first of
    // them on a tie.
    for (uint32_t i = 0; i < targets.size(); ++i)
        if (targets[i].cost < stillToGo[targets[i].node])
            stillToGo[targets[i].node] = targets[i].cost, targetSeed[targets[i].node] = i;

    using CostMap = boost::iterator_property_map<double*, boost::identity_property_map>;
    using IndexMap = boost::iterator_property_map<uint32_t*, boost::identity_property_map>;
    boost::d_ary_heap_indirect<uint32_t, 4, IndexMap, CostMap, std::less<double>> queue(CostMap(cost.data()),
                                                                                        IndexMap(indexInHeap.data()));
    // A node is pushed once and afterwards only updated. The flag stays set after the pop, and the
    // settled test below keeps popped nodes away from update.
    std::vector<uint8_t> queued(count, 0);
    for (uint32_t i = 0; i < sources.size(); ++i) {
        const Seed& seed = sources[i];
        if (seed.cost >= cost[seed.node]) continue;
        cost[seed.node] = seed.cost;
        fromSeed[seed.node] = i;
        if (queued[seed.node])
            queue.update(seed.node);
        else
            queued[seed.node] = 1, queue.push(seed.node);
    }

    double best = kClosed;
    uint32_t bestNode = kNone;
    while (!queue.empty()) {
        uint32_t node = queue.top();
        queue.pop();
        settled[node] = 1;
        if (cost[node] >= best) break;  // nothing cheaper can follow
        // The first target reached need not win: cost 10 with 8 to go gives 18, and a target
        // popped later at 12 with 1 to go lowers that to 13.
        if (stillToGo[node] != kClosed && cost[node] + stillToGo[node] < best) {
            best = cost[node] + stillToGo[node];
            bestNode = node;
        }
        for (auto edge : boost::make_iterator_range(boost::out_edges(node, graph_))) {
            uint32_t arc = graph_[edge];
            double weight = weights[arc];
            if (weight == kClosed) continue;
            uint32_t next = boost::target(edge, graph_);
            // A settled node is not opened again, which is right only while no weight is negative.
            if (settled[next]) continue;
            double through = cost[node] + weight;
            if (through >= cost[next]) continue;
            cost[next] = through;
            viaArc[next] = arc;
            fromSeed[next] = fromSeed[node];
            if (queued[next])
                queue.update(next);
            else
                queued[next] = 1, queue.push(next);
        }
    }
    if (bestNode == kNone) return std::nullopt;

    Path path{best, fromSeed[bestNode], targetSeed[bestNode], {}};
    // A node still at its seed cost has no arc recorded, which ends the walk; if that is the
    // target too, the path has no arcs.
    for (uint32_t node = bestNode; viaArc[node] != kNone; node = arcSource_[viaArc[node]])
        path.arcs.push_back(viaArc[node]);
    std::reverse(path.arcs.begin(), path.arcs.end());
    return path;
}

}  // namespace platform::routing
