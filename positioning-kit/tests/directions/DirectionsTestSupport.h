/*
 * Builds path graphs by hand and runs the indoor route calculator on them, without a server or a
 * directions manager. The small helpers make nodes, links, points, floors and a building, and
 * route() joins them into a request and a graph and returns the calculated route. Floors are
 * matched by identifier, a number in nodes and a string in points, so node floor 11 belongs with
 * point floor "11", which is level 1.
 */
#pragma once
// A small building with a hand-made path graph, and routes computed on it.
#include <memory>
#include <string>
#include <vector>

#include "Directions/OBNIndicationsManager.h"
#include "Directions/OBNRouteCalculator.h"
#include "Model/OBNGraph.h"

namespace directions_test {

inline std::shared_ptr<OBNNode> node(long long identifier, long long floor, float x, float y) {
    auto made = std::make_shared<OBNNode>();
    made->identifier = OBNNumber(identifier);
    made->indoorLevelIdentifier = OBNNumber(floor);
    made->x = OBNNumber(x);
    made->y = OBNNumber(y);
    return made;
}

inline std::shared_ptr<OBNLink> link(long long source, long long target) {
    auto made = std::make_shared<OBNLink>();
    made->sourceNodeIdentifier = OBNNumber(source);
    made->destinationNodeIdentifier = OBNNumber(target);
    return made;
}

// The identifier has to agree with the "101" that point() uses. The rotation is zero.
inline std::shared_ptr<OBNBuilding> building() {
    auto made = std::make_shared<OBNBuilding>();
    made->identifier = "101";
    made->latitude = OBNNumber(40.0);
    made->longitude = OBNNumber(-3.0);
    made->width = OBNNumber(200.0);
    made->height = OBNNumber(100.0);
    made->rotation = std::make_shared<OBNAngle>(0.0f);
    return made;
}

// Floor identifiers "10", "11", "12" at levels 0, 1, 2.
inline OBNFloorList floors() {
    OBNFloorList list;
    for (int level = 0; level < 3; ++level) {
        auto floor = std::make_shared<OBNFloor>();
        floor->identifier = std::to_string(10 + level);
        floor->setLevel(level);
        list.push_back(floor);
    }
    return list;
}

// The points made here share one geographic coordinate, so only x, y and the floor tell them
// apart.
inline std::shared_ptr<OBNPoint> point(double x, double y, const std::string& floor) {
    return std::make_shared<OBNPoint>(OBNCoordinate2D{40.0, -3.0}, "101", floor,
                                      OBNCartesianCoordinate::coordinateWithX(x, y));
}

// A route over the nodes and links with the building's floors, as the directions manager makes it.
inline OBNRoute route(const OBNNodeList& nodes, const OBNLinkList& links, std::shared_ptr<OBNPoint> from,
                      std::shared_ptr<OBNPoint> to, float initialBearing = 0.0f, bool minimizeFloorChanges = false) {
    // The bearing and floor-change options are set before the graph is made, because the graph's
    // constructor is given the request.
    OBNDirectionsRequest request(1, std::move(from), std::move(to), {}, floors());
    request.options[OBNDirectionsRequest::kInitialBearingKey] = OBNNumber(initialBearing);
    request.setMinimizeFloorChanges(minimizeFloorChanges);
    auto graph = std::make_shared<OBNGraph>(nodes, links, request);
    return OBNIndoorRouteCalculator::initWithBuilding(building(), graph)->calculateRouteWithRequest(request);
}

}  // namespace directions_test
