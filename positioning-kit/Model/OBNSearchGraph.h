#pragma once
// The weighted directed graph the path graph search runs on (Boost Graph Library).
// Nodes are named by text; a later edge between the same two nodes in the same direction
// replaces the earlier one. An edge's name is its link's "source -> destination" text,
// which the nodes' names give, so edges keep only their weight. A builder that already numbers its nodes can make the graph
// with one vertex per number and add edges by number, with no text lookups; only nodes
// that take part in an edge are in the graph.
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/graph/adjacency_list.hpp>

class OBNSearchGraph {
public:
    using Vertex = size_t;

    OBNSearchGraph() = default;
    // One vertex per name, numbered in order.
    explicit OBNSearchGraph(std::vector<std::string> names);

    void addDirectedEdge(const std::string& from, const std::string& to, std::optional<float> weight);
    void addTwoWayEdge(const std::string& from, const std::string& to, std::optional<float> weight);
    void addDirectedEdge(Vertex from, Vertex to, std::optional<float> weight);
    // Room for a node's edges, so a builder that knows them grows each list once.
    void reserveEdges(Vertex from, size_t count) { graph_.out_edge_list(from).reserve(count); }
    void removeDirectedEdge(const std::string& from, const std::string& to);
    void removeTwoWayEdge(const std::string& from, const std::string& to);

    // The node names from start to destination by Dijkstra's algorithm over 32-bit weights;
    // nothing when the start is not in the graph or the destination cannot be reached.
    std::optional<std::vector<std::string>> shortestRoute(const std::string& from, const std::string& to) const;
    std::optional<std::vector<std::string>> shortestRoute(Vertex from, Vertex to) const;

    bool containsNode(const std::string& name) const { return findVertex(name).has_value(); }
    size_t edgeCount() const { return boost::num_edges(graph_); }
    // The weight of the edge from one node to another, when there is one.
    std::optional<float> weightOfEdge(const std::string& from, const std::string& to) const;

private:
    struct EdgeProperties {
        float weight = 0.0f;
    };
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property, EdgeProperties,
                                        boost::no_property, boost::vecS>;

    bool isInGraph(Vertex vertex) const { return vertex < inGraph_.size() && inGraph_[vertex]; }
    Vertex vertexNamed(const std::string& name);
    std::optional<Vertex> findVertex(const std::string& name) const;
    const std::unordered_map<std::string, Vertex>& nameIndex() const;

    Graph graph_;
    std::vector<std::string> names_;
    std::vector<bool> inGraph_;
    // Names of the nodes in the graph, indexed on the first lookup by name.
    mutable std::unordered_map<std::string, Vertex> byName_;
    mutable bool byNameIsCurrent_ = false;
};
