#pragma once
// The weighted directed graph the path graph search runs on (Boost Graph Library).
// Nodes are named by text; a later edge between the same two nodes in the same direction
// replaces the earlier one. An edge's name is its link's "source -> destination" text,
// which the nodes' names give. An edge's weight is either given with it or follows the
// graph's rule of its two ends. A builder that already numbers its nodes can make the graph
// with one vertex per number and its edges by number, with no text lookups; only nodes
// that take part in an edge are in the graph. Searches run on a frozen copy of the edges
// with their weights, made on the first search after a change (or at once for a graph built
// in one go, whose editable form is made only when a caller edits or inspects edges).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/graph/adjacency_list.hpp>

#include "Model/RouteSearch/internal/CompactSearchGraph.h"

class SearchGraph {
public:
    using Vertex = size_t;

    using WeightRule = std::function<float(Vertex from, Vertex to)>;
    // The name of a numbered node; the text must live as long as the graph.
    using NameOf = std::function<const std::string&(Vertex)>;

    SearchGraph() = default;
    // `nodeCount` vertices named by `nameOf` (read when a route or a lookup by name asks, not
    // copied), room for `spareNodes` extra nodes of a search after them, and the edges from
    // `first` to `last` (pairs of numbers, read twice, weighed by the rule) added in order, built
    // in one go.
    template <class EdgeIterator>
    SearchGraph(size_t nodeCount, NameOf nameOf, size_t spareNodes, WeightRule rule, EdgeIterator first,
                EdgeIterator last)
        : SearchGraph(nodeCount, std::move(nameOf), spareNodes, std::move(rule)) {
        adoptEdges(std::make_shared<const CompactSearchGraph>(
            vertexCount(), first, last, [this](Vertex from, Vertex to) { return rule_ ? rule_(from, to) : 0.0f; }));
    }

    void addDirectedEdge(const std::string& from, const std::string& to, std::optional<float> weight);
    void addTwoWayEdge(const std::string& from, const std::string& to, std::optional<float> weight);
    // With a weight (an absent one counts as 0), or by the graph's rule.
    void addDirectedEdge(Vertex from, Vertex to, std::optional<float> weight);
    void addDirectedEdge(Vertex from, Vertex to);
    void removeDirectedEdge(const std::string& from, const std::string& to);
    void removeTwoWayEdge(const std::string& from, const std::string& to);

    // The node names from start to destination by Dijkstra's algorithm over 32-bit weights;
    // nothing when the start is not in the graph or the destination cannot be reached.
    std::optional<std::vector<std::string>> shortestRoute(const std::string& from, const std::string& to) const;
    std::optional<std::vector<std::string>> shortestRoute(Vertex from, Vertex to) const;

    // A route with a few more nodes (numbered extraNode(0), extraNode(1), ...) and directed edges
    // for this one search; each extra edge touches an extra node. The graph is the same again
    // afterwards. Not for a graph that another search reads at the same time.
    struct ExtraEdge {
        Vertex from;
        Vertex to;
        std::optional<float> weight;
    };
    std::optional<std::vector<std::string>> shortestRouteWith(const std::vector<std::string>& extraNodes,
                                                              const std::vector<ExtraEdge>& extraEdges, Vertex from,
                                                              Vertex to);
    Vertex extraNode(size_t number) const { return firstSpare_ + number; }

    bool containsNode(const std::string& name) const { return findVertex(name).has_value(); }
    size_t edgeCount() const { return boost::num_edges(adjacency()); }
    // The weight of the edge from one node to another, when there is one.
    std::optional<float> weightOfEdge(const std::string& from, const std::string& to) const;

private:
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS>;

    SearchGraph(size_t nodeCount, NameOf nameOf, size_t spareNodes, WeightRule rule);
    // Takes a graph built in one go: its edges live in the frozen copy only.
    void adoptEdges(std::shared_ptr<const CompactSearchGraph> edges);

    static uint64_t edgeKey(Vertex from, Vertex to) { return (static_cast<uint64_t>(from) << 32) | to; }
    float weightOf(Vertex from, Vertex to) const;

    size_t vertexCount() const { return namedByFunction_ + names_.size(); }
    const std::string& nameOf(Vertex vertex) const {
        return vertex < namedByFunction_ ? nameOf_(vertex) : names_[vertex - namedByFunction_];
    }
    std::string& ownName(Vertex vertex) { return names_[vertex - namedByFunction_]; }
    bool isInGraph(Vertex vertex) const { return vertex < inGraph_.size() && inGraph_[vertex]; }
    Vertex vertexNamed(const std::string& name);
    std::optional<Vertex> findVertex(const std::string& name) const;
    const std::unordered_map<std::string, Vertex>& nameIndex() const;
    const CompactSearchGraph& compact() const;
    // The editable graph, rebuilt from the frozen copy when it was built in one go.
    const Graph& adjacency() const;
    Graph& editableGraph();
    std::optional<std::vector<std::string>> shortestRoute(
        Vertex from, Vertex to, const std::vector<CompactSearchGraph::Edge>& extraEdges) const;

    mutable Graph graph_;
    mutable bool graphIsCurrent_ = true;  // false while only the frozen copy holds the edges
    // Vertices below `namedByFunction_` are named by `nameOf_`, the rest by `names_`.
    size_t namedByFunction_ = 0;
    NameOf nameOf_;
    std::vector<std::string> names_;
    std::vector<bool> inGraph_;
    WeightRule rule_;
    std::unordered_map<uint64_t, float> givenWeights_;
    // Names of the nodes in the graph, indexed on the first lookup by name.
    mutable std::unordered_map<std::string, Vertex> byName_;
    mutable bool byNameIsCurrent_ = false;
    // Vertices kept free for the extra nodes of a search.
    size_t firstSpare_ = 0;
    // The edges as searched; dropped on every change to them.
    mutable std::shared_ptr<const CompactSearchGraph> compact_;
};
