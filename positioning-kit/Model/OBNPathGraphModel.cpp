// Nodes, links, indoor points and routes of a building's path graph.
#include <cmath>

#include "Model/OBNIndoorRoute.h"
#include "Model/OBNLink.h"
#include "Model/OBNNode.h"
#include "Model/Text.h"

std::string OBNIndoorPoint::description() const {
    return formatText("super: %s:: x:%s, y: %s, level_identifier: %s",
                      defaultDescription("OBNIndoorPoint", this).c_str(), x.text().c_str(), y.text().c_str(),
                      level_identifier.text().c_str());
}

std::shared_ptr<OBNIndoorPoint> OBNNode::indoorPoint() const {
    // Builds a new point on each call, so changing it does not move the node.
    return std::make_shared<OBNIndoorPoint>(x, y, indoorLevelIdentifier);
}

float OBNNode::distanceToNode(const OBNNode& other) const {
    return distanceToIndoorLocationWithXCoordinate(other.x, other.y);
}

// Straight-line distance in the plane. Levels are not compared, so nodes above one another on
// different floors are 0 apart. An absent coordinate reads as 0. From (1, 2) to (4, 6) dx is 3, dy
// is 4 and the result is 5.
float OBNNode::distanceToIndoorLocationWithXCoordinate(const OBNNumber& xCoordinate,
                                                       const OBNNumber& yCoordinate) const {
    float dx = xCoordinate.floatValue() - x.floatValue();
    float dy = yCoordinate.floatValue() - y.floatValue();
    return std::sqrt(dx * dx + dy * dy);
}

std::string OBNNode::description() const {
    return formatText("super: %s:: identifier:%s, indoorLevelIdentifier:%s, x:%s, y:%s, stringID: %s",
                      defaultDescription("OBNNode", this).c_str(), identifier.text().c_str(),
                      indoorLevelIdentifier.text().c_str(), x.text().c_str(), y.text().c_str(), stringID.c_str());
}

// Builds the end keys with the same text() that OBNNode::prepareNode uses, so 7 and 7.0 both give
// "7" and link and node keys match. Run it again after changing an identifier.
void OBNLink::prepareLink() {
    sourceNodeStringID = sourceNodeIdentifier.text();
    destinationNodeStringID = destinationNodeIdentifier.text();
    // Only an absent flag becomes true; an explicit false is kept.
    if (!accessible) accessible = true;
}

std::string OBNLink::description() const {
    return formatText("%s: sourceID: %s, destinationID: %s, accessible: %s, origin: %s",
                      defaultDescription("OBNLink", this).c_str(), sourceNodeStringID.c_str(),
                      destinationNodeStringID.c_str(), accessible ? (*accessible ? "1" : "0") : "(null)",
                      describe(origin).c_str());
}

std::string OBNIndoorRouteStep::description() const {
    return formatText("%s:: indoorPoint: %s, cost: %s", defaultDescription("OBNIndoorRouteStep", this).c_str(),
                      indoorPoint ? indoorPoint->description().c_str() : "(null)", cost.text().c_str());
}

float OBNIndoorRoute::length() const {
    double sum = 0.0;
    // Adds in double and narrows once at the end, so rounding does not build up over many steps.
    // An absent cost adds 0; the step pointers themselves must not be null.
    for (const auto& step : steps) sum += step->cost.doubleValue();
    return static_cast<float>(sum);
}

bool OBNIndoorRoute::isFirstStep(const std::shared_ptr<OBNIndoorRouteStep>& step) const {
    // Compares object identity, not content: a copy of the first step gives false. In a route of
    // one step, that step is both first and last.
    return !steps.empty() && steps.front() == step;
}

bool OBNIndoorRoute::isLastStep(const std::shared_ptr<OBNIndoorRouteStep>& step) const {
    return !steps.empty() && steps.back() == step;
}

// Keeps route order. Level 2 matches 2.0, while an absent level matches no step, not even one
// whose own level is absent.
std::vector<std::shared_ptr<OBNIndoorRouteStep>> OBNIndoorRoute::stepsAtLevel(const OBNNumber& level) const {
    std::vector<std::shared_ptr<OBNIndoorRouteStep>> found;
    for (const auto& step : steps)
        if (step->indoorPoint && step->indoorPoint->level_identifier.isEqualToNumber(level)) found.push_back(step);
    return found;
}

std::string OBNIndoorRoute::description() const {
    std::string list;
    for (const auto& step : steps) list += step->description() + ", ";
    return formatText("%s, steps: (%s)", defaultDescription("OBNIndoorRoute", this).c_str(), list.c_str());
}
