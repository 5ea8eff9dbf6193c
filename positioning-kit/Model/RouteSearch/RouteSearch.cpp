/*
 * Finds a route by hanging virtual nodes on the links nearest to the two points, then searching
 * between the nodes closest to those points. shortestRoute picks one of two ways. The in-place way
 * lends the virtual nodes and their edges to the existing search graph for one search. The other
 * builds a separate graph through attachedGraph, which is more work but copes with repeated keys
 * and with a source that has no link on its floor. Both end by turning a list of node keys into an
 * indoor route.
 */
#include "Model/RouteSearch/RouteSearch.h"

#include <string>
#include <utility>

#include "Model/RouteSearch/internal/DirectionRule.h"
#include "Model/RouteSearch/internal/PointAttachment.h"
#include "Model/RouteSearch/internal/RouteFromSearchRoute.h"

namespace {
// Keys and identifiers of the virtual source and destination nodes.
constexpr int64_t kVirtualSource = -1;
constexpr int64_t kVirtualDestination = -2;
}  // namespace

// Scans the selected links for the one whose foot point lies nearest. A null lookup means that
// keys do not repeat, and link ends come from the prepared places. With a lookup they are found by
// key, and a link with an end outside the lookup is passed over.
std::optional<PointAttachment> RouteSearch::attach(const OBNIndoorPoint& point, int64_t accessibility,
                                                   const OBNGraph::NodeLookup* lastNodeByKey) const {
    using Place = OBNGraph::Place;
    const OBNLinkList& links = graph_.links;
    const OBNGraph::Places& places = *graph_.places_;
    const auto& ends = graph_.ends_;
    // Dereferences lastNodeByKey, so it must be called only where that pointer has been checked.
    auto endOf = [&](const std::string& key) -> const OBNNode* {
        auto found = lastNodeByKey->find(key);
        return found == lastNodeByKey->end() ? nullptr : found->second.get();
    };

    int32_t floor = point.level_identifier.intValue();
    OBNGraph::PlanePoint position{point.x.floatValue(), point.y.floatValue()};
    const std::shared_ptr<OBNLink>* nearest = nullptr;
    OBNGraph::PlanePoint nearestFoot;
    float nearestDistance = 0.0f;
    for (uint32_t index : graph_.selection(accessibility)) {
        Place source, destination;
        if (lastNodeByKey) {
            const OBNNode* sourceNode = endOf(links[index]->sourceNodeStringID);
            const OBNNode* destinationNode = endOf(links[index]->destinationNodeStringID);
            if (!sourceNode || !destinationNode) continue;
            source = OBNGraph::placeOf(*sourceNode);
            destination = OBNGraph::placeOf(*destinationNode);
        } else {
            source = places[ends[index].source];
            destination = places[ends[index].destination];
        }
        // A link that changes floors is left out, even if one of its ends is on the point's floor.
        if (source.floor != floor || destination.floor != floor) continue;
        OBNGraph::PlanePoint foot =
            OBNGraph::proyectionOfPoint(position, {source.x, source.y}, {destination.x, destination.y});
        float distance = OBNGraph::distBetweenPoint(position, foot);
        // nearest is tested first because nearestDistance starts at 0, which no distance could
        // beat. Distances 3, 2, 2 select the second link.
        if (!nearest || distance < nearestDistance) {  // ties keep the earlier link
            nearest = &links[index];
            nearestFoot = foot;
            nearestDistance = distance;
        }
    }
    if (!nearest) return std::nullopt;
    return PointAttachment{*nearest, nearestFoot.first, nearestFoot.second, floor, nearestDistance};
}

ModifiedGraph RouteSearch::attachedGraph(const OBNIndoorPoint& sourcePoint, const OBNIndoorPoint& destinationPoint,
                                         int64_t accessibility) const {
    // Links find their ends among the selected nodes, a later node of a repeated key replacing an
    // earlier one; without repeated keys that is the prepared lookup itself.
    std::optional<OBNGraph::NodeLookup> lastNodeByKey;
    if (graph_.hasRepeatedKeys_) {
        lastNodeByKey.emplace();
        for (const auto& node : graph_.getNodesWithAccessibility(accessibility))
            if (node) (*lastNodeByKey)[node->stringIdentifier()] = node;
    }
    // Points into the local optional above, so it must not outlive this call.
    const OBNGraph::NodeLookup* lookup = lastNodeByKey ? &*lastNodeByKey : nullptr;
    auto source = attach(sourcePoint, accessibility, lookup);
    auto destination = attach(destinationPoint, accessibility, lookup);

    OBNNodeList addedNodes;
    OBNLinkList addedLinks;
    // The source comes first, so its node and links precede the destination's in the added lists.
    // A point that found no link adds nothing.
    const std::pair<const std::optional<PointAttachment>*, int64_t> points[] = {{&source, kVirtualSource},
                                                                                {&destination, kVirtualDestination}};
    for (const auto& [attachment, identifier] : points) {
        if (!*attachment) continue;
        AttachedNode attached = (*attachment)->attachedNode(identifier);
        addedNodes.push_back(attached.node);
        addedLinks.push_back(attached.linkIn);
        addedLinks.push_back(attached.linkOut);
    }

    std::shared_ptr<const OBNGraph> prepared;
    if (source)
        prepared = std::shared_ptr<const OBNGraph>(new OBNGraph(graph_, accessibility, addedNodes, addedLinks));
    else
        prepared = std::make_shared<const OBNGraph>(addedNodes, addedLinks, graph_.edgeCostCalculator);
    // Fetched before the return moves prepared away.
    auto searchGraph = prepared->internalGraphWithAccessibility(accessibility);
    return ModifiedGraph(std::move(prepared), std::move(searchGraph));
}

// The texts "-1" and "-2" must be free too: a graph node using one would share its key with a
// virtual node, and lookups by key could not tell them apart.
bool RouteSearch::canSearchInPlace(int64_t accessibility) const {
    // The graph with the two points attached equals the prepared selection plus the added links
    // when no key repeats and, for the complete and accessible selections, since added links are
    // accessible; the "not accessible" selection is chosen afresh over its own links.
    return accessibility != OBNGraph::kNotAccessible && !graph_.hasRepeatedKeys_ &&
           graph_.indexOfKey(std::to_string(kVirtualSource)) == OBNGraph::kMissing &&
           graph_.indexOfKey(std::to_string(kVirtualDestination)) == OBNGraph::kMissing;
}

std::shared_ptr<OBNIndoorRoute> RouteSearch::shortestRoute(const RouteQuery& query) const {
    if (canSearchInPlace(query.accessibility)) {
        // The same route as through the attached graph, without building that graph.
        if (auto source = attach(query.source, query.accessibility, nullptr)) {
            // The source's virtual node takes place 0 and the destination's place 1. A destination
            // without a link does not stop the in-place search; its end then comes from the other
            // candidates or from the query.
            std::vector<AttachedNode> attached{source->attachedNode(kVirtualSource)};
            if (auto destination = attach(query.destination, query.accessibility, nullptr))
                attached.push_back(destination->attachedNode(kVirtualDestination));
            return shortestRouteInPlace(query, attached);
        }
    }
    return shortestRouteThroughAttachedGraph(query);
}

std::shared_ptr<OBNIndoorRoute> RouteSearch::shortestRouteThroughAttachedGraph(const RouteQuery& query) const {
    ModifiedGraph modified = attachedGraph(query.source, query.destination, query.accessibility);
    const OBNNodeList& candidates = modified.nodesIncludingProyectionsFromSourceAndDestination();
    // The candidates include the virtual nodes just added. The query's own node steps in when the
    // list yields none, and without either there is no route.
    std::shared_ptr<OBNNode> start = OBNGraph::closestNodeToIndoorPoint(query.source, candidates);
    if (!start) start = query.sourceNode;
    std::shared_ptr<OBNNode> end = OBNGraph::closestNodeToIndoorPoint(query.destination, candidates);
    if (!end) end = query.destinationNode;
    if (!start || !end) return nullptr;
    // Search nodes stand for the first node of each key.
    const OBNGraph& prepared = modified.preparedGraph();
    OBNGraph::NodeIndex from = prepared.indexOfKey(start->stringIdentifier());
    OBNGraph::NodeIndex to = prepared.indexOfKey(end->stringIdentifier());
    std::optional<std::vector<std::string>> route;
    // An unknown key leaves route empty, and the empty value is handed on to the conversion
    // instead of ending the call here.
    if (from != OBNGraph::kMissing && to != OBNGraph::kMissing) route = modified.graph().shortestRoute(from, to);
    return prepared.indoorRouteFromSearchRoute(route, end);
}

// Does the attached graph's search on the existing search graph. A virtual node's place in
// attached is also its extra-node number, so extraNodes must be filled in the same order as
// attached.
std::shared_ptr<OBNIndoorRoute> RouteSearch::shortestRouteInPlace(const RouteQuery& query,
                                                                  const std::vector<AttachedNode>& attached) const {
    auto graph = graph_.searchGraph(query.accessibility);

    // Candidates are the nodes and then the virtual nodes, as in the attached graph's node list.
    auto closestTo = [&](const OBNIndoorPoint& point, const std::shared_ptr<OBNNode>& fallback) {
        // When the query's nodes are already the closest ones, the scan over graph_.nodes is
        // spared and just the virtual nodes compete with them.
        std::shared_ptr<OBNNode> closest =
            query.nodesAreClosest ? fallback : OBNGraph::closestNodeToIndoorPoint(point, graph_.nodes);
        for (const AttachedNode& virtualStop : attached) {
            const auto& virtualNode = virtualStop.node;
            if (!virtualNode->indoorLevelIdentifier.isEqualToNumber(point.level_identifier)) continue;
            // Strictly nearer is required, so at equal distance a graph node wins over a virtual
            // one. Both virtual nodes are offered to both points: on a shared floor, the source's
            // may turn out closest to the destination.
            if (!closest || virtualNode->distanceToIndoorLocationWithXCoordinate(point.x, point.y) <
                                closest->distanceToIndoorLocationWithXCoordinate(point.x, point.y))
                closest = virtualNode;
        }
        return closest ? closest : fallback;
    };
    std::shared_ptr<OBNNode> start = closestTo(query.source, query.sourceNode);
    std::shared_ptr<OBNNode> end = closestTo(query.destination, query.destinationNode);
    if (!start || !end) return nullptr;

    // Virtual nodes are not part of graph_, so they are looked for first. The route conversion at
    // the end needs this as well, since the search returns their keys among the others.
    auto nodeForKey = [&](const std::string& key) -> std::shared_ptr<OBNNode> {
        for (const AttachedNode& virtualStop : attached)
            if (virtualStop.node->stringID == key) return virtualStop.node;
        return graph_.lookupNode(key);
    };
    auto vertexOfKey = [&](const std::string& key) -> OBNGraph::NodeIndex {
        for (size_t i = 0; i < attached.size(); ++i)
            if (attached[i].node->stringID == key) return static_cast<OBNGraph::NodeIndex>(graph->extraNode(i));
        return graph_.indexOfKey(key);
    };

    std::vector<std::string> extraNodes;
    std::vector<SearchGraph::ExtraEdge> extraEdges;
    const OBNEdgeCostCalculator* costs = graph_.edgeCostCalculator.get();
    for (const AttachedNode& virtualStop : attached) {
        extraNodes.push_back(virtualStop.node->stringID);
        for (const auto* link : {virtualStop.linkIn.get(), virtualStop.linkOut.get()}) {
            OBNGraph::NodeIndex from = vertexOfKey(link->sourceNodeStringID);
            OBNGraph::NodeIndex to = vertexOfKey(link->destinationNodeStringID);
            // A link with an end that has no vertex gives no edge, and the rest of the links still
            // count.
            if (from == OBNGraph::kMissing || to == OBNGraph::kMissing) continue;
            std::optional<float> cost;
            // The cost is worked out once, from the link's source to its destination, and serves
            // both directions. Without a calculator it stays empty, which the search takes as 0.
            if (costs)
                cost = costs->calculateAlgorithmCostFromNode(*nodeForKey(link->sourceNodeStringID),
                                                             *nodeForKey(link->destinationNodeStringID));
            // The two tests are independent: a link that passes both becomes two opposite edges of
            // equal cost.
            if (runsForward(link->origin)) extraEdges.push_back({from, to, cost});
            if (runsBackward(link->origin)) extraEdges.push_back({to, from, cost});
        }
    }
    OBNGraph::NodeIndex from = vertexOfKey(start->stringIdentifier());
    OBNGraph::NodeIndex to = vertexOfKey(end->stringIdentifier());
    if (from == OBNGraph::kMissing || to == OBNGraph::kMissing) return nullptr;
    auto route = graph->shortestRouteWith(extraNodes, extraEdges, from, to);
    return routeFromSearchRoute(route, nodeForKey, end, costs);
}
