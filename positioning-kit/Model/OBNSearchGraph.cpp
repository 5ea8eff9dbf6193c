/*
 * Finds cheapest routes between named nodes with Boost's Dijkstra search. Vertices are array
 * positions shared by graph_, names_ and inGraph_, which must always grow together. Real nodes lie
 * below firstSpare_ and blank spares from there on; shortestRouteWith borrows spares for temporary
 * nodes and returns them afterwards. A node counts as part of the graph once an edge has touched
 * it, and only then can lookups by name find it. Weights come from a value given for the edge, or
 * else from the rule.
 */
#include "Model/OBNSearchGraph.h"

#include <algorithm>
#include <limits>

#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <boost/property_map/function_property_map.hpp>

namespace {
// Thrown to leave Boost's search early, as a visitor has no return value to stop it with.
struct DestinationReached {};

// Stops the search once the destination is settled: its distance is final then.
class StopAtDestination : public boost::default_dijkstra_visitor {
public:
    explicit StopAtDestination(size_t destination) : destination_(destination) {}
    template <class Vertex, class Graph>
    void examine_vertex(Vertex vertex, const Graph&) {
        // Boost calls this when a vertex leaves the queue, not when it is first seen, so a cheaper
        // path cannot turn up later.
        if (vertex == destination_) throw DestinationReached{};
    }

private:
    size_t destination_;
};
}  // namespace

// Members initialise in declaration order: graph_ must read names before names_ moves it away, and
// firstSpare_ must follow names_.
OBNSearchGraph::OBNSearchGraph(std::vector<std::string> names, size_t spareNodes, WeightRule rule)
    : graph_(names.size() + spareNodes), names_(std::move(names)), rule_(std::move(rule)), firstSpare_(names_.size()) {
    names_.resize(firstSpare_ + spareNodes);
    // No vertex belongs to the graph yet, not even the named ones; addDirectedEdge admits them.
    inGraph_.assign(names_.size(), false);
}

// Rebuilds the index only after membership has changed, so a run of edge additions costs one
// rebuild at the next lookup. It writes the cache from a const method, so simultaneous lookups
// need outside locking.
const std::unordered_map<std::string, OBNSearchGraph::Vertex>& OBNSearchGraph::nameIndex() const {
    if (!byNameIsCurrent_) {
        byName_.clear();
        for (Vertex vertex = 0; vertex < names_.size(); ++vertex)
            if (inGraph_[vertex]) byName_.try_emplace(names_[vertex], vertex);
        byNameIsCurrent_ = true;
    }
    return byName_;
}

std::optional<OBNSearchGraph::Vertex> OBNSearchGraph::findVertex(const std::string& name) const {
    const auto& index = nameIndex();
    auto found = index.find(name);
    if (found == index.end()) return std::nullopt;
    return found->second;
}

OBNSearchGraph::Vertex OBNSearchGraph::vertexNamed(const std::string& name) {
    if (auto found = findVertex(name)) return *found;
    // A new name takes a spare vertex, or a new one (spares stay after it).
    names_.push_back(name);
    // All three containers grow by one here, keeping their positions aligned.
    inGraph_.push_back(false);
    Vertex vertex = boost::add_vertex(graph_);
    // With A and B at 0 and 1 and spares at 2 and 3, a new C is added as 4. Swapping names puts C
    // at 2 and the blank at 4, and firstSpare_ becomes 3, so spares are again the tail. inGraph_
    // needs no swap, as both entries are false.
    if (firstSpare_ < vertex) {
        // Spares have no edges and are in no route, so only the names change places.
        std::swap(names_[firstSpare_], names_[vertex]);
        vertex = firstSpare_;
    }
    ++firstSpare_;
    return vertex;
}

void OBNSearchGraph::addDirectedEdge(Vertex from, Vertex to) {
    for (Vertex vertex : {from, to}) {
        if (!inGraph_[vertex]) {
            inGraph_[vertex] = true;
            byNameIsCurrent_ = false;
        }
    }
    // The check prevents parallel edges when the same pair is added twice.
    if (!boost::edge(from, to, graph_).second) boost::add_edge(from, to, graph_);
    // Adding an edge without a weight drops an earlier given one, so the rule decides again.
    givenWeights_.erase(edgeKey(from, to));
}

void OBNSearchGraph::addDirectedEdge(Vertex from, Vertex to, std::optional<float> weight) {
    addDirectedEdge(from, to);
    // Must follow the call above, which erases the given weight. An absent weight is stored as 0
    // and does not fall back to the rule.
    givenWeights_[edgeKey(from, to)] = weight.value_or(0.0f);
}

float OBNSearchGraph::weightOf(Vertex from, Vertex to) const {
    // The empty check spares the search a hash lookup per edge when all weights come from the
    // rule.
    if (!givenWeights_.empty()) {
        auto given = givenWeights_.find(edgeKey(from, to));
        if (given != givenWeights_.end()) return given->second;
    }
    return rule_ ? rule_(from, to) : 0.0f;
}

void OBNSearchGraph::addDirectedEdge(const std::string& from, const std::string& to, std::optional<float> weight) {
    Vertex source = vertexNamed(from);
    // source stays valid even if this call swaps names, because firstSpare_ has already moved past
    // it.
    Vertex target = vertexNamed(to);
    addDirectedEdge(source, target, weight);
}

void OBNSearchGraph::addTwoWayEdge(const std::string& from, const std::string& to, std::optional<float> weight) {
    addDirectedEdge(from, to, weight);
    addDirectedEdge(to, from, weight);
}

void OBNSearchGraph::removeDirectedEdge(const std::string& from, const std::string& to) {
    auto source = findVertex(from);
    auto target = findVertex(to);
    if (!source || !target) return;
    // Only the edge goes; both nodes stay in the graph and can still be found by name.
    boost::remove_edge(*source, *target, graph_);
    givenWeights_.erase(edgeKey(*source, *target));
}

void OBNSearchGraph::removeTwoWayEdge(const std::string& from, const std::string& to) {
    removeDirectedEdge(from, to);
    removeDirectedEdge(to, from);
}

// No value means that a node or the edge is missing, which differs from an edge of weight 0.
std::optional<float> OBNSearchGraph::weightOfEdge(const std::string& from, const std::string& to) const {
    auto source = findVertex(from);
    auto target = findVertex(to);
    if (!source || !target) return std::nullopt;
    if (!boost::edge(*source, *target, graph_).second) return std::nullopt;
    return weightOf(*source, *target);
}

std::optional<std::vector<std::string>> OBNSearchGraph::shortestRoute(const std::string& from,
                                                                      const std::string& to) const {
    auto start = findVertex(from);
    auto destination = findVertex(to);
    if (!start || !destination) return std::nullopt;
    return shortestRoute(*start, *destination);
}

// Weights must not be negative: Boost throws on such an edge, and only DestinationReached is
// caught here.
std::optional<std::vector<std::string>> OBNSearchGraph::shortestRoute(Vertex start, Vertex destination) const {
    if (!isInGraph(start) || !isInGraph(destination)) return std::nullopt;
    if (start == destination) return std::vector<std::string>{names_[start]};

    size_t count = boost::num_vertices(graph_);
    std::vector<Vertex> predecessor(count);
    std::vector<float> distance(count, std::numeric_limits<float>::max());
    auto index = boost::get(boost::vertex_index, graph_);
    try {
        boost::dijkstra_shortest_paths(
            graph_, start,
            boost::predecessor_map(boost::make_iterator_property_map(predecessor.begin(), index))
                .distance_map(boost::make_iterator_property_map(distance.begin(), index))
                .weight_map(boost::make_function_property_map<Graph::edge_descriptor, float>(
                    [this](const Graph::edge_descriptor& edge) {
                        // Weights are computed as edges are examined, so edges the search does not
                        // reach before stopping cost nothing.
                        return weightOf(boost::source(edge, graph_), boost::target(edge, graph_));
                    }))
                .visitor(StopAtDestination(destination)));
    } catch (const DestinationReached&) {
    }
    // Still at the starting maximum, so no path leads to the destination.
    if (distance[destination] == std::numeric_limits<float>::max()) return std::nullopt;

    std::vector<std::string> route;
    // Walks back from the destination: for A, B, C it collects C, B, A, which is then reversed. A
    // vertex that is its own predecessor ends the walk.
    for (Vertex vertex = destination;; vertex = predecessor[vertex]) {
        route.push_back(names_[vertex]);
        if (vertex == start || predecessor[vertex] == vertex) break;
    }
    std::reverse(route.begin(), route.end());
    return route;
}

// Extra node i lives at vertex firstSpare_ + i, and callers must use these numbers in extraEdges,
// from and to: with firstSpare_ at 5, the second extra node is 6. The extra nodes and edges last
// for this one search.
std::optional<std::vector<std::string>> OBNSearchGraph::shortestRouteWith(const std::vector<std::string>& extraNodes,
                                                                          const std::vector<ExtraEdge>& extraEdges,
                                                                          Vertex from, Vertex to) {
    // Adds spares only when too few exist; they remain for later calls. With 6 vertices,
    // firstSpare_ at 5 and 3 extra nodes, two are added.
    while (names_.size() < firstSpare_ + extraNodes.size()) {
        names_.emplace_back();
        inGraph_.push_back(false);
        boost::add_vertex(graph_);
    }
    // Puts the graph back as it was, also when the search throws.
    struct Restore {
        OBNSearchGraph& graph;
        size_t extraCount;
        std::vector<std::pair<Vertex, Vertex>> addedEdges;
        std::vector<std::pair<Vertex, bool>> previousMembership;
        ~Restore() {
            for (auto [source, target] : addedEdges) {
                // Edges leaving a spare are cleared in bulk below. That does not cover edges from
                // real nodes into a spare, so these are removed one by one.
                if (source < graph.firstSpare_) boost::remove_edge(source, target, graph.graph_);
                graph.givenWeights_.erase(edgeKey(source, target));
            }
            for (size_t i = 0; i < extraCount; ++i) {
                Vertex spare = graph.firstSpare_ + i;
                boost::clear_out_edges(spare, graph.graph_);
                graph.names_[spare].clear();
                graph.inGraph_[spare] = false;
            }
            // Goes backwards because a vertex may be recorded twice: first false, then true after
            // an edge admitted it. The oldest record is applied last and wins.
            for (auto it = previousMembership.rbegin(); it != previousMembership.rend(); ++it)
                graph.inGraph_[it->first] = it->second;
            // The index may have been rebuilt with the extra names during the search.
            graph.byNameIsCurrent_ = false;
        }
    } restore{*this, extraNodes.size(), {}, {}};

    // Runs after restore exists, so an exception from here on still undoes the changes.
    for (size_t i = 0; i < extraNodes.size(); ++i) names_[firstSpare_ + i] = extraNodes[i];
    for (const auto& edge : extraEdges) {
        // Extra edges always touch an extra node, so they never replace an edge of the graph.
        bool existed = boost::edge(edge.from, edge.to, graph_).second;
        for (Vertex vertex : {edge.from, edge.to})
            if (vertex < firstSpare_) restore.previousMembership.push_back({vertex, inGraph_[vertex]});
        // Membership has to be recorded before this call, which sets it to true.
        addDirectedEdge(edge.from, edge.to, edge.weight);
        if (!existed) restore.addedEdges.push_back({edge.from, edge.to});
    }
    // The route holds copies of the names and is complete before restore's destructor blanks the
    // spares.
    return shortestRoute(from, to);
}
