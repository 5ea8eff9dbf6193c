#include "Model/OBNSearchGraph.h"

#include <algorithm>
#include <limits>

#include <boost/graph/dijkstra_shortest_paths.hpp>

namespace {
struct DestinationReached {};

// Stops the search once the destination is settled: its distance is final then.
class StopAtDestination : public boost::default_dijkstra_visitor {
public:
    explicit StopAtDestination(size_t destination) : destination_(destination) {}
    template <class Vertex, class Graph>
    void examine_vertex(Vertex vertex, const Graph&) {
        if (vertex == destination_) throw DestinationReached{};
    }

private:
    size_t destination_;
};
}  // namespace

OBNSearchGraph::Vertex OBNSearchGraph::vertexNamed(const std::string& name) {
    auto [entry, inserted] = indexOf_.try_emplace(name, 0);
    if (inserted) {
        entry->second = boost::add_vertex(graph_);
        names_.push_back(name);
    }
    return entry->second;
}

std::optional<OBNSearchGraph::Vertex> OBNSearchGraph::findVertex(const std::string& name) const {
    auto found = indexOf_.find(name);
    if (found == indexOf_.end()) return std::nullopt;
    return found->second;
}

void OBNSearchGraph::addDirectedEdge(const std::string& from, const std::string& to, const std::string& name,
                                     std::optional<float> weight) {
    Vertex source = vertexNamed(from);
    Vertex target = vertexNamed(to);
    EdgeProperties properties{name, weight.value_or(0.0f)};
    auto [existing, found] = boost::edge(source, target, graph_);
    if (found)
        graph_[existing] = std::move(properties);
    else
        boost::add_edge(source, target, std::move(properties), graph_);
}

void OBNSearchGraph::addTwoWayEdge(const std::string& from, const std::string& to, const std::string& name,
                                   std::optional<float> weight) {
    addDirectedEdge(from, to, name, weight);
    addDirectedEdge(to, from, name, weight);
}

void OBNSearchGraph::removeDirectedEdge(const std::string& from, const std::string& to) {
    auto source = findVertex(from);
    auto target = findVertex(to);
    if (source && target) boost::remove_edge(*source, *target, graph_);
}

void OBNSearchGraph::removeTwoWayEdge(const std::string& from, const std::string& to) {
    removeDirectedEdge(from, to);
    removeDirectedEdge(to, from);
}

std::optional<float> OBNSearchGraph::weightOfEdge(const std::string& from, const std::string& to) const {
    auto source = findVertex(from);
    auto target = findVertex(to);
    if (!source || !target) return std::nullopt;
    auto [edge, found] = boost::edge(*source, *target, graph_);
    if (!found) return std::nullopt;
    return graph_[edge].weight;
}

std::optional<std::vector<std::string>> OBNSearchGraph::shortestRoute(const std::string& from,
                                                                      const std::string& to) const {
    auto start = findVertex(from);
    auto destination = findVertex(to);
    if (!start || !destination) return std::nullopt;
    if (*start == *destination) return std::vector<std::string>{from};

    size_t count = boost::num_vertices(graph_);
    std::vector<Vertex> predecessor(count);
    std::vector<float> distance(count, std::numeric_limits<float>::max());
    try {
        boost::dijkstra_shortest_paths(
            graph_, *start,
            boost::predecessor_map(boost::make_iterator_property_map(predecessor.begin(),
                                                                     boost::get(boost::vertex_index, graph_)))
                .distance_map(
                    boost::make_iterator_property_map(distance.begin(), boost::get(boost::vertex_index, graph_)))
                .weight_map(boost::get(&EdgeProperties::weight, graph_))
                .visitor(StopAtDestination(*destination)));
    } catch (const DestinationReached&) {
    }
    if (distance[*destination] == std::numeric_limits<float>::max()) return std::nullopt;

    std::vector<std::string> route;
    for (Vertex vertex = *destination;; vertex = predecessor[vertex]) {
        route.push_back(names_[vertex]);
        if (vertex == *start || predecessor[vertex] == vertex) break;
    }
    std::reverse(route.begin(), route.end());
    return route;
}
