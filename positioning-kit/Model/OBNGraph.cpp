#include "Model/OBNGraph.h"

#include <cmath>

#include <boost/iterator/iterator_facade.hpp>

#include "Model/Directions/OBNDirectionsRequest.h"
#include "Model/OBNText.h"

namespace {
bool isSource(const std::optional<std::string>& origin) { return origin && *origin == "source"; }
bool isTarget(const std::optional<std::string>& origin) { return origin && *origin == "target"; }
bool isBoth(const std::optional<std::string>& origin) { return !origin || *origin == "both"; }

// The directed edges of selected links in order (a link's forward edge, then its backward one,
// as its origin allows), read straight from the links so a search graph needs no edge list.
template <class LinkEnds>
class SelectedEdgeIterator
    : public boost::iterator_facade<SelectedEdgeIterator<LinkEnds>, std::pair<uint32_t, uint32_t>,
                                    std::forward_iterator_tag, std::pair<uint32_t, uint32_t>> {
public:
    SelectedEdgeIterator() = default;
    SelectedEdgeIterator(const uint32_t* position, const uint32_t* end, const OBNLinkList& links,
                         const std::vector<LinkEnds>& ends)
        : position_(position), end_(end), links_(&links), ends_(&ends) {
        skipAbsentEdges();
    }

private:
    friend class boost::iterator_core_access;

    bool edgeExists() const {
        const auto& origin = (*links_)[*position_]->origin;
        return isBoth(origin) || (backward_ ? isTarget(origin) : isSource(origin));
    }
    void step() {
        if (backward_) ++position_;
        backward_ = !backward_;
    }
    void skipAbsentEdges() {
        while (position_ != end_ && !edgeExists()) step();
    }
    void increment() {
        step();
        skipAbsentEdges();
    }
    bool equal(const SelectedEdgeIterator& other) const {
        return position_ == other.position_ && backward_ == other.backward_;
    }
    std::pair<uint32_t, uint32_t> dereference() const {
        const LinkEnds& end = (*ends_)[*position_];
        return backward_ ? std::pair{end.destination, end.source} : std::pair{end.source, end.destination};
    }

    const uint32_t* position_ = nullptr;
    const uint32_t* end_ = nullptr;
    bool backward_ = false;
    const OBNLinkList* links_ = nullptr;
    const std::vector<LinkEnds>* ends_ = nullptr;
};

}  // namespace

OBNGraph::OBNGraph(OBNNodeList nodes, OBNLinkList links, const OBNDirectionsRequest& request)
    : OBNGraph(std::move(nodes), std::move(links), std::make_shared<const OBNEdgeCostCalculator>(request)) {}

OBNGraph::OBNGraph(OBNNodeList nodes, OBNLinkList links,
                   std::shared_ptr<const OBNEdgeCostCalculator> edgeCostCalculator)
    : nodes(std::move(nodes)), links(std::move(links)), edgeCostCalculator(std::move(edgeCostCalculator)) {
    prepareGraph();
}

OBNGraph::NodeIndex OBNGraph::indexOfKey(const std::string& key) const {
    NodeIndex found = lookup_->find(key);
    return found != kMissing ? found : addedLookup_.find(key);
}

std::shared_ptr<OBNNode> OBNGraph::lookupNode(const std::string& key) const {
    NodeIndex index = indexOfKey(key);
    return index == kMissing ? nullptr : nodes[index];
}

void OBNGraph::addPlace(const std::shared_ptr<OBNNode>& node) { places_->push_back(node ? placeOf(*node) : Place{}); }

void OBNGraph::prepareGraph() {
    auto lookup = std::make_shared<OBNNodeKeyIndex>();
    lookup->reserve(nodes.size());
    hasRepeatedKeys_ = false;
    places_ = std::make_shared<Places>();
    places_->reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i]) {
            nodes[i]->prepareNode();
            // The first node of an identifier wins.
            if (!lookup->tryAdd(nodes[i]->identifier, static_cast<NodeIndex>(i))) hasRepeatedKeys_ = true;
        }
        addPlace(nodes[i]);
    }
    lookup_ = std::move(lookup);
    addedLookup_ = OBNNodeKeyIndex();

    // Prepared keys are the identifiers' texts, so the identifiers find them.
    ends_.assign(links.size(), LinkEnds{});
    for (size_t i = 0; i < links.size(); ++i) {
        if (!links[i]) continue;
        links[i]->prepareLink();
        ends_[i] = {lookup_->find(links[i]->sourceNodeIdentifier), lookup_->find(links[i]->destinationNodeIdentifier)};
    }
    classifyLinks();
}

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
        if (indexOfKey(node->stringID) != kMissing)
            hasRepeatedKeys_ = true;
        else
            addedLookup_.tryAdd(node->stringID, static_cast<NodeIndex>(nodes.size()));
        nodes.push_back(node);
    }
    // The parent's nodes come first, so its resolved link ends stay valid here.
    const auto& selected = parent.selection(accessibility);
    links.reserve(selected.size() + addedLinks.size());
    ends_.reserve(selected.size() + addedLinks.size());
    for (uint32_t index : selected) {
        links.push_back(parent.links[index]);
        ends_.push_back(parent.ends_[index]);
    }
    for (const auto& link : addedLinks) {
        link->prepareLink();
        links.push_back(link);
        ends_.push_back({indexOfKey(link->sourceNodeStringID), indexOfKey(link->destinationNodeStringID)});
    }
    classifyLinks();
}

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
        if (links[i]->isAccessible()) accessible_.push_back(i);
    }
}

const std::vector<uint32_t>& OBNGraph::notAccessibleSelection() const {
    if (notAccessible_) return *notAccessible_;
    // Every link within a floor, and a link between floors when another not-accessible link
    // has its source node as source or destination.
    struct TouchingLinks {
        const OBNLink* first = nullptr;
        bool another = false;  // a second, different link touches the node too
    };
    std::vector<TouchingLinks> touching(nodes.size());
    std::vector<uint32_t> selected;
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
    for (uint32_t i : complete_) {
        const LinkEnds& end = ends_[i];
        const TouchingLinks& atSource = touching[end.source];
        if (areInSameFloorWithOriginNode(*nodes[end.source], *nodes[end.destination]) || atSource.another ||
            (atSource.first && atSource.first != links[i].get()))
            selected.push_back(i);
    }
    notAccessible_ = std::move(selected);
    return *notAccessible_;
}

const std::vector<uint32_t>& OBNGraph::selection(int64_t accessibility) const {
    if (accessibility == kAccessible) return accessible_;
    if (accessibility == kNotAccessible) return notAccessibleSelection();
    return complete_;
}

const OBNLinkList& OBNGraph::getLinksWithAccessibility(int64_t accessibility) const {
    auto& list = accessibility == kAccessible      ? accessibleLinks_
                 : accessibility == kNotAccessible ? notAccessibleLinks_
                                                   : completeLinks_;
    if (!list) {
        list.emplace();
        for (uint32_t index : selection(accessibility)) list->push_back(links[index]);
    }
    return *list;
}

std::shared_ptr<OBNSearchGraph> OBNGraph::searchGraph(int64_t accessibility) const {
    auto& graph = accessibility == kAccessible      ? accessibleGraph_
                  : accessibility == kNotAccessible ? notAccessibleGraph_
                                                    : completeGraph_;
    if (!graph) graph = searchGraphFromSelection(selection(accessibility));
    return graph;
}

std::shared_ptr<const OBNSearchGraph> OBNGraph::internalGraphWithAccessibility(int64_t accessibility) const {
    return searchGraph(accessibility);
}

std::shared_ptr<OBNSearchGraph> OBNGraph::searchGraphFromSelection(const std::vector<uint32_t>& selected) const {
    // One search node per node position, named by its node's key; only the first node of a key
    // is ever an end. The search graph keeps the nodes it names.
    OBNSearchGraph::NameOf nameOf = [named = std::make_shared<const OBNNodeList>(nodes)](
                                        size_t vertex) -> const std::string& {
        static const std::string none;
        return vertex < named->size() && (*named)[vertex] ? (*named)[vertex]->stringID : none;
    };
    // Weights follow the cost rule from the ends' places, kept here so the search graph
    // needs neither this graph nor its nodes.
    OBNSearchGraph::WeightRule rule;
    if (edgeCostCalculator) {
        rule = [places = places_, costs = edgeCostCalculator](size_t from, size_t to) {
            // Spare vertices beyond the nodes stand at (0, 0) on floor 0.
            static const Place spare;
            const Place& a = from < places->size() ? (*places)[from] : spare;
            const Place& b = to < places->size() ? (*places)[to] : spare;
            return costs->algorithmCost(a.x, a.y, a.floor, b.x, b.y, b.floor);
        };
    }
    const uint32_t* first = selected.data();
    const uint32_t* last = first + selected.size();
    // Two spare nodes for the virtual source and destination of a route.
    return std::make_shared<OBNSearchGraph>(nodes.size(), std::move(nameOf), 2, std::move(rule),
                                            SelectedEdgeIterator(first, last, links, ends_),
                                            SelectedEdgeIterator(last, last, links, ends_));
}

std::shared_ptr<OBNSearchGraph> OBNGraph::generateGraphFromLinksArray(const OBNLinkList& linkList,
                                                                      const OBNNodeLookup& lookup) const {
    auto graph = std::make_shared<OBNSearchGraph>();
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

void OBNGraph::addEdge(const OBNEdge& edge, const OBNNode& fromNode, const OBNNode& toNode, OBNSearchGraph& graph) {
    if (isBoth(edge.origin))
        graph.addTwoWayEdge(fromNode.stringID, toNode.stringID, edge.cost);
    else if (isSource(edge.origin))
        graph.addDirectedEdge(fromNode.stringID, toNode.stringID, edge.cost);
    else if (isTarget(edge.origin))
        graph.addDirectedEdge(toNode.stringID, fromNode.stringID, edge.cost);
}

void OBNGraph::removeEdge(const OBNEdge& edge, const OBNNode& fromNode, const OBNNode& toNode,
                          OBNSearchGraph& graph) {
    if (isBoth(edge.origin))
        graph.removeTwoWayEdge(fromNode.stringID, toNode.stringID);
    else if (isSource(edge.origin))
        graph.removeDirectedEdge(fromNode.stringID, toNode.stringID);
    else if (isTarget(edge.origin))
        graph.removeDirectedEdge(toNode.stringID, fromNode.stringID);
}

void OBNGraph::removeLink(const OBNLink& link, OBNSearchGraph& graph) const {
    auto source = lookupNode(link.sourceNodeStringID);
    auto destination = lookupNode(link.destinationNodeStringID);
    if (!source || !destination) return;  // an absent end has no edge to remove
    OBNEdge edge(source, destination, link.origin, 0.0f, edgeCostCalculator.get());
    removeEdge(edge, *source, *destination, graph);
}

void OBNGraph::completeLookupDictionary(OBNNodeLookup& lookup, const OBNNodeList& nodeList) {
    for (const auto& node : nodeList)
        if (node) lookup.try_emplace(node->stringID, node);
}

bool OBNGraph::edgeGoesToFloorChangeEdge(const OBNLink& link, const OBNLink& floorChangeLink) {
    return link.sourceNodeIdentifier.isEqualToNumber(floorChangeLink.sourceNodeIdentifier) ||
           link.sourceNodeIdentifier.isEqualToNumber(floorChangeLink.destinationNodeIdentifier);
}

bool OBNGraph::areInSameFloorWithOriginNode(const OBNNode& origin, const OBNNode& destination) {
    return origin.indoorLevelIdentifier.isEqualToNumber(destination.indoorLevelIdentifier);
}

int64_t OBNGraph::calculateFloorChangesWithFloor(const std::string& floor) const {
    int64_t changes = 0;
    for (size_t i = 0; i < links.size(); ++i) {
        if (!ends_[i].exist()) continue;
        const OBNNode& source = *nodes[ends_[i].source];
        const OBNNode& destination = *nodes[ends_[i].destination];
        if (areInSameFloorWithOriginNode(source, destination)) continue;
        if (std::to_string(source.indoorLevelIdentifier.longLongValue()) == floor ||
            std::to_string(destination.indoorLevelIdentifier.longLongValue()) == floor)
            ++changes;
    }
    return changes;
}

float OBNGraph::distanceBetweenVirtualPointsFromNodes(size_t nodeCount) {
    if (nodeCount > 100) return 5.0f;
    if (nodeCount > 50) return 3.0f;
    return 1.5f;
}

std::shared_ptr<OBNNode> OBNGraph::nodeFromNodes(const OBNNodeList& nodeList, const std::string& identifier) {
    for (const auto& node : nodeList)
        if (node && node->stringID == identifier) return node;
    return nullptr;
}

std::string OBNGraph::description() const {
    return OBNFormat("%s: nodes: %zu, links: %zu", OBNDefaultDescription("OBNGraph", this).c_str(), nodes.size(),
                     links.size());
}

float OBNGraph::dist2BetweenPoint(OBNPlanePoint a, OBNPlanePoint b) {
    return sqr(a.first - b.first) + sqr(a.second - b.second);
}

float OBNGraph::distBetweenPoint(OBNPlanePoint a, OBNPlanePoint b) { return std::sqrt(dist2BetweenPoint(a, b)); }

OBNPlanePoint OBNGraph::minimunDistance(OBNPlanePoint point, OBNPlanePoint origin, OBNPlanePoint destination) {
    float lengthSquared = dist2BetweenPoint(origin, destination);
    if (lengthSquared == 0.0f) return point;
    float t = ((point.first - origin.first) * (destination.first - origin.first) +
               (point.second - origin.second) * (destination.second - origin.second)) /
              lengthSquared;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return {origin.first + t * (destination.first - origin.first),
            origin.second + t * (destination.second - origin.second)};
}

OBNPlanePoint OBNGraph::proyectionOfPoint(OBNPlanePoint point, OBNPlanePoint origin, OBNPlanePoint destination) {
    if (dist2BetweenPoint(origin, destination) == 0.0f) return origin;
    return minimunDistance(point, origin, destination);
}

std::shared_ptr<OBNNode> OBNGraph::closestNodeToIndoorPoint(const OBNIndoorPoint& point,
                                                            int64_t accessibility) const {
    return closestNodeToIndoorPoint(point, getNodesWithAccessibility(accessibility));
}

std::shared_ptr<OBNNode> OBNGraph::closestNodeToIndoorPoint(const OBNIndoorPoint& point, const OBNNodeList& nodes) {
    std::shared_ptr<OBNNode> closest;
    float best = 0.0f;
    for (const auto& node : nodes) {
        if (!node || !node->indoorLevelIdentifier.isEqualToNumber(point.level_identifier)) continue;
        float distance = node->distanceToIndoorLocationWithXCoordinate(point.x, point.y);
        if (!closest || distance < best) {  // ties keep the earlier node
            closest = node;
            best = distance;
        }
    }
    return closest;
}

std::optional<OBNGraph::Attachment> OBNGraph::attachPoint(const OBNIndoorPoint& point, int64_t accessibility,
                                                          const OBNNodeLookup* lastNodeByKey,
                                                          int64_t virtualIdentifier) const {
    const std::vector<uint32_t>& candidates = selection(accessibility);
    // Ends found by the last node of a key when keys repeat.
    auto endsOf = [&](uint32_t index) -> std::pair<const OBNNode*, const OBNNode*> {
        auto source = lastNodeByKey->find(links[index]->sourceNodeStringID);
        auto destination = lastNodeByKey->find(links[index]->destinationNodeStringID);
        return {source == lastNodeByKey->end() ? nullptr : source->second.get(),
                destination == lastNodeByKey->end() ? nullptr : destination->second.get()};
    };

    int32_t floor = point.level_identifier.intValue();
    OBNPlanePoint position{point.x.floatValue(), point.y.floatValue()};
    const OBNLink* nearestLink = nullptr;
    OBNPlanePoint nearestProjection;
    float nearestDistance = 0.0f;
    for (uint32_t index : candidates) {
        Place source, destination;
        if (lastNodeByKey) {
            auto [sourceNode, destinationNode] = endsOf(index);
            if (!sourceNode || !destinationNode) continue;
            source = placeOf(*sourceNode);
            destination = placeOf(*destinationNode);
        } else {
            source = (*places_)[ends_[index].source];
            destination = (*places_)[ends_[index].destination];
        }
        if (source.floor != floor || destination.floor != floor) continue;
        OBNPlanePoint projection =
            proyectionOfPoint(position, {source.x, source.y}, {destination.x, destination.y});
        float distance = distBetweenPoint(position, projection);
        if (!nearestLink || distance < nearestDistance) {  // ties keep the earlier link
            nearestLink = links[index].get();
            nearestProjection = projection;
            nearestDistance = distance;
        }
    }
    if (!nearestLink) return std::nullopt;

    Attachment attachment;
    attachment.virtualNode = std::make_shared<OBNNode>(OBNNumber(floor), OBNNumber(nearestProjection.first),
                                                       OBNNumber(nearestProjection.second),
                                                       std::to_string(virtualIdentifier));
    attachment.virtualNode->identifier = OBNNumber(static_cast<long long>(virtualIdentifier));
    auto join = [&](const OBNNumber& fromIdentifier, const std::string& fromKey, const OBNNumber& toIdentifier,
                    const std::string& toKey) {
        auto link = std::make_shared<OBNLink>(fromKey, toKey, nearestLink->origin);
        link->sourceNodeIdentifier = fromIdentifier;
        link->destinationNodeIdentifier = toIdentifier;
        return link;
    };
    const auto& virtualNode = *attachment.virtualNode;
    attachment.toVirtual = join(nearestLink->sourceNodeIdentifier, nearestLink->sourceNodeStringID,
                                virtualNode.identifier, virtualNode.stringID);
    attachment.fromVirtual = join(virtualNode.identifier, virtualNode.stringID, nearestLink->destinationNodeIdentifier,
                                  nearestLink->destinationNodeStringID);
    return attachment;
}

OBNModifiedGraph OBNGraph::modifiedGraphFromGraph(const OBNIndoorPoint& sourcePoint,
                                                  const OBNIndoorPoint& destinationPoint,
                                                  int64_t accessibility) const {
    // Links find their ends among the selected nodes, a later node of a repeated key replacing an
    // earlier one; without repeated keys that is the prepared lookup itself.
    std::optional<OBNNodeLookup> lastNodeByKey;
    if (hasRepeatedKeys_) {
        lastNodeByKey.emplace();
        for (const auto& node : getNodesWithAccessibility(accessibility))
            if (node) (*lastNodeByKey)[node->stringIdentifier()] = node;
    }
    const OBNNodeLookup* lookup = lastNodeByKey ? &*lastNodeByKey : nullptr;
    auto source = attachPoint(sourcePoint, accessibility, lookup, -1);
    auto destination = attachPoint(destinationPoint, accessibility, lookup, -2);

    OBNNodeList addedNodes;
    OBNLinkList addedLinks;
    for (const auto* attachment : {&source, &destination}) {
        if (!*attachment) continue;
        addedNodes.push_back((*attachment)->virtualNode);
        addedLinks.push_back((*attachment)->toVirtual);
        addedLinks.push_back((*attachment)->fromVirtual);
    }

    std::shared_ptr<const OBNGraph> prepared;
    if (source) {
        prepared = std::shared_ptr<const OBNGraph>(new OBNGraph(*this, accessibility, addedNodes, addedLinks));
    } else {
        // Without a place for the source the selected nodes and links stay out.
        prepared = std::make_shared<const OBNGraph>(addedNodes, addedLinks, edgeCostCalculator);
    }
    auto searchGraph = prepared->internalGraphWithAccessibility(accessibility);
    return OBNModifiedGraph(std::move(prepared), std::move(searchGraph));
}

bool OBNGraph::canSearchInPlace(int64_t accessibility) const {
    // The graph with the two points attached equals this graph's selection plus the added
    // links when no key repeats and, for the complete and accessible selections, since added
    // links are accessible; the "not accessible" selection is chosen afresh over its own links.
    return accessibility != kNotAccessible && !hasRepeatedKeys_ && indexOfKey("-1") == kMissing &&
           indexOfKey("-2") == kMissing;
}

std::shared_ptr<OBNIndoorRoute> OBNGraph::shortestRouteFromNode(const std::shared_ptr<OBNNode>& sourceNode,
                                                                const std::shared_ptr<OBNNode>& destinationNode,
                                                                const OBNIndoorPoint& sourcePoint,
                                                                const OBNIndoorPoint& destinationPoint,
                                                                int64_t accessibility) const {
    return shortestRouteFromNode(sourceNode, destinationNode, sourcePoint, destinationPoint, accessibility, false);
}

std::shared_ptr<OBNIndoorRoute> OBNGraph::shortestRouteFromNode(const std::shared_ptr<OBNNode>& sourceNode,
                                                                const std::shared_ptr<OBNNode>& destinationNode,
                                                                const OBNIndoorPoint& sourcePoint,
                                                                const OBNIndoorPoint& destinationPoint,
                                                                int64_t accessibility, bool nodesAreClosest) const {
    if (canSearchInPlace(accessibility)) {
        // The same route as through the attached graph below, without building that graph.
        auto source = attachPoint(sourcePoint, accessibility, nullptr, -1);
        if (source) {
            auto destination = attachPoint(destinationPoint, accessibility, nullptr, -2);
            return shortestRouteInPlace(*source, destination, sourceNode, destinationNode, sourcePoint,
                                        destinationPoint, accessibility, nodesAreClosest);
        }
    }
    OBNModifiedGraph modified = modifiedGraphFromGraph(sourcePoint, destinationPoint, accessibility);
    const OBNNodeList& candidates = modified.nodesIncludingProyectionsFromSourceAndDestination();
    std::shared_ptr<OBNNode> start = closestNodeToIndoorPoint(sourcePoint, candidates);
    if (!start) start = sourceNode;
    std::shared_ptr<OBNNode> end = closestNodeToIndoorPoint(destinationPoint, candidates);
    if (!end) end = destinationNode;
    if (!start || !end) return nullptr;
    // Search nodes stand for the first node of each key.
    const OBNGraph& prepared = modified.preparedGraph();
    NodeIndex from = prepared.indexOfKey(start->stringIdentifier());
    NodeIndex to = prepared.indexOfKey(end->stringIdentifier());
    std::optional<std::vector<std::string>> route;
    if (from != kMissing && to != kMissing) route = modified.graph().shortestRoute(from, to);
    return prepared.indoorRouteFromSearchRoute(route, end);
}

std::shared_ptr<OBNIndoorRoute> OBNGraph::shortestRouteInPlace(const Attachment& source,
                                                               const std::optional<Attachment>& destination,
                                                               const std::shared_ptr<OBNNode>& sourceNode,
                                                               const std::shared_ptr<OBNNode>& destinationNode,
                                                               const OBNIndoorPoint& sourcePoint,
                                                               const OBNIndoorPoint& destinationPoint,
                                                               int64_t accessibility, bool nodesAreClosest) const {
    std::vector<const Attachment*> attachments{&source};
    if (destination) attachments.push_back(&*destination);
    auto graph = searchGraph(accessibility);

    // Candidates are the nodes and then the virtual nodes, as in the attached graph's node list.
    auto closestTo = [&](const OBNIndoorPoint& point, const std::shared_ptr<OBNNode>& fallback) {
        std::shared_ptr<OBNNode> closest = nodesAreClosest ? fallback : closestNodeToIndoorPoint(point, nodes);
        for (const Attachment* attachment : attachments) {
            const auto& virtualNode = attachment->virtualNode;
            if (!virtualNode->indoorLevelIdentifier.isEqualToNumber(point.level_identifier)) continue;
            if (!closest || virtualNode->distanceToIndoorLocationWithXCoordinate(point.x, point.y) <
                                closest->distanceToIndoorLocationWithXCoordinate(point.x, point.y))
                closest = virtualNode;
        }
        return closest ? closest : fallback;
    };
    std::shared_ptr<OBNNode> start = closestTo(sourcePoint, sourceNode);
    std::shared_ptr<OBNNode> end = closestTo(destinationPoint, destinationNode);
    if (!start || !end) return nullptr;

    auto nodeForKey = [&](const std::string& key) -> std::shared_ptr<OBNNode> {
        for (const Attachment* attachment : attachments)
            if (attachment->virtualNode->stringID == key) return attachment->virtualNode;
        return lookupNode(key);
    };
    auto vertexOfKey = [&](const std::string& key) -> NodeIndex {
        for (size_t i = 0; i < attachments.size(); ++i)
            if (attachments[i]->virtualNode->stringID == key) return static_cast<NodeIndex>(graph->extraNode(i));
        return indexOfKey(key);
    };

    std::vector<std::string> extraNodes;
    std::vector<OBNSearchGraph::ExtraEdge> extraEdges;
    for (const Attachment* attachment : attachments) {
        extraNodes.push_back(attachment->virtualNode->stringID);
        for (const auto* link : {attachment->toVirtual.get(), attachment->fromVirtual.get()}) {
            NodeIndex from = vertexOfKey(link->sourceNodeStringID);
            NodeIndex to = vertexOfKey(link->destinationNodeStringID);
            if (from == kMissing || to == kMissing) continue;
            std::optional<float> cost;
            if (edgeCostCalculator)
                cost = edgeCostCalculator->calculateAlgorithmCostFromNode(*nodeForKey(link->sourceNodeStringID),
                                                                          *nodeForKey(link->destinationNodeStringID));
            if (isBoth(link->origin) || isSource(link->origin)) extraEdges.push_back({from, to, cost});
            if (isBoth(link->origin) || isTarget(link->origin)) extraEdges.push_back({to, from, cost});
        }
    }
    NodeIndex from = vertexOfKey(start->stringIdentifier());
    NodeIndex to = vertexOfKey(end->stringIdentifier());
    if (from == kMissing || to == kMissing) return nullptr;
    auto route = graph->shortestRouteWith(extraNodes, extraEdges, from, to);
    return routeFromSearchRoute(route, nodeForKey, end);
}

std::shared_ptr<OBNIndoorRoute> OBNGraph::shortestRouteFromIndoorPoint(const OBNIndoorPoint& source,
                                                                       const OBNIndoorPoint& destination,
                                                                       int64_t accessibility) const {
    auto sourceNode = closestNodeToIndoorPoint(source, accessibility);
    auto destinationNode = closestNodeToIndoorPoint(destination, accessibility);
    if (!sourceNode || !destinationNode) return nullptr;
    return shortestRouteFromNode(sourceNode, destinationNode, source, destination, accessibility, true);
}

std::shared_ptr<OBNIndoorRoute> OBNGraph::indoorRouteFromSearchRoute(
    const std::optional<std::vector<std::string>>& route, const std::shared_ptr<OBNNode>& destinationNode) const {
    return routeFromSearchRoute(route, [&](const std::string& key) { return lookupNode(key); }, destinationNode);
}

template <class NodeForKey>
std::shared_ptr<OBNIndoorRoute> OBNGraph::routeFromSearchRoute(const std::optional<std::vector<std::string>>& route,
                                                               const NodeForKey& nodeFor,
                                                               const std::shared_ptr<OBNNode>& destinationNode) const {
    if (!route || route->empty()) return nullptr;
    static const OBNNode absentNode;

    auto indoorRoute = std::make_shared<OBNIndoorRoute>();
    for (size_t i = 0; i < route->size(); ++i) {
        auto node = nodeFor((*route)[i]);
        if (!node) continue;
        bool last = i + 1 == route->size();
        auto next = last ? destinationNode : nodeFor((*route)[i + 1]);
        // A graph without a cost rule gives steps without cost.
        OBNNumber cost;
        if (edgeCostCalculator) cost = edgeCostCalculator->calculateRouteCostFromNode(*node, next ? *next : absentNode);
        indoorRoute->steps.push_back(std::make_shared<OBNIndoorRouteStep>(
            node->indoorPoint(), next ? next->indoorPoint() : nullptr, cost));
    }
    return indoorRoute;
}
