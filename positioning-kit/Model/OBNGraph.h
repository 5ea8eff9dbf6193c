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
#include "Model/OBNSearchGraph.h"

class OBNDirectionsRequest;

using OBNNodeList = std::vector<std::shared_ptr<OBNNode>>;
using OBNLinkList = std::vector<std::shared_ptr<OBNLink>>;
using OBNNodeLookup = std::unordered_map<std::string, std::shared_ptr<OBNNode>>;
using OBNPlanePoint = std::pair<float, float>;

// The selected nodes and links with the virtual source and destination added, and their search graph.
struct OBNModifiedGraph {
    OBNNodeList nodesIncludingProyectionsFromSourceAndDestination;
    OBNLinkList linksIncludingProyectionsFromSourceAndDestination;
    std::shared_ptr<const OBNSearchGraph> graph;
    // The prepared graph the search graph came from; its lookup finds nodes by text key.
    std::shared_ptr<class OBNGraph> preparedGraph;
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
    // Builds the lookups, link selections and search graphs; running it again gives the same result.
    void prepareGraph();

    const OBNNodeList& getNodesWithAccessibility(int64_t accessibility) const;
    const OBNLinkList& getLinksWithAccessibility(int64_t accessibility) const;
    std::shared_ptr<const OBNSearchGraph> internalGraphWithAccessibility(int64_t accessibility) const;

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
    std::shared_ptr<OBNIndoorRoute> indoorRouteFromSearchRoute(const std::optional<std::vector<std::string>>& route,
                                                               const OBNNodeLookup& firstNodeByKey,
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

    OBNNodeLookup nodesLookupDictionary;
    // Nodes are never filtered, so every selection shares this list and its lookup.
    OBNNodeList nodesCompleteArray;
    OBNLinkList linksCompleteArray;
    OBNLinkList accessibleLinksCompleteArray;
    OBNLinkList notAccessibleLinksCompleteArray;

private:
    bool shouldAddCurrentEdgeToNotAccessibleList(const OBNLink& link,
                                                 const std::unordered_map<std::string, std::vector<const OBNLink*>>&
                                                     notAccessibleLinksByNode) const;
    std::shared_ptr<OBNNode> lookupNode(const std::string& key) const;
    bool attachPoint(const OBNIndoorPoint& point, const OBNLinkList& candidates, const OBNNodeLookup& lookup,
                     int64_t virtualIdentifier, OBNModifiedGraph& modified) const;

    // Search graphs are built on first use: a route request needs only one of the three.
    mutable std::shared_ptr<const OBNSearchGraph> completeGraph;
    mutable std::shared_ptr<const OBNSearchGraph> accessibleGraph;
    mutable std::shared_ptr<const OBNSearchGraph> notAccessibleGraph;
};
