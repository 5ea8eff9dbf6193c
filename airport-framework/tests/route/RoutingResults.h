/*
 * Turns a short list of entries into a complete routing result, so that tests can feed the stretch
 * and route builders without a routing engine. Each entry supplies an instruction and the tag the
 * builders read its edge from, and its position in the list becomes its point index. Point spacing
 * and instruction distance are independent, so bounds follow the position while lengths follow the
 * entry.
 */
#pragma once
// Hand-built routing results: one instruction per entry, each at its own point, with the edge
// type (and control id) in its tag; points run east 10 m apart at the given storey.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTRouting.h"

namespace palvexa::testing {

struct HandInstruction {
    // The constructor is implicit so that tests can write entries as brace lists; time comes
    // before distance. turnAngle is not a parameter and stays 0 unless set afterwards.
    HandInstruction(int action, std::optional<std::string> type = "corridor", double time = 10, double distance = 10,
                    int storey = 0, std::optional<std::string> controlId = {},
                    std::optional<std::string> buildingId = "1")
        : action(action),
          type(std::move(type)),
          time(time),
          distance(distance),
          storey(storey),
          controlId(std::move(controlId)),
          buildingId(std::move(buildingId)) {}

    int action;  // the routing action's raw value
    // Without a value the key is left out of the tag, which differs from an empty string; the
    // building id works alike.
    std::optional<std::string> type;
    double time, distance;
    int storey;
    std::optional<std::string> controlId;
    std::optional<std::string> buildingId;
    double turnAngle = 0;
};

inline std::shared_ptr<platform::NTRoutingResult> handResult(const std::vector<HandInstruction>& instructions) {
    platform::NTMapPosVector points;
    platform::NTRoutingInstructionVector vector;
    double distance = 0;
    for (size_t i = 0; i < instructions.size(); ++i) {
        const auto& hand = instructions[i];
        // Five units of height make one storey, matching the geometry tests, where height 10 is
        // level 2.
        points.add(platform::NTMapPos(10.0 * static_cast<double>(i), 0, hand.storey * 5.0));
        std::map<std::string, platform::NTVariant> tag;
        if (hand.type) tag["type"] = *hand.type;
        if (hand.controlId) tag["control_id"] = *hand.controlId;
        if (hand.buildingId) tag["building_id"] = *hand.buildingId;
        vector.add(platform::NTRoutingInstruction(static_cast<platform::NTRoutingAction>(hand.action),
                                                  static_cast<int>(i), hand.distance, hand.time, 0, hand.turnAngle,
                                                  platform::NTVariant(tag)));
        distance += hand.distance;
    }
    // The last total stays 0 whatever the entries' times, so expected times must come from the
    // instructions.
    return std::make_shared<platform::NTRoutingResult>(std::make_shared<platform::NTEPSG3857>(), points, vector,
                                                       distance, 0);
}

}  // namespace palvexa::testing
