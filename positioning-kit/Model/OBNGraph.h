#pragma once
// A building's path graph: its nodes and links, three search graphs (all links,
// accessible links, and the "not accessible" selection), and shortest routes between
// two indoor points attached to the graph by virtual nodes on their nearest links.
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
#include "Model/OBNNodeKeyIndex.h"
#include "Model/OBNSearchGraph.h"

class OBNDirectionsRequest;
class OBNGraph;

using OBNNodeList = std::vector<std::shared_ptr<OBNNode>>;
using OBNLinkList = std::vector<std::shared_ptr<OBNLink>>;
using OBNNodeLookup = std::unordered_map<std::string, std::shared_ptr<OBNNode>>;
using OBNPlanePoint = std::pair<float, float>;

// The selected nodes and links with the virtual source and destination added, the prepared
// graph of those lists and its search graph.
class OBNModifiedGraph {
public:
    OBNModifiedGraph(std::shared_ptr<const OBNGraph> prepared, std::shared_ptr<const OBNSearchGraph> searchGraph)
        : prepared_(std::move(prepared)), searchGraph_(std::move(searchGraph)) {}

    const OBNNodeList& nodesIncludingProyectionsFromSourceAndDestination() const;
    const OBNLinkList& linksIncludingProyectionsFromSourceAndDestination() const;
    const OBNSearchGraph& graph() const { return *searchGraph_; }
    const OBNGraph& preparedGraph() const { return *prepared_; }

private:
    std::shared_ptr<const OBNGraph> prepared_;
    std::shared_ptr<const OBNSearchGraph> searchGraph_;
};

class OBNGraph {
public:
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
    std::shared_ptr<const OBNSearchGraph> internalGraphWithAccessibility(int64_t accessibility) const;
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
    OBNModifiedGraph modifiedGraphFromGraph(const OBNIndoorPoint& sourcePoint, const OBNIndoorPoint& destinationPoint,
                                            int64_t accessibility) const;
    // Finds each step's node by its key among this graph's nodes.
    std::shared_ptr<OBNIndoorRoute> indoorRouteFromSearchRoute(const std::optional<std::vector<std::string>>& route,
                                                               const std::shared_ptr<OBNNode>& destinationNode) const;

    std::shared_ptr<OBNSearchGraph> generateGraphFromLinksArray(const OBNLinkList& linkList,
                                                                const OBNNodeLookup& lookup) const;
    static void addEdge(const OBNEdge& edge, const OBNNode& fromNode, const OBNNode& toNode, OBNSearchGraph& graph);
    static void removeEdge(const OBNEdge& edge, const OBNNode& fromNode, const OBNNode& toNode, OBNSearchGraph& graph);
    void removeLink(const OBNLink& link, OBNSearchGraph& graph) const;
    static void completeLookupDictionary(OBNNodeLookup& lookup, const OBNNodeList& nodeList);

    static bool edgeGoesToFloorChangeEdge(const OBNLink& link, const OBNLink& floorChangeLink);
    static bool areInSameFloorWithOriginNode(const OBNNode& origin, const OBNNode& destination);
    int64_t calculateFloorChangesWithFloor(const std::string& floor) const;
    static float distanceBetweenVirtualPointsFromNodes(size_t nodeCount);
    static std::shared_ptr<OBNNode> nodeFromNodes(const OBNNodeList& nodeList, const std::string& identifier);
    std::string description() const;

    // Plane geometry in 32-bit floats.
    static float sqr(float value) { return value * value; }
    static float dist2BetweenPoint(OBNPlanePoint a, OBNPlanePoint b);
    static float distBetweenPoint(OBNPlanePoint a, OBNPlanePoint b);
    static float distanceFromPoint(OBNPlanePoint a, OBNPlanePoint b) { return distBetweenPoint(a, b); }
    // The point of the segment from origin to destination closest to the point.
    static OBNPlanePoint minimunDistance(OBNPlanePoint point, OBNPlanePoint origin, OBNPlanePoint destination);
    static OBNPlanePoint proyectionOfPoint(OBNPlanePoint point, OBNPlanePoint origin, OBNPlanePoint destination);

    float distanceBetweenVirtualNodes = 0.0f;
    OBNNodeList nodes;
    OBNLinkList links;
    std::shared_ptr<const OBNEdgeCostCalculator> edgeCostCalculator;

private:
    using NodeIndex = OBNNodeKeyIndex::Position;
    static constexpr NodeIndex kMissing = OBNNodeKeyIndex::kMissing;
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
    struct Attachment {
        std::shared_ptr<OBNNode> virtualNode;
        std::shared_ptr<OBNLink> toVirtual;
        std::shared_ptr<OBNLink> fromVirtual;
    };

    // The graph of a parent's selection plus a few added nodes and links, prepared as a new
    // graph of those lists would be while reusing the parent's lookup and resolved link ends.
    OBNGraph(const OBNGraph& parent, int64_t accessibility, const OBNNodeList& addedNodes,
             const OBNLinkList& addedLinks);

    NodeIndex indexOfKey(const std::string& key) const;
    void classifyLinks();
    void addPlace(const std::shared_ptr<OBNNode>& node);
    const std::vector<uint32_t>& selection(int64_t accessibility) const;
    const std::vector<uint32_t>& notAccessibleSelection() const;
    std::shared_ptr<OBNSearchGraph> searchGraphFromSelection(const std::vector<uint32_t>& selected) const;
    std::optional<Attachment> attachPoint(const OBNIndoorPoint& point, int64_t accessibility,
                                          const OBNNodeLookup* lastNodeByKey, int64_t virtualIdentifier) const;
    bool canSearchInPlace(int64_t accessibility) const;
    // The nodes given are the closest of all nodes to the two points when `nodesAreClosest`.
    std::shared_ptr<OBNIndoorRoute> shortestRouteFromNode(const std::shared_ptr<OBNNode>& sourceNode,
                                                          const std::shared_ptr<OBNNode>& destinationNode,
                                                          const OBNIndoorPoint& sourcePoint,
                                                          const OBNIndoorPoint& destinationPoint,
                                                          int64_t accessibility, bool nodesAreClosest) const;
    std::shared_ptr<OBNIndoorRoute> shortestRouteInPlace(const Attachment& source,
                                                         const std::optional<Attachment>& destination,
                                                         const std::shared_ptr<OBNNode>& sourceNode,
                                                         const std::shared_ptr<OBNNode>& destinationNode,
                                                         const OBNIndoorPoint& sourcePoint,
                                                         const OBNIndoorPoint& destinationPoint,
                                                         int64_t accessibility, bool nodesAreClosest) const;
    template <class NodeForKey>
    std::shared_ptr<OBNIndoorRoute> routeFromSearchRoute(const std::optional<std::vector<std::string>>& route,
                                                         const NodeForKey& nodeFor,
                                                         const std::shared_ptr<OBNNode>& destinationNode) const;
    std::shared_ptr<OBNSearchGraph> searchGraph(int64_t accessibility) const;

    // Key of each node to the position of its first node; a derived graph shares its parent's.
    std::shared_ptr<const OBNNodeKeyIndex> lookup_ = std::make_shared<const OBNNodeKeyIndex>();
    OBNNodeKeyIndex addedLookup_;
    bool hasRepeatedKeys_ = false;
    std::shared_ptr<Places> places_ = std::make_shared<Places>();  // one per node; shared with search graphs
    std::vector<LinkEnds> ends_;  // one per link
    // Positions in `links` of the three selections.
    std::vector<uint32_t> complete_;
    std::vector<uint32_t> accessible_;
    mutable std::optional<std::vector<uint32_t>> notAccessible_;  // made on first use

    // Lists and search graphs are made on first use: a route request needs one selection only.
    mutable std::optional<OBNLinkList> completeLinks_;
    mutable std::optional<OBNLinkList> accessibleLinks_;
    mutable std::optional<OBNLinkList> notAccessibleLinks_;
    mutable std::shared_ptr<OBNSearchGraph> completeGraph_;
    mutable std::shared_ptr<OBNSearchGraph> accessibleGraph_;
    mutable std::shared_ptr<OBNSearchGraph> notAccessibleGraph_;
};

inline const OBNNodeList& OBNModifiedGraph::nodesIncludingProyectionsFromSourceAndDestination() const {
    return prepared_->nodes;
}

inline const OBNLinkList& OBNModifiedGraph::linksIncludingProyectionsFromSourceAndDestination() const {
    return prepared_->links;
}
