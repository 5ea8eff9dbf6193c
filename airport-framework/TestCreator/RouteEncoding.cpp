/*
 * Builds the JSON tree of a route from the top down: encodeRoute hands its stretches to
 * encodeStretch, which hands its steps to encodeStep and its bounds to encodeMapBounds. Positions
 * end in encodeMapPos, whether they are corners of bounds or points of a geometry.
 * encodeStepGeometry stands outside that chain, so a route's output holds no step geometry unless
 * a caller adds it. The functions share no state, and moving an assignment moves its key in the
 * output.
 */
#include "TestCreator/RouteEncoding.h"

namespace palvexa {

using Json = nlohmann::ordered_json;

Json encodeRoute(const Route& route) {
    Json coded;
    coded["distance"] = route.distance;
    coded["time"] = route.time;
    // Set before the loop so that a route without stretches still writes an empty array; the loop
    // alone would leave the key out.
    coded["stretches"] = Json::array();
    for (const auto& stretch : route.stretchs) coded["stretches"].push_back(encodeStretch(stretch));
    return coded;
}

Json encodeStretch(const Stretch& stretch) {
    Json coded;
    coded["steps"] = Json::array();
    for (const auto& step : stretch.steps) coded["steps"].push_back(encodeStep(step));
    coded["specialSituationsInSteps"] = stretch.combineSpecialStep.rawValue;
    coded["bbox"] = encodeMapBounds(stretch.bbox);
    coded["distance"] = stretch.distance;
    coded["time"] = stretch.time;
    return coded;
}

Json encodeStep(const Step& step) {
    Json coded;
    coded["stretchIndex"] = step.stretchIndex;
    coded["stepIndex"] = step.index;
    coded["time"] = step.time;
    coded["distance"] = step.distance;
    coded["waitEnter"] = step.waitEnter;
    coded["waitExit"] = step.waitExit;
    coded["linkDistance"] = step.linkDistance;
    coded["linkTime"] = step.linkTime;
    coded["actionText"] = step.instruction.actionText();
    coded["actionIconName"] = step.instruction.iconName();
    const auto richText = step.instruction.actionRichText();
    // A step without rich text keeps the key with the value null, so the set of keys is the same
    // for each step. Both branches are spelled as Json because the conditional needs one common
    // type.
    coded["richText"] = richText ? Json(*richText) : Json(nullptr);
    coded["hasFloorChange"] = step.hasFloorOrBuildingChange;
    coded["hiddenInstruction"] = step.instruction.hiddenInstruction;
    coded["buildingAfter"] = step.buildingAfter;
    coded["floorAfter"] = step.floorAfter;
    return coded;
}

Json encodeStepGeometry(const Step::Geometry& geometry) {
    Json coded;
    coded["buildingID"] = geometry.buildingID;
    coded["levelID"] = geometry.levelID;
    coded["specialSituation"] = geometry.spStep.rawValue;
    coded["points"] = Json::array();
    for (const auto& point : geometry.points) coded["points"].push_back(encodeMapPos(point));
    coded["totalLong"] = geometry.totalLong;
    return coded;
}

Json encodeMapPos(const platform::NTMapPos& pos) {
    Json coded;
    coded["x"] = pos.getX();
    coded["y"] = pos.getY();
    coded["z"] = pos.getZ();
    return coded;
}

// The map kit's bounds always hold both corners, so neither is ever null here.
Json encodeMapBounds(const platform::NTMapBounds& bounds) {
    Json coded;
    coded["min"] = encodeMapPos(bounds.getMin());
    coded["max"] = encodeMapPos(bounds.getMax());
    return coded;
}

}  // namespace palvexa
