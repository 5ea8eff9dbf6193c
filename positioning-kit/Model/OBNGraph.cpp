#include "Model/OBNGraph.h"

#include <cmath>

#include "Model/Directions/OBNDirectionsRequest.h"
#include "Model/OBNText.h"

namespace {
bool isSource(const std::optional<std::string>& origin) { return origin && *origin == "source"; }
bool isTarget(const std::optional<std::string>& origin) { return origin && *origin == "target"; }
bool isBoth(const std::optional<std::string>& origin) { return !origin || *origin == "both"; }

OBNPlanePoint planePoint(const OBNNode& node) { return {node.x.floatValue(), node.y.floatValue()}; }
}  // namespace

OBNGraph::OBNGraph(OBNNodeList nodes, OBNLinkList links, const OBNDirectionsRequest& request)
    : OBNGraph(std::move(nodes), std::move(links), std::make_shared<const OBNEdgeCostCalculator>(request)) {}

OBNGraph::OBNGraph(OBNNodeList nodes, OBNLinkList links,
                   std::shared_ptr<const OBNEdgeCostCalculator> edgeCostCalculator)
    : nodes(std::move(nodes)), links(std::move(links)), edgeCostCalculator(std::move(edgeCostCalculator)) {
    prepareGraph();
}

std::shared_ptr<OBNNode> OBNGraph::lookupNode(const std::string& key) const {
    auto found = nodesLookupDictionary.find(key);
    return found == nodesLookupDictionary.end() ? nullptr : found->second;
}

void OBNGraph::prepareGraph() {
    nodesLookupDictionary.clear();
    nodesLookupDictionary.reserve(nodes.size());
    for (const auto& node : nodes) {
        if (!node) continue;
        node->prepareNode();
        nodesLookupDictionary.try_emplace(node->stringID, node);  // the first node of an identifier wins
    }
    nodesCompleteArray = nodes;
    linksCompleteArray.clear();
    accessibleLinksCompleteArray.clear();
    notAccessibleLinksCompleteArray.clear();

    for (const auto& link : links) {
        if (!link) continue;
        link->prepareLink();
        if (!lookupNode(link->sourceNodeStringID) || !lookupNode(link->destinationNodeStringID)) continue;
        linksCompleteArray.push_back(link);
        if (link->isAccessible()) accessibleLinksCompleteArray.push_back(link);
    }

    // The non-accessible links, indexed by the nodes they touch, decide which floor changes
    // the "not accessible" selection keeps.
    std::unordered_map<std::string, std::vector<const OBNLink*>> notAccessibleLinksByNode;
    for (const auto& link : linksCompleteArray) {
        if (link->isAccessible()) continue;
        notAccessibleLinksByNode[link->sourceNodeStringID].push_back(link.get());
        if (link->destinationNodeStringID != link->sourceNodeStringID)
            notAccessibleLinksByNode[link->destinationNodeStringID].push_back(link.get());
    }
    for (const auto& link : linksCompleteArray)
        if (shouldAddCurrentEdgeToNotAccessibleList(*link, notAccessibleLinksByNode))
            notAccessibleLinksCompleteArray.push_back(link);

    completeGraph.reset();
    accessibleGraph.reset();
    notAccessibleGraph.reset();
}

bool OBNGraph::shouldAddCurrentEdgeToNotAccessibleList(
    const OBNLink& link,
    const std::unordered_map<std::string, std::vector<const OBNLink*>>& notAccessibleLinksByNode) const {
    auto origin = lookupNode(link.sourceNodeStringID);
    auto destination = lookupNode(link.destinationNodeStringID);
    if (areInSameFloorWithOriginNode(*origin, *destination)) return true;
    auto touching = notAccessibleLinksByNode.find(link.sourceNodeStringID);
    if (touching == notAccessibleLinksByNode.end()) return false;
    for (const OBNLink* other : touching->second)
        if (other != &link) return true;
    return false;
}

const OBNNodeList& OBNGraph::getNodesWithAccessibility(int64_t) const { return nodesCompleteArray; }

const OBNLinkList& OBNGraph::getLinksWithAccessibility(int64_t accessibility) const {
    if (accessibility == kAccessible) return accessibleLinksCompleteArray;
    if (accessibility == kNotAccessible) return notAccessibleLinksCompleteArray;
    return linksCompleteArray;
}

std::shared_ptr<const OBNSearchGraph> OBNGraph::internalGraphWithAccessibility(int64_t accessibility) const {
    auto& slot = accessibility == kAccessible      ? accessibleGraph
                 : accessibility == kNotAccessible ? notAccessibleGraph
                                                   : completeGraph;
    if (!slot) slot = generateGraphFromLinksArray(getLinksWithAccessibility(accessibility), nodesLookupDictionary);
    return slot;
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
        graph.addTwoWayEdge(fromNode.stringID, toNode.stringID, edge.name, edge.cost);
    else if (isSource(edge.origin))
        graph.addDirectedEdge(fromNode.stringID, toNode.stringID, edge.name, edge.cost);
    else if (isTarget(edge.origin))
        graph.addDirectedEdge(toNode.stringID, fromNode.stringID, edge.name, edge.cost);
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
    for (const auto& link : links) {
        if (!link) continue;
        auto source = lookupNode(link->sourceNodeStringID);
        auto destination = lookupNode(link->destinationNodeStringID);
        if (!source || !destination || areInSameFloorWithOriginNode(*source, *destination)) continue;
        std::string sourceFloor = std::to_string(source->indoorLevelIdentifier.longLongValue());
        std::string destinationFloor = std::to_string(destination->indoorLevelIdentifier.longLongValue());
        if (sourceFloor == floor || destinationFloor == floor) ++changes;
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

bool OBNGraph::attachPoint(const OBNIndoorPoint& point, const OBNLinkList& candidates, const OBNNodeLookup& lookup,
                           int64_t virtualIdentifier, OBNModifiedGraph& modified) const {
    int32_t floor = point.level_identifier.intValue();
    OBNPlanePoint position{point.x.floatValue(), point.y.floatValue()};
    std::shared_ptr<OBNLink> nearestLink;
    OBNPlanePoint nearestProjection;
    float nearestDistance = 0.0f;
    for (const auto& link : candidates) {
        auto source = lookup.find(link->sourceNodeStringID);
        auto destination = lookup.find(link->destinationNodeStringID);
        if (source == lookup.end() || destination == lookup.end()) continue;
        if (source->second->indoorLevelIdentifier.intValue() != floor ||
            destination->second->indoorLevelIdentifier.intValue() != floor)
            continue;
        OBNPlanePoint projection =
            proyectionOfPoint(position, planePoint(*source->second), planePoint(*destination->second));
        float distance = distBetweenPoint(position, projection);
        if (!nearestLink || distance < nearestDistance) {  // ties keep the earlier link
            nearestLink = link;
            nearestProjection = projection;
            nearestDistance = distance;
        }
    }
    if (!nearestLink) return false;

    auto virtualNode = std::make_shared<OBNNode>(OBNNumber(floor), OBNNumber(nearestProjection.first),
                                                 OBNNumber(nearestProjection.second),
                                                 std::to_string(virtualIdentifier));
    virtualNode->identifier = OBNNumber(static_cast<long long>(virtualIdentifier));
    modified.nodesIncludingProyectionsFromSourceAndDestination.push_back(virtualNode);

    auto join = [&](const OBNNumber& fromIdentifier, const std::string& fromKey, const OBNNumber& toIdentifier,
                    const std::string& toKey) {
        auto link = std::make_shared<OBNLink>(fromKey, toKey, nearestLink->origin);
        link->sourceNodeIdentifier = fromIdentifier;
        link->destinationNodeIdentifier = toIdentifier;
        modified.linksIncludingProyectionsFromSourceAndDestination.push_back(link);
    };
    join(nearestLink->sourceNodeIdentifier, nearestLink->sourceNodeStringID, virtualNode->identifier,
         virtualNode->stringID);
    join(virtualNode->identifier, virtualNode->stringID, nearestLink->destinationNodeIdentifier,
         nearestLink->destinationNodeStringID);
    return true;
}

OBNModifiedGraph OBNGraph::modifiedGraphFromGraph(const OBNIndoorPoint& sourcePoint,
                                                  const OBNIndoorPoint& destinationPoint,
                                                  int64_t accessibility) const {
    const OBNNodeList& selectedNodes = getNodesWithAccessibility(accessibility);
    const OBNLinkList& selectedLinks = getLinksWithAccessibility(accessibility);
    // Every selected node under its key; a later node of a repeated key replaces an earlier one.
    OBNNodeLookup lookup;
    lookup.reserve(selectedNodes.size());
    for (const auto& node : selectedNodes)
        if (node) lookup[node->stringIdentifier()] = node;

    OBNModifiedGraph modified;
    OBNModifiedGraph sourceAttachment;
    if (attachPoint(sourcePoint, selectedLinks, lookup, -1, sourceAttachment)) {
        modified.nodesIncludingProyectionsFromSourceAndDestination = selectedNodes;
        modified.linksIncludingProyectionsFromSourceAndDestination = selectedLinks;
        for (auto& node : sourceAttachment.nodesIncludingProyectionsFromSourceAndDestination)
            modified.nodesIncludingProyectionsFromSourceAndDestination.push_back(std::move(node));
        for (auto& link : sourceAttachment.linksIncludingProyectionsFromSourceAndDestination)
            modified.linksIncludingProyectionsFromSourceAndDestination.push_back(std::move(link));
    }
    attachPoint(destinationPoint, selectedLinks, lookup, -2, modified);

    modified.preparedGraph =
        std::make_shared<OBNGraph>(modified.nodesIncludingProyectionsFromSourceAndDestination,
                                   modified.linksIncludingProyectionsFromSourceAndDestination, edgeCostCalculator);
    modified.graph = modified.preparedGraph->internalGraphWithAccessibility(accessibility);
    return modified;
}

std::shared_ptr<OBNIndoorRoute> OBNGraph::shortestRouteFromNode(const std::shared_ptr<OBNNode>& sourceNode,
                                                                const std::shared_ptr<OBNNode>& destinationNode,
                                                                const OBNIndoorPoint& sourcePoint,
                                                                const OBNIndoorPoint& destinationPoint,
                                                                int64_t accessibility) const {
    OBNModifiedGraph modified = modifiedGraphFromGraph(sourcePoint, destinationPoint, accessibility);
    const OBNNodeList& candidates = modified.nodesIncludingProyectionsFromSourceAndDestination;
    std::shared_ptr<OBNNode> start = closestNodeToIndoorPoint(sourcePoint, candidates);
    if (!start) start = sourceNode;
    std::shared_ptr<OBNNode> end = closestNodeToIndoorPoint(destinationPoint, candidates);
    if (!end) end = destinationNode;
    if (!start || !end) return nullptr;
    auto route = modified.graph->shortestRoute(start->stringIdentifier(), end->stringIdentifier());
    return indoorRouteFromSearchRoute(route, modified.preparedGraph->nodesLookupDictionary, end);
}

std::shared_ptr<OBNIndoorRoute> OBNGraph::shortestRouteFromIndoorPoint(const OBNIndoorPoint& source,
                                                                       const OBNIndoorPoint& destination,
                                                                       int64_t accessibility) const {
    auto sourceNode = closestNodeToIndoorPoint(source, accessibility);
    auto destinationNode = closestNodeToIndoorPoint(destination, accessibility);
    if (!sourceNode || !destinationNode) return nullptr;
    return shortestRouteFromNode(sourceNode, destinationNode, source, destination, accessibility);
}

std::shared_ptr<OBNIndoorRoute> OBNGraph::indoorRouteFromSearchRoute(
    const std::optional<std::vector<std::string>>& route, const OBNNodeLookup& firstNodeByKey,
    const std::shared_ptr<OBNNode>& destinationNode) const {
    if (!route || route->empty()) return nullptr;
    auto nodeFor = [&](const std::string& key) -> std::shared_ptr<OBNNode> {
        auto found = firstNodeByKey.find(key);
        return found == firstNodeByKey.end() ? nullptr : found->second;
    };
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
