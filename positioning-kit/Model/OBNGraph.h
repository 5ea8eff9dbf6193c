#pragma once
// A building's path graph: its nodes and links, three search graphs (all links, accessible
// links, and the "not accessible" selection), and shortest routes between two indoor points,
// which RouteSearch finds.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Model/OBNEdge.h"
#include "Model/OBNEdgeCostCalculator.h"
#include "Model/OBNIndoorPoint.h"
#include "Model/OBNIndoorRoute.h"
#include "Model/OBNLink.h"
#include "Model/OBNNode.h"
#include "Model/RouteSearch/ModifiedGraph.h"
#include "Model/RouteSearch/NodeKeyIndex.h"
#include "Model/RouteSearch/SearchGraph.h"

class OBNDirectionsRequest;

class OBNGraph {
public:
    using NodeLookup = std::unordered_map<std::string, std::shared_ptr<OBNNode>>;
    using PlanePoint = std::pair<float, float>;

    // Accessibility selections: 1 accessible links, 2 the "not accessible" selection, other values all links.
    static constexpr int64_t kAccessible = 1;
    static constexpr int64_t kNotAccessible = 2;

    // No cost rule: edges weigh 0. The holder sets nodes and links, then prepares.
    OBNGraph() = default;
    OBNGraph(OBNNodeList nodes, OBNLinkList links, const OBNDirectionsRequest& request);
    OBNGraph(OBNNodeList nodes, OBNLinkList links, std::shared_ptr<const OBNEdgeCostCalculator> edgeCostCalculator);

    void setNodes(OBNNodeList newNodes) { nodes = std::move(newNodes); }
    void setLinks(OBNLinkList newLinks) { links = std::move(newLinks); }
    // Builds the lookup, the link selections and (on first use) the search graphs; running it
    // again gives the same result.
    void prepareGraph();

    // Nodes are never filtered: every selection has all nodes.
    const OBNNodeList& getNodesWithAccessibility(int64_t) const { return nodes; }
    // The links whose two end nodes exist, the accessible ones, or the "not accessible" selection.
    const OBNLinkList& getLinksWithAccessibility(int64_t accessibility) const;
    std::shared_ptr<const SearchGraph> internalGraphWithAccessibility(int64_t accessibility) const;
    // The first node of a key; null when no node has it.
    std::shared_ptr<OBNNode> lookupNode(const std::string& key) const;

    std::shared_ptr<OBNNode> closestNodeToIndoorPoint(const OBNIndoorPoint& point, int64_t accessibility) const;
    static std::shared_ptr<OBNNode> closestNodeToIndoorPoint(const OBNIndoorPoint& point, const OBNNodeList& nodes);

    std::shared_ptr<OBNIndoorRoute> shortestRouteFromIndoorPoint(const OBNIndoorPoint& source,
                                                                 const OBNIndoorPoint& destination,
                                                                 int64_t accessibility) const;
    std::shared_ptr<OBNIndoorRoute> shortestRouteFromNode(const std::shared_ptr<OBNNode>& sourceNode,
                                                          const std::shared_ptr<OBNNode>& destinationNode,
                                                          const OBNIndoorPoint& sourcePoint,
                                                          const OBNIndoorPoint& destinationPoint,
                                                          int64_t accessibility) const;
    ModifiedGraph modifiedGraphFromGraph(const OBNIndoorPoint& sourcePoint, const OBNIndoorPoint& destinationPoint,
                                         int64_t accessibility) const;
    // Finds each step's node by its key among this graph's nodes.
    std::shared_ptr<OBNIndoorRoute> indoorRouteFromSearchRoute(const std::optional<std::vector<std::string>>& route,
                                                               const std::shared_ptr<OBNNode>& destinationNode) const;

    std::shared_ptr<SearchGraph> generateGraphFromLinksArray(const OBNLinkList& linkList,
                                                             const NodeLookup& lookup) const;
    static void addEdge(const OBNEdge& edge, const OBNNode& fromNode, const OBNNode& toNode, SearchGraph& graph);
    static void removeEdge(const OBNEdge& edge, const OBNNode& fromNode, const OBNNode& toNode, SearchGraph& graph);
    void removeLink(const OBNLink& link, SearchGraph& graph) const;
    static void completeLookupDictionary(NodeLookup& lookup, const OBNNodeList& nodeList);

    static bool edgeGoesToFloorChangeEdge(const OBNLink& link, const OBNLink& floorChangeLink);
    static bool areInSameFloorWithOriginNode(const OBNNode& origin, const OBNNode& destination);
    int64_t calculateFloorChangesWithFloor(const std::string& floor) const;
    static float distanceBetweenVirtualPointsFromNodes(size_t nodeCount);
    static std::shared_ptr<OBNNode> nodeFromNodes(const OBNNodeList& nodeList, const std::string& identifier);
    std::string description() const;

    // Plane geometry in 32-bit floats.
    static float sqr(float value) { return value * value; }
    static float dist2BetweenPoint(PlanePoint a, PlanePoint b);
    static float distBetweenPoint(PlanePoint a, PlanePoint b);
    static float distanceFromPoint(PlanePoint a, PlanePoint b) { return distBetweenPoint(a, b); }
    // The point of the segment from origin to destination closest to the point.
    static PlanePoint minimunDistance(PlanePoint point, PlanePoint origin, PlanePoint destination);
    static PlanePoint proyectionOfPoint(PlanePoint point, PlanePoint origin, PlanePoint destination);

    float distanceBetweenVirtualNodes = 0.0f;
    OBNNodeList nodes;
    OBNLinkList links;
    std::shared_ptr<const OBNEdgeCostCalculator> edgeCostCalculator;

private:
    // The route search reads the prepared lookup, link ends, places and selections.
    friend class RouteSearch;

    using NodeIndex = NodeKeyIndex::Position;
    static constexpr NodeIndex kMissing = NodeKeyIndex::kMissing;
    // A link's two end nodes as the lookup finds them: positions in `nodes`, or kMissing.
    struct LinkEnds {
        NodeIndex source = kMissing;
        NodeIndex destination = kMissing;
        bool exist() const { return source != kMissing && destination != kMissing; }
    };
    // A node's place as plain numbers, read once when the graph is prepared.
    struct Place {
        float x = 0.0f;
        float y = 0.0f;
        int32_t floor = 0;
    };
    using Places = std::vector<Place>;
    static Place placeOf(const OBNNode& node) {
        return {node.x.floatValue(), node.y.floatValue(), node.indoorLevelIdentifier.intValue()};
    }

    // The graph of a parent's selection plus a few added nodes and links, prepared as a new
    // graph of those lists would be while reusing the parent's lookup and resolved link ends.
    OBNGraph(const OBNGraph& parent, int64_t accessibility, const OBNNodeList& addedNodes,
             const OBNLinkList& addedLinks);

    NodeIndex indexOfKey(const std::string& key) const;
    void classifyLinks();
    void addPlace(const std::shared_ptr<OBNNode>& node);
    const std::vector<uint32_t>& selection(int64_t accessibility) const;
    const std::vector<uint32_t>& notAccessibleSelection() const;
    std::shared_ptr<SearchGraph> searchGraphFromSelection(const std::vector<uint32_t>& selected) const;
    std::shared_ptr<SearchGraph> searchGraph(int64_t accessibility) const;

    // Key of each node to the position of its first node; a derived graph shares its parent's.
    std::shared_ptr<const NodeKeyIndex> lookup_ = std::make_shared<const NodeKeyIndex>();
    NodeKeyIndex addedLookup_;
    bool hasRepeatedKeys_ = false;
    std::shared_ptr<Places> places_ = std::make_shared<Places>();  // one per node; shared with search graphs
    std::vector<LinkEnds> ends_;                                   // one per link
    // Positions in `links` of the three selections.
    std::vector<uint32_t> complete_;
    std::vector<uint32_t> accessible_;
    mutable std::optional<std::vector<uint32_t>> notAccessible_;  // made on first use

    // Lists and search graphs are made on first use: a route request needs one selection only.
    mutable std::optional<OBNLinkList> completeLinks_;
    mutable std::optional<OBNLinkList> accessibleLinks_;
    mutable std::optional<OBNLinkList> notAccessibleLinks_;
    mutable std::shared_ptr<SearchGraph> completeGraph_;
    mutable std::shared_ptr<SearchGraph> accessibleGraph_;
    mutable std::shared_ptr<SearchGraph> notAccessibleGraph_;
};

// The geometry runs once per candidate link of every route request, so it is inlined.
inline float OBNGraph::dist2BetweenPoint(PlanePoint a, PlanePoint b) {
    return sqr(a.first - b.first) + sqr(a.second - b.second);
}

inline float OBNGraph::distBetweenPoint(PlanePoint a, PlanePoint b) { return std::sqrt(dist2BetweenPoint(a, b)); }

inline OBNGraph::PlanePoint OBNGraph::minimunDistance(PlanePoint point, PlanePoint origin, PlanePoint destination) {
    float lengthSquared = dist2BetweenPoint(origin, destination);
    if (lengthSquared == 0.0f) return point;
    float t = ((point.first - origin.first) * (destination.first - origin.first) +
               (point.second - origin.second) * (destination.second - origin.second)) /
              lengthSquared;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return {origin.first + t * (destination.first - origin.first),
            origin.second + t * (destination.second - origin.second)};
}

inline OBNGraph::PlanePoint OBNGraph::proyectionOfPoint(PlanePoint point, PlanePoint origin, PlanePoint destination) {
    if (dist2BetweenPoint(origin, destination) == 0.0f) return origin;
    return minimunDistance(point, origin, destination);
}
