/*
 * Prices connections between path nodes and divides long ones into shorter pieces. The calculator
 * adds a floor-change charge to the planar distance; an edge asks it once, at construction, for
 * the search cost and stores the result. virtualNodes later uses that stored cost, not the planar
 * length, to decide how many interior points to make and chains them with links that carry the
 * edge's own direction rule.
 */
#include "Model/OBNEdge.h"

#include <cmath>

#include "Model/Directions/OBNDirectionsRequest.h"
#include "Model/Text.h"

// The route cost stays at 6 per floor change in both cases; only the search cost rises to 1000.
OBNEdgeCostCalculator::OBNEdgeCostCalculator(const OBNDirectionsRequest& request)
    : OBNEdgeCostCalculator(request.minimizeFloorChanges() ? 1000 : 6, 6) {}

float OBNEdgeCostCalculator::calculateAlgorithmCostFromNode(const OBNNode& from, const OBNNode& to) const {
    return calculateEdgeCostFromNode(from, to, algorithmChangingLevelCost);
}

float OBNEdgeCostCalculator::calculateRouteCostFromNode(const OBNNode& from, const OBNNode& to) const {
    return calculateEdgeCostFromNode(from, to, routeChangingLevelCost);
}

// The charge is per edge, not per floor crossed: with a cost of 6, going from (0, 0) to (3, 4)
// gives 5 on one floor and 11 whether the edge climbs one floor or three.
float OBNEdgeCostCalculator::calculateEdgeCostFromNode(const OBNNode& from, const OBNNode& to,
                                                       int64_t levelChangingCost) const {
    float extra = isLevelChangeEdgeFromNode(from, to) ? static_cast<float>(levelChangingCost) : 0.0f;
    return basicEdgeTraversingCostFromNode(from, to) + extra;
}

// Follows the same formula as calculateEdgeCostFromNode. OBNGraph weighs its search edges with
// this form, so a change to one formula has to be made in the other too.
float OBNEdgeCostCalculator::algorithmCost(float fromX, float fromY, int32_t fromFloor, float toX, float toY,
                                           int32_t toFloor) const {
    float extra = fromFloor != toFloor ? static_cast<float>(algorithmChangingLevelCost) : 0.0f;
    return std::hypot(toX - fromX, toY - fromY) + extra;
}

bool OBNEdgeCostCalculator::isLevelChangeEdgeFromNode(const OBNNode& from, const OBNNode& to) const {
    return from.indoorLevelIdentifier.intValue() != to.indoorLevelIdentifier.intValue();
}

float OBNEdgeCostCalculator::basicEdgeTraversingCostFromNode(const OBNNode& from, const OBNNode& to) const {
    return std::hypot(to.x.floatValue() - from.x.floatValue(), to.y.floatValue() - from.y.floatValue());
}

namespace {
// An absent node reads as a node with no identifier at (0, 0), as a missing object does.
const OBNNode& orEmpty(const std::shared_ptr<OBNNode>& node) {
    static const OBNNode empty;
    return node ? *node : empty;
}
std::string textOf(const std::shared_ptr<OBNNode>& node) { return node ? node->stringID : "(null)"; }
}  // namespace

OBNEdge::OBNEdge() {
    // The edge keeps the computed cost and not the calculator pointer, so a local one is enough.
    const OBNEdgeCostCalculator calculator(6, 6);
    *this = OBNEdge(nullptr, nullptr, std::nullopt, 0.0f, &calculator);
}

OBNEdge::OBNEdge(std::shared_ptr<OBNNode> fromNode, std::shared_ptr<OBNNode> toNode, std::optional<std::string> origin,
                 float distanceBetweenVirtualPoints, const OBNEdgeCostCalculator* edgeCostCalculator)
    : distanceBetweenVirtualPoints(distanceBetweenVirtualPoints),
      fromNode(std::move(fromNode)),
      toNode(std::move(toNode)),
      origin(std::move(origin)) {
    // The parameters hide the members of the same name and have been moved from, so the body reads
    // the members through this.
    const OBNNode& from = orEmpty(this->fromNode);
    const OBNNode& to = orEmpty(this->toNode);
    name = textOf(this->fromNode) + " -> " + textOf(this->toNode);
    dx = to.x.floatValue() - from.x.floatValue();
    dy = to.y.floatValue() - from.y.floatValue();
    // Without a calculator the cost stays absent; virtualNodes then counts it as 0 and makes no
    // subdivision.
    if (edgeCostCalculator) cost = edgeCostCalculator->calculateAlgorithmCostFromNode(from, to);
}

std::string OBNEdge::virtualNodeIdentifierForNodeNumber(long number) const {
    return formatText("%s->%s-V%ld", textOf(fromNode).c_str(), textOf(toNode).c_str(), number);
}

std::string OBNEdge::linkIdentifierFromNode(const OBNNode& from, const OBNNode& to) {
    return from.stringID + "->" + to.stringID;
}

std::optional<OBNVirtualSubdivision> OBNEdge::virtualNodes() const {
    float spacing = distanceBetweenVirtualPoints;
    float edgeCost = cost.value_or(0.0f);
    // A spacing of 0 or below would ask for endless points: no subdivision then.
    if (!fromNode || !toNode || spacing <= 0.0f || edgeCost <= spacing) return std::nullopt;
    // A cost of 10 with spacing 3 gives ceil(3.33) = 4 points. They cut the edge into 5 equal
    // parts, so point i lies at i/5 of dx and dy. A floor-change charge in the cost adds points,
    // and these all take the level of fromNode.
    long count = static_cast<long>(std::ceil(edgeCost / spacing));
    OBNVirtualSubdivision subdivision;
    for (long i = 1; i <= count; ++i) {
        float x = fromNode->x.floatValue() + (dx / static_cast<float>(count + 1)) * static_cast<float>(i);
        float y = fromNode->y.floatValue() + (dy / static_cast<float>(count + 1)) * static_cast<float>(i);
        subdivision.virtualNodes.push_back(std::make_shared<OBNNode>(
            fromNode->indoorLevelIdentifier, OBNNumber(x), OBNNumber(y), virtualNodeIdentifierForNodeNumber(i)));
    }
    const auto& nodes = subdivision.virtualNodes;
    // The cost is above the spacing here, so there is at least one point and front() and back()
    // exist. The links run from fromNode through the points to toNode, one more than there are
    // points.
    subdivision.virtualLinks.push_back(std::make_shared<OBNLink>(fromNode->stringID, nodes.front()->stringID, origin));
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        subdivision.virtualLinks.push_back(
            std::make_shared<OBNLink>(nodes[i]->stringID, nodes[i + 1]->stringID, origin));
    subdivision.virtualLinks.push_back(std::make_shared<OBNLink>(nodes.back()->stringID, toNode->stringID, origin));
    return subdivision;
}

std::string OBNEdge::description() const {
    return formatText("super: %s:: name: %s, cost: %s", defaultDescription("OBNEdge", this).c_str(), name.c_str(),
                      cost ? OBNNumber(*cost).text().c_str() : "(null)");
}
