#pragma once
// The weighted directed graph the path graph search runs on (Boost Graph Library).
// Nodes are named by text; a later edge between the same two nodes in the same
// direction replaces the earlier one.
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <boost/graph/adjacency_list.hpp>

class OBNSearchGraph {
public:
    void addDirectedEdge(const std::string& from, const std::string& to, const std::string& name,
                         std::optional<float> weight);
    void addTwoWayEdge(const std::string& from, const std::string& to, const std::string& name,
                       std::optional<float> weight);
    void removeDirectedEdge(const std::string& from, const std::string& to);
    void removeTwoWayEdge(const std::string& from, const std::string& to);

    // The node names from start to destination by Dijkstra's algorithm over 32-bit weights;
    // nothing when the start is not in the graph or the destination cannot be reached.
    std::optional<std::vector<std::string>> shortestRoute(const std::string& from, const std::string& to) const;

    bool containsNode(const std::string& name) const { return indexOf_.count(name) != 0; }
    size_t edgeCount() const { return boost::num_edges(graph_); }
    // The weight of the edge from one node to another, when there is one.
    std::optional<float> weightOfEdge(const std::string& from, const std::string& to) const;

private:
    struct EdgeProperties {
        std::string name;
        float weight = 0.0f;
    };
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, boost::no_property, EdgeProperties>;
    using Vertex = Graph::vertex_descriptor;

    Vertex vertexNamed(const std::string& name);
    std::optional<Vertex> findVertex(const std::string& name) const;

    Graph graph_;
    std::unordered_map<std::string, Vertex> indexOf_;
    std::vector<std::string> names_;
};
