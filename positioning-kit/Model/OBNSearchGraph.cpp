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

OBNSearchGraph::OBNSearchGraph(std::vector<std::string> names)
    : graph_(names.size()), names_(std::move(names)), inGraph_(names_.size(), false) {}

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
    names_.push_back(name);
    inGraph_.push_back(false);
    return boost::add_vertex(graph_);
}

void OBNSearchGraph::addDirectedEdge(Vertex from, Vertex to, std::optional<float> weight) {
    for (Vertex vertex : {from, to}) {
        if (!inGraph_[vertex]) {
            inGraph_[vertex] = true;
            byNameIsCurrent_ = false;
        }
    }
    EdgeProperties properties{weight.value_or(0.0f)};
    auto [existing, found] = boost::edge(from, to, graph_);
    if (found)
        graph_[existing] = properties;
    else
        boost::add_edge(from, to, properties, graph_);
}

void OBNSearchGraph::addDirectedEdge(const std::string& from, const std::string& to, std::optional<float> weight) {
    Vertex source = vertexNamed(from);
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
    return shortestRoute(*start, *destination);
}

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
                .weight_map(boost::get(&EdgeProperties::weight, graph_))
                .visitor(StopAtDestination(destination)));
    } catch (const DestinationReached&) {
    }
    if (distance[destination] == std::numeric_limits<float>::max()) return std::nullopt;

    std::vector<std::string> route;
    for (Vertex vertex = destination;; vertex = predecessor[vertex]) {
        route.push_back(names_[vertex]);
        if (vertex == start || predecessor[vertex] == vertex) break;
    }
    std::reverse(route.begin(), route.end());
    return route;
}
