/*
 * Keeps the edges in up to two forms: an adjacency list that can be edited and a frozen compact
 * copy that searches read. Edges adopted whole start as the compact copy, and the adjacency list
 * is filled from it when an edit or an edge lookup needs it. An edit then drops the copy, and the
 * next search builds it again. That is why editableGraph must run before compact_ is reset:
 * otherwise the adopted edges would be lost. Weights live outside the adjacency list and are read
 * when the compact copy is built.
 */
#include "Model/RouteSearch/SearchGraph.h"

#include <algorithm>

#include <boost/range/iterator_range.hpp>

// The first nodeCount vertices are named by nameOf, while spares have names of their own in
// names_. With 100 nodes and 2 spares, firstSpare_ starts at 100. No vertex counts as in the graph
// until an edge touches it.
SearchGraph::SearchGraph(size_t nodeCount, NameOf nameOf, size_t spareNodes, WeightRule rule)
    : namedByFunction_(nodeCount), nameOf_(std::move(nameOf)), rule_(std::move(rule)), firstSpare_(nodeCount) {
    names_.resize(spareNodes);
    inGraph_.assign(vertexCount(), false);
}

// The ends are marked before the pointer is moved away. graph_ must still be empty, because
// adjacency() later adds the vertices and edges to it without clearing it.
void SearchGraph::adoptEdges(std::shared_ptr<const CompactSearchGraph> edges) {
    edges->forEachEdge([&](Vertex from, Vertex to, float) {
        inGraph_[from] = true;
        inGraph_[to] = true;
    });
    compact_ = std::move(edges);
    graphIsCurrent_ = false;
}

const SearchGraph::Graph& SearchGraph::adjacency() const {
    if (!graphIsCurrent_) {
        // Still empty: a graph built in one go keeps its edges in the frozen copy only.
        for (size_t i = 0; i < compact_->vertexCount(); ++i) boost::add_vertex(graph_);
        // A repeated edge is one edge, as adding it again would leave it.
        compact_->forEachEdge([&](Vertex from, Vertex to, float) {
            if (!boost::edge(from, to, graph_).second) boost::add_edge(from, to, graph_);
        });
        graphIsCurrent_ = true;
    }
    return graph_;
}

// For callers about to change edges. They must drop compact_ afterwards, or searches would go on
// reading the old edges.
SearchGraph::Graph& SearchGraph::editableGraph() {
    adjacency();
    return graph_;
}

const std::unordered_map<std::string, SearchGraph::Vertex>& SearchGraph::nameIndex() const {
    if (!byNameIsCurrent_) {
        byName_.clear();
        // Vertices are visited in ascending order and try_emplace keeps the first, so of two
        // vertices with one name the lower number is found.
        for (Vertex vertex = 0; vertex < vertexCount(); ++vertex)
            if (inGraph_[vertex]) byName_.try_emplace(nameOf(vertex), vertex);
        byNameIsCurrent_ = true;
    }
    return byName_;
}

std::optional<SearchGraph::Vertex> SearchGraph::findVertex(const std::string& name) const {
    const auto& index = nameIndex();
    auto found = index.find(name);
    if (found == index.end()) return std::nullopt;
    return found->second;
}

// Spares must stay one block at the end, from firstSpare_ on. With vertices 0 to 2 in use and 3
// spare, a new name arrives as vertex 4 and trades names with 3. The name then sits on 3, which is
// returned, 4 is the spare, and firstSpare_ becomes 4.
SearchGraph::Vertex SearchGraph::vertexNamed(const std::string& name) {
    if (auto found = findVertex(name)) return *found;
    // A new name takes a spare vertex, or a new one (spares stay after it).
    names_.push_back(name);
    inGraph_.push_back(false);
    Vertex vertex = boost::add_vertex(editableGraph());
    compact_.reset();
    if (firstSpare_ < vertex) {
        // Spares have no edges and are in no route, so only the names change places.
        std::swap(ownName(firstSpare_), ownName(vertex));
        vertex = firstSpare_;
    }
    ++firstSpare_;
    return vertex;
}

// Adding a pair again leaves one edge but erases a weight given earlier, so the pair falls back to
// the rule.
void SearchGraph::addDirectedEdge(Vertex from, Vertex to) {
    for (Vertex vertex : {from, to}) {
        if (!inGraph_[vertex]) {
            inGraph_[vertex] = true;
            byNameIsCurrent_ = false;
        }
    }
    Graph& graph = editableGraph();
    if (!boost::edge(from, to, graph).second) boost::add_edge(from, to, graph);
    givenWeights_.erase(edgeKey(from, to));
    compact_.reset();
}

void SearchGraph::addDirectedEdge(Vertex from, Vertex to, std::optional<float> weight) {
    addDirectedEdge(from, to);
    // Must follow the call above, which erases the stored weight. An absent weight is stored as 0
    // and so overrides the rule.
    givenWeights_[edgeKey(from, to)] = weight.value_or(0.0f);
}

// A given weight wins over the rule; with neither, the result is 0.
float SearchGraph::weightOf(Vertex from, Vertex to) const {
    if (!givenWeights_.empty()) {
        auto given = givenWeights_.find(edgeKey(from, to));
        if (given != givenWeights_.end()) return given->second;
    }
    return rule_ ? rule_(from, to) : 0.0f;
}

void SearchGraph::addDirectedEdge(const std::string& from, const std::string& to, std::optional<float> weight) {
    Vertex source = vertexNamed(from);
    Vertex target = vertexNamed(to);
    addDirectedEdge(source, target, weight);
}

void SearchGraph::addTwoWayEdge(const std::string& from, const std::string& to, std::optional<float> weight) {
    addDirectedEdge(from, to, weight);
    addDirectedEdge(to, from, weight);
}

// The two nodes stay in the graph and can still be found by name, even when this was their last
// edge.
void SearchGraph::removeDirectedEdge(const std::string& from, const std::string& to) {
    auto source = findVertex(from);
    auto target = findVertex(to);
    if (!source || !target) return;
    boost::remove_edge(*source, *target, editableGraph());
    compact_.reset();
    givenWeights_.erase(edgeKey(*source, *target));
}

void SearchGraph::removeTwoWayEdge(const std::string& from, const std::string& to) {
    removeDirectedEdge(from, to);
    removeDirectedEdge(to, from);
}

std::optional<float> SearchGraph::weightOfEdge(const std::string& from, const std::string& to) const {
    auto source = findVertex(from);
    auto target = findVertex(to);
    if (!source || !target) return std::nullopt;
    // weightOf gives a number for pairs without an edge too, so the edge itself is checked first.
    if (!boost::edge(*source, *target, adjacency()).second) return std::nullopt;
    return weightOf(*source, *target);
}

std::optional<std::vector<std::string>> SearchGraph::shortestRoute(const std::string& from,
                                                                   const std::string& to) const {
    auto start = findVertex(from);
    auto destination = findVertex(to);
    if (!start || !destination) return std::nullopt;
    return shortestRoute(*start, *destination);
}

// Reads graph_ directly, without adjacency(), because the methods here that drop compact_ bring
// graph_ up to date first.
const CompactSearchGraph& SearchGraph::compact() const {
    if (!compact_) {
        CompactSearchGraph::EdgeList edges;
        edges.reserve(boost::num_edges(graph_));
        for (Vertex source = 0; source < boost::num_vertices(graph_); ++source)
            for (Vertex target : boost::make_iterator_range(boost::adjacent_vertices(source, graph_))) {
                edges.emplace_back(source, target);
            }
        compact_ = std::make_shared<const CompactSearchGraph>(
            boost::num_vertices(graph_), edges, [this](Vertex from, Vertex to) { return weightOf(from, to); });
    }
    return *compact_;
}

std::optional<std::vector<std::string>> SearchGraph::shortestRoute(Vertex start, Vertex destination) const {
    return shortestRoute(start, destination, {});
}

std::optional<std::vector<std::string>> SearchGraph::shortestRoute(
    Vertex start, Vertex destination, const std::vector<CompactSearchGraph::Edge>& extraEdges) const {
    // Membership is tested before the equal-ends case, so a vertex outside the graph has no route
    // even to itself.
    if (!isInGraph(start) || !isInGraph(destination)) return std::nullopt;
    if (start == destination) return std::vector<std::string>{nameOf(start)};
    auto path = compact().shortestPath(start, destination, extraEdges);
    if (!path) return std::nullopt;
    std::vector<std::string> route;
    route.reserve(path->size());
    for (Vertex vertex : *path) route.push_back(nameOf(vertex));
    return route;
}

// Names and membership change while this runs, so no other use of the same graph may overlap with
// it. Vertices added by the loop stay afterwards as spares: with firstSpare_ at 100, 102 vertices
// and 3 extra nodes, one is added.
std::optional<std::vector<std::string>> SearchGraph::shortestRouteWith(const std::vector<std::string>& extraNodes,
                                                                       const std::vector<ExtraEdge>& extraEdges,
                                                                       Vertex from, Vertex to) {
    while (vertexCount() < firstSpare_ + extraNodes.size()) {
        names_.emplace_back();
        inGraph_.push_back(false);
        boost::add_vertex(editableGraph());
        compact_.reset();
    }
    // Puts names and membership back as they were, also when the search throws.
    struct Restore {
        SearchGraph& graph;
        size_t extraCount;
        std::vector<std::pair<Vertex, bool>> previousMembership;
        ~Restore() {
            for (size_t i = 0; i < extraCount; ++i) graph.ownName(graph.firstSpare_ + i).clear();
            // Goes backwards because a vertex can be recorded more than once: first with its
            // earlier value, say false, then with the true set here. Undoing from the end finishes
            // on false.
            for (auto it = previousMembership.rbegin(); it != previousMembership.rend(); ++it)
                graph.inGraph_[it->first] = it->second;
            graph.byNameIsCurrent_ = false;
        }
    } restore{*this, extraNodes.size(), {}};

    // Runs once restore exists, so a throw from here on is undone. Extra node i sits at
    // firstSpare_ + i, the number the edges must use for it.
    for (size_t i = 0; i < extraNodes.size(); ++i) ownName(firstSpare_ + i) = extraNodes[i];
    // The search examines extra edges after a vertex's own; a repeated pair keeps its first
    // place and takes the later weight.
    std::vector<CompactSearchGraph::Edge> edges;
    for (const auto& edge : extraEdges) {
        for (Vertex vertex : {edge.from, edge.to}) {
            restore.previousMembership.push_back({vertex, inGraph_[vertex]});
            inGraph_[vertex] = true;
        }
        float weight = edge.weight.value_or(0.0f);
        auto same = std::find_if(edges.begin(), edges.end(),
                                 [&](const auto& added) { return added.from == edge.from && added.to == edge.to; });
        if (same != edges.end())
            same->weight = weight;
        else
            edges.push_back({edge.from, edge.to, weight});
    }
    // The extra edges travel as an argument and are not stored, so the compact copy stays valid
    // for later searches.
    return shortestRoute(from, to, edges);
}
