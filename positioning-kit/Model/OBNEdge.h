#pragma once
// A path graph link made ready for the search: two nodes, a direction rule and a cost.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNEdgeCostCalculator.h"
#include "Model/OBNLink.h"
#include "Model/OBNNode.h"

// Interior points that divide an edge, with the links that chain them.
struct OBNVirtualSubdivision {
    std::vector<std::shared_ptr<OBNNode>> virtualNodes;
    std::vector<std::shared_ptr<OBNLink>> virtualLinks;
};

class OBNEdge {
public:
    // No nodes, no rule, spacing 0 and a calculator of (6, 6).
    OBNEdge();
    OBNEdge(std::shared_ptr<OBNNode> fromNode, std::shared_ptr<OBNNode> toNode, std::optional<std::string> origin,
            float distanceBetweenVirtualPoints, const OBNEdgeCostCalculator* edgeCostCalculator);

    std::string virtualNodeIdentifierForNodeNumber(long number) const;
    static std::string linkIdentifierFromNode(const OBNNode& from, const OBNNode& to);
    // Nothing when the edge is not longer than the spacing (or the spacing is not positive).
    std::optional<OBNVirtualSubdivision> virtualNodes() const;
    std::string description() const;

    float distanceBetweenVirtualPoints = 0.0f;
    std::string name;
    std::shared_ptr<OBNNode> fromNode;
    std::shared_ptr<OBNNode> toNode;
    std::optional<float> cost;
    float dx = 0.0f;
    float dy = 0.0f;
    std::optional<std::string> origin;
};
