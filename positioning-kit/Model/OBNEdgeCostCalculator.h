#pragma once
// The cost rule of path graph edges: planar distance plus a cost for changing floors.
#include <cstdint>

class OBNDirectionsRequest;
class OBNNode;

class OBNEdgeCostCalculator {
public:
    OBNEdgeCostCalculator(int64_t algorithmChangingLevelCost, int64_t routeChangingLevelCost)
        : algorithmChangingLevelCost(algorithmChangingLevelCost), routeChangingLevelCost(routeChangingLevelCost) {}
    // 1000 per floor change in the search when the request minimises floor changes, else 6.
    explicit OBNEdgeCostCalculator(const OBNDirectionsRequest& request);

    float calculateAlgorithmCostFromNode(const OBNNode& from, const OBNNode& to) const;
    float calculateRouteCostFromNode(const OBNNode& from, const OBNNode& to) const;
    float calculateEdgeCostFromNode(const OBNNode& from, const OBNNode& to, int64_t levelChangingCost) const;
    bool isLevelChangeEdgeFromNode(const OBNNode& from, const OBNNode& to) const;
    float basicEdgeTraversingCostFromNode(const OBNNode& from, const OBNNode& to) const;
    // The algorithm cost between two places given as plain numbers (x, y and integer floor).
    float algorithmCost(float fromX, float fromY, int32_t fromFloor, float toX, float toY, int32_t toFloor) const;

    int64_t algorithmChangingLevelCost;
    int64_t routeChangingLevelCost;
};
