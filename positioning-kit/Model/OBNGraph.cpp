/*
 * Turns lists of nodes and links into tables indexed by position and answers route questions over
 * them. Construction prepares the nodes and links, resolves link ends to node positions and then
 * sorts the usable links by accessibility. Link lists and search graphs are made from those
 * selections on first request and cached. places_ runs parallel to nodes, and ends_ to links, so
 * each pair must change together. Route requests go on to RouteSearch, which works on this graph.
 */
#include "Model/OBNGraph.h"

#include "Model/Directions/OBNDirectionsRequest.h"
#include "Model/RouteSearch/RouteSearch.h"
#include "Model/RouteSearch/internal/DirectionRule.h"
#include "Model/RouteSearch/internal/RouteFromSearchRoute.h"
#include "Model/RouteSearch/internal/SelectedEdgeIterator.h"
#include "Model/Text.h"

OBNGraph::OBNGraph(OBNNodeList nodes, OBNLinkList links, const OBNDirectionsRequest& request)
    : OBNGraph(std::move(nodes), std::move(links), std::make_shared<const OBNEdgeCostCalculator>(request)) {}

OBNGraph::OBNGraph(OBNNodeList nodes, OBNLinkList links,
                   std::shared_ptr<const OBNEdgeCostCalculator> edgeCostCalculator)
    : nodes(std::move(nodes)), links(std::move(links)), edgeCostCalculator(std::move(edgeCostCalculator)) {
    prepareGraph();
}

// Keys live in two indexes: lookup_, which a derived graph shares with its parent, and
// addedLookup_ for nodes added to the derived graph. The shared one is asked first, so a parent's
// node wins over an added node with the same key.
OBNGraph::NodeIndex OBNGraph::indexOfKey(const std::string& key) const {
    NodeIndex found = lookup_->find(key);
    return found != kMissing ? found : addedLookup_.find(key);
}

std::shared_ptr<OBNNode> OBNGraph::lookupNode(const std::string& key) const {
    NodeIndex index = indexOfKey(key);
    return index == kMissing ? nullptr : nodes[index];
}

// A null node still gets a default place; skipping it would shift the places of the nodes after
// it.
void OBNGraph::addPlace(const std::shared_ptr<OBNNode>& node) { places_->push_back(node ? placeOf(*node) : Place{}); }

// Rebuilds the tables from nodes and links. Nodes come first, because link ends are resolved
// through the finished key index.
void OBNGraph::prepareGraph() {
    auto lookup = std::make_shared<NodeKeyIndex>();
    lookup->reserve(nodes.size());
    hasRepeatedKeys_ = false;
    places_ = std::make_shared<Places>();
    places_->reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]) {
            // Runs before the node's key is indexed and its place is taken, so both come from the
            // prepared node.
            nodes[i]->prepareNode();
            // The first node of an identifier wins.
            if (!lookup->tryAdd(nodes[i]->identifier, static_cast<NodeIndex>(i))) hasRepeatedKeys_ = true;
        }
        addPlace(nodes[i]);
    }
    // Derived graphs hold this same index through the shared pointer instead of copying it.
    lookup_ = std::move(lookup);
    addedLookup_ = NodeKeyIndex();

    // Prepared keys are the identifiers' texts, so the identifiers find them.
    ends_.assign(links.size(), LinkEnds{});
    // A null link keeps the default ends, and classifyLinks tests the ends before it touches the
    // link. An identifier that is not found leaves that end missing.
    for (size_t i = 0; i < links.size(); ++i) {
        if (!links[i]) continue;
        links[i]->prepareLink();
        ends_[i] = {lookup_->find(links[i]->sourceNodeIdentifier), lookup_->find(links[i]->destinationNodeIdentifier)};
    }
    classifyLinks();
}

// Derives a graph from one selection of the parent's links plus extra nodes and links, without
// preparing the parent's data again. places_ is a real copy, since the parent's search graphs read
// the original and must not see the added places. The entries of addedNodes and addedLinks must
// not be null.
OBNGraph::OBNGraph(const OBNGraph& parent, int64_t accessibility, const OBNNodeList& addedNodes,
                   const OBNLinkList& addedLinks)
    : distanceBetweenVirtualNodes(parent.distanceBetweenVirtualNodes),
      nodes(parent.nodes),
      edgeCostCalculator(parent.edgeCostCalculator),
      lookup_(parent.lookup_),
      addedLookup_(parent.addedLookup_),
      hasRepeatedKeys_(parent.hasRepeatedKeys_),
      places_(std::make_shared<Places>(*parent.places_)) {
    for (const auto& node : addedNodes) {
        node->prepareNode();
        addPlace(node);
        // An added node whose key is already known still gets a position in nodes, but lookups by
        // key keep finding the earlier one.
        if (indexOfKey(node->stringID) != kMissing)
            hasRepeatedKeys_ = true;
        else
            addedLookup_.tryAdd(node->stringID, static_cast<NodeIndex>(nodes.size()));
        // The index stored above is the size before this push: after 10 parent nodes, the first
        // added node is 10.
        nodes.push_back(node);
    }
    // The parent's nodes come first, so its resolved link ends stay valid here.
    const auto& selected = parent.selection(accessibility);
    links.reserve(selected.size() + addedLinks.size());
    ends_.reserve(selected.size() + addedLinks.size());
    // Links are renumbered while their ends keep their values: a parent selection of 0, 2 and 5
    // becomes links 0, 1 and 2 here.
    for (uint32_t index : selected) {
        links.push_back(parent.links[index]);
        ends_.push_back(parent.ends_[index]);
    }
    // These ends go through indexOfKey, so an added link can join parent nodes, added nodes or one
    // of each.
    for (const auto& link : addedLinks) {
        link->prepareLink();
        links.push_back(link);
        ends_.push_back({indexOfKey(link->sourceNodeStringID), indexOfKey(link->destinationNodeStringID)});
    }
    classifyLinks();
}

// Must run after each change of links or ends_. The cached lists and graphs hold positions or
// content of the former links, so they are dropped before the new selections are made.
void OBNGraph::classifyLinks() {
    complete_.clear();
    accessible_.clear();
    notAccessible_.reset();
    completeLinks_.reset();
    accessibleLinks_.reset();
    notAccessibleLinks_.reset();
    completeGraph_.reset();
    accessibleGraph_.reset();
    notAccessibleGraph_.reset();

    complete_.reserve(links.size());
    accessible_.reserve(links.size());
    for (uint32_t i = 0; i < links.size(); ++i) {
        // A link with a missing end is in no list.
        if (!ends_[i].exist()) continue;
        complete_.push_back(i);
        // The accessible links are a subset of the complete ones. The not-accessible selection is
        // not the remainder: it has its own rule and is worked out on demand.
        if (links[i]->isAccessible()) accessible_.push_back(i);
    }
}

// Works in two passes over the complete links: the first notes which not-accessible links touch
// each node, the second picks links by those notes. This avoids comparing each link with all
// others.
const std::vector<uint32_t>& OBNGraph::notAccessibleSelection() const {
    if (notAccessible_) return *notAccessible_;
    // Every link within a floor, and a link between floors when another not-accessible link
    // has its source node as source or destination.
    struct TouchingLinks {
        // One remembered link and a flag are enough to tell whether a link other than a given one
        // touches the node.
        const OBNLink* first = nullptr;
        bool another = false;  // a second, different link touches the node too
    };
    std::vector<TouchingLinks> touching(nodes.size());
    std::vector<uint32_t> selected;
    // Links are compared by object, so the same link touching a node twice still counts once.
    auto touch = [&](NodeIndex node, const OBNLink* link) {
        TouchingLinks& entry = touching[node];
        if (!entry.first)
            entry.first = link;
        else if (entry.first != link)
            entry.another = true;
    };
    for (uint32_t i : complete_) {
        if (links[i]->isAccessible()) continue;
        touch(ends_[i].source, links[i].get());
        if (ends_[i].destination != ends_[i].source) touch(ends_[i].destination, links[i].get());
    }
    // Needs the first pass complete, because a link late in the list can touch the source of an
    // early one.
    for (uint32_t i : complete_) {
        const LinkEnds& end = ends_[i];
        const TouchingLinks& atSource = touching[end.source];
        // Suppose a not-accessible link climbs from A to B. If no other not-accessible link
        // touches A, first is the link itself and another is false, so it is left out; a second
        // one at A sets another and brings it in. An accessible link climbing from A is taken as
        // soon as one not-accessible link touches A.
        if (areInSameFloorWithOriginNode(*nodes[end.source], *nodes[end.destination]) || atSource.another ||
            (atSource.first && atSource.first != links[i].get()))
            selected.push_back(i);
    }
    notAccessible_ = std::move(selected);
    return *notAccessible_;
}

// A value other than the two named ones selects the complete list. The returned reference points
// into this graph and its content changes when classifyLinks runs again.
const std::vector<uint32_t>& OBNGraph::selection(int64_t accessibility) const {
    if (accessibility == kAccessible) return accessible_;
    if (accessibility == kNotAccessible) return notAccessibleSelection();
    return complete_;
}

const OBNLinkList& OBNGraph::getLinksWithAccessibility(int64_t accessibility) const {
    auto& list = accessibility == kAccessible      ? accessibleLinks_
                 : accessibility == kNotAccessible ? notAccessibleLinks_
                                                   : completeLinks_;
    // The optional is filled before the loop, so an empty selection is also remembered and not
    // worked out again.
    if (!list) {
        list.emplace();
        for (uint32_t index : selection(accessibility)) list->push_back(links[index]);
    }
    return *list;
}

// Callers with the same accessibility share one cached object, so an edge added to it or removed
// from it shows up in later calls.
std::shared_ptr<SearchGraph> OBNGraph::searchGraph(int64_t accessibility) const {
    auto& graph = accessibility == kAccessible      ? accessibleGraph_
                  : accessibility == kNotAccessible ? notAccessibleGraph_
                                                    : completeGraph_;
    if (!graph) graph = searchGraphFromSelection(selection(accessibility));
    return graph;
}

// Hands out the same cached graph as searchGraph, but read-only.
std::shared_ptr<const SearchGraph> OBNGraph::internalGraphWithAccessibility(int64_t accessibility) const {
    return searchGraph(accessibility);
}

// Builds the search graph by node position, so vertex i is nodes[i] and no text keys are looked
// up. The selection must hold only links whose ends both exist, as classifyLinks ensures.
std::shared_ptr<SearchGraph> OBNGraph::searchGraphFromSelection(const std::vector<uint32_t>& selected) const {
    // One search node per node position, named by its node's key; only the first node of a key
    // is ever an end. The search graph keeps the nodes it names.
    SearchGraph::NameOf nameOf = [named =
                                      std::make_shared<const OBNNodeList>(nodes)](size_t vertex) -> const std::string& {
        // The function returns a reference, so null nodes and spare vertices need a text that
        // outlives the call.
        static const std::string none;
        return vertex < named->size() && (*named)[vertex] ? (*named)[vertex]->stringID : none;
    };
    // Weights follow the cost rule from the ends' places, kept here so the search graph
    // needs neither this graph nor its nodes.
    SearchGraph::WeightRule rule;
    // Without a calculator the rule stays empty and is passed on like that.
    if (edgeCostCalculator) {
        rule = [places = places_, costs = edgeCostCalculator](size_t from, size_t to) {
            // Spare vertices beyond the nodes stand at (0, 0) on floor 0.
            static const Place spare;
            const Place& a = from < places->size() ? (*places)[from] : spare;
            const Place& b = to < places->size() ? (*places)[to] : spare;
            return costs->algorithmCost(a.x, a.y, a.floor, b.x, b.y, b.floor);
        };
    }
    // The iterators walk the selection through raw pointers, so the vector must stay unchanged
    // while they are in use. An empty selection makes both ends equal.
    const uint32_t* first = selected.data();
    const uint32_t* last = first + selected.size();
    // Two spare nodes for the virtual source and destination of a route.
    return std::make_shared<SearchGraph>(nodes.size(), std::move(nameOf), 2, std::move(rule),
                                         SelectedEdgeIterator(first, last, links, ends_),
                                         SelectedEdgeIterator(last, last, links, ends_));
}

// Builds a graph by text key from any link list, apart from this graph's own tables. The links'
// text identifiers are read as they stand, so prepareLink must have run before; links with an end
// not in the lookup are skipped.
std::shared_ptr<SearchGraph> OBNGraph::generateGraphFromLinksArray(const OBNLinkList& linkList,
                                                                   const NodeLookup& lookup) const {
    auto graph = std::make_shared<SearchGraph>();
    for (const auto& link : linkList) {
        auto source = lookup.find(link->sourceNodeStringID);
        auto destination = lookup.find(link->destinationNodeStringID);
        if (source == lookup.end() || destination == lookup.end()) continue;
        OBNEdge edge(source->second, destination->second, link->origin, distanceBetweenVirtualNodes,
                     edgeCostCalculator.get());
        addEdge(edge, *source->second, *destination->second, *graph);
    }
    return graph;
}

// Turns the direction rule into edges: for a link from A to B, forward gives A to B, backward
// gives B to A, and two-way is passed on as such. A rule that matches none of the tests adds
// nothing.
void OBNGraph::addEdge(const OBNEdge& edge, const OBNNode& fromNode, const OBNNode& toNode, SearchGraph& graph) {
    if (isTwoWay(edge.origin))
        graph.addTwoWayEdge(fromNode.stringID, toNode.stringID, edge.cost);
    else if (runsForward(edge.origin))
        graph.addDirectedEdge(fromNode.stringID, toNode.stringID, edge.cost);
    else if (runsBackward(edge.origin))
        graph.addDirectedEdge(toNode.stringID, fromNode.stringID, edge.cost);
}

// Mirrors addEdge case by case. The edge needs the same origin it was added with, or a different
// direction is removed.
void OBNGraph::removeEdge(const OBNEdge& edge, const OBNNode& fromNode, const OBNNode& toNode, SearchGraph& graph) {
    if (isTwoWay(edge.origin))
        graph.removeTwoWayEdge(fromNode.stringID, toNode.stringID);
    else if (runsForward(edge.origin))
        graph.removeDirectedEdge(fromNode.stringID, toNode.stringID);
    else if (runsBackward(edge.origin))
        graph.removeDirectedEdge(toNode.stringID, fromNode.stringID);
}

void OBNGraph::removeLink(const OBNLink& link, SearchGraph& graph) const {
    auto source = lookupNode(link.sourceNodeStringID);
    auto destination = lookupNode(link.destinationNodeStringID);
    if (!source || !destination) return;  // an absent end has no edge to remove
    // Removal reads only the direction rule and the node keys, so the spacing can be 0.
    OBNEdge edge(source, destination, link.origin, 0.0f, edgeCostCalculator.get());
    removeEdge(edge, *source, *destination, graph);
}

void OBNGraph::completeLookupDictionary(NodeLookup& lookup, const OBNNodeList& nodeList) {
    // try_emplace keeps an existing entry, so the first node of a key wins, across several calls
    // too; the order of the calls decides between lists.
    for (const auto& node : nodeList)
        if (node) lookup.try_emplace(node->stringID, node);
}

// Tests only the source of link against both ends of floorChangeLink, so swapping the arguments
// can change the answer. notAccessibleSelection applies the same relation through node positions.
bool OBNGraph::edgeGoesToFloorChangeEdge(const OBNLink& link, const OBNLink& floorChangeLink) {
    return link.sourceNodeIdentifier.isEqualToNumber(floorChangeLink.sourceNodeIdentifier) ||
           link.sourceNodeIdentifier.isEqualToNumber(floorChangeLink.destinationNodeIdentifier);
}

bool OBNGraph::areInSameFloorWithOriginNode(const OBNNode& origin, const OBNNode& destination) {
    return origin.indoorLevelIdentifier.isEqualToNumber(destination.indoorLevelIdentifier);
}

// Counts links, not floors: a link between levels 1 and 2 adds one for "1" and one for "2". The
// level is compared as decimal text, so "01" does not match level 1.
int64_t OBNGraph::calculateFloorChangesWithFloor(const std::string& floor) const {
    int64_t changes = 0;
    for (size_t i = 0; i < links.size(); ++i) {
        if (!ends_[i].exist()) continue;
        // Only non-null nodes are entered in the key indexes, so an existing end can be
        // dereferenced.
        const OBNNode& source = *nodes[ends_[i].source];
        const OBNNode& destination = *nodes[ends_[i].destination];
        if (areInSameFloorWithOriginNode(source, destination)) continue;
        if (std::to_string(source.indoorLevelIdentifier.longLongValue()) == floor ||
            std::to_string(destination.indoorLevelIdentifier.longLongValue()) == floor)
            ++changes;
    }
    return changes;
}

// Larger graphs get wider spacing and so fewer interior points. The limits are exclusive: 101
// nodes give 5, 100 give 3 and 50 give 1.5.
float OBNGraph::distanceBetweenVirtualPointsFromNodes(size_t nodeCount) {
    if (nodeCount > 100) return 5.0f;
    if (nodeCount > 50) return 3.0f;
    return 1.5f;
}

// Scans the given list and returns the first match, the same choice the key index makes for
// repeated identifiers.
std::shared_ptr<OBNNode> OBNGraph::nodeFromNodes(const OBNNodeList& nodeList, const std::string& identifier) {
    for (const auto& node : nodeList)
        if (node && node->stringID == identifier) return node;
    return nullptr;
}

std::string OBNGraph::description() const {
    return formatText("%s: nodes: %zu, links: %zu", defaultDescription("OBNGraph", this).c_str(), nodes.size(),
                      links.size());
}

std::shared_ptr<OBNNode> OBNGraph::closestNodeToIndoorPoint(const OBNIndoorPoint& point, int64_t accessibility) const {
    return closestNodeToIndoorPoint(point, getNodesWithAccessibility(accessibility));
}

// Only nodes on the point's own level compete, so the result is null when that level has none,
// even if a node on another level is near.
std::shared_ptr<OBNNode> OBNGraph::closestNodeToIndoorPoint(const OBNIndoorPoint& point, const OBNNodeList& nodes) {
    std::shared_ptr<OBNNode> closest;
    float best = 0.0f;
    for (const auto& node : nodes) {
        if (!node || !node->indoorLevelIdentifier.isEqualToNumber(point.level_identifier)) continue;
        float distance = node->distanceToIndoorLocationWithXCoordinate(point.x, point.y);
        // The first candidate is accepted because closest is still null; the starting 0 in best is
        // never compared.
        if (!closest || distance < best) {  // ties keep the earlier node
            closest = node;
            best = distance;
        }
    }
    return closest;
}

ModifiedGraph OBNGraph::modifiedGraphFromGraph(const OBNIndoorPoint& sourcePoint,
                                               const OBNIndoorPoint& destinationPoint, int64_t accessibility) const {
    return RouteSearch(*this).attachedGraph(sourcePoint, destinationPoint, accessibility);
}

// Uses the nodes the caller chose and leaves nodesAreClosest unset, unlike
// shortestRouteFromIndoorPoint, which finds them itself.
std::shared_ptr<OBNIndoorRoute> OBNGraph::shortestRouteFromNode(const std::shared_ptr<OBNNode>& sourceNode,
                                                                const std::shared_ptr<OBNNode>& destinationNode,
                                                                const OBNIndoorPoint& sourcePoint,
                                                                const OBNIndoorPoint& destinationPoint,
                                                                int64_t accessibility) const {
    return RouteSearch(*this).shortestRoute({.source = sourcePoint,
                                             .destination = destinationPoint,
                                             .accessibility = accessibility,
                                             .sourceNode = sourceNode,
                                             .destinationNode = destinationNode});
}

std::shared_ptr<OBNIndoorRoute> OBNGraph::shortestRouteFromIndoorPoint(const OBNIndoorPoint& source,
                                                                       const OBNIndoorPoint& destination,
                                                                       int64_t accessibility) const {
    // Both ends are sought with the accessibility used for the search. If either level offers no
    // node, there is no route and no search is started.
    auto sourceNode = closestNodeToIndoorPoint(source, accessibility);
    auto destinationNode = closestNodeToIndoorPoint(destination, accessibility);
    if (!sourceNode || !destinationNode) return nullptr;
    return RouteSearch(*this).shortestRoute({.source = source,
                                             .destination = destination,
                                             .accessibility = accessibility,
                                             .sourceNode = sourceNode,
                                             .destinationNode = destinationNode,
                                             .nodesAreClosest = true});
}

// Translates the keys of a found route back into this graph's nodes. A key in neither index, such
// as one of a node attached only to a derived graph, yields null from the lookup.
std::shared_ptr<OBNIndoorRoute> OBNGraph::indoorRouteFromSearchRoute(
    const std::optional<std::vector<std::string>>& route, const std::shared_ptr<OBNNode>& destinationNode) const {
    return routeFromSearchRoute(
        route, [&](const std::string& key) { return lookupNode(key); }, destinationNode, edgeCostCalculator.get());
}
