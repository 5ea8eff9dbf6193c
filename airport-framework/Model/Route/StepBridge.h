#pragma once
// One routing instruction while a stretch is built: waits are folded into the special edge they
// belong to, runs of one special type into one bridge, and link edges into the walking bridge before.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "Model/Route/GraphProperties.h"
#include "platform/map/NTRouting.h"

namespace palvexa {

struct StepBridge {
    using Type = GraphProperties::TypeFloor;

    // What a bridge takes from its edge's tag.
    struct EdgeKind {
        int buildingID = -1;
        Type type = Type::corridor;
        std::optional<std::string> controlID;  // only on control links
    };
    // Read once per tag and kept; what a result's bridges hold of it lasts while their stretch is built.
    static const EdgeKind& edgeKindOf(const platform::NTRoutingInstruction& instruction, bool firstOfResult);

    int action = 0;  // the routing action's raw value
    int buildingID = -1;
    const std::string* controlID = nullptr;  // only on control links; the text is kept with the edge's tag
    Type type = Type::corridor;
    double distance = 0;
    double time = 0;
    double turnAngle = 0;
    int pointIndex = 0;
    int index = 0;  // the instruction's position in the result
    double totalDist = 0;
    double totalTime = 0;
    double linkDistance = 0;
    double linkTime = 0;
    double waitEnter = 0;
    double waitExit = 0;
    boost::container::small_vector<int, 4> richTextRoutingAction;
    bool removed = false;  // folded into another bridge

    // Inline: made for every instruction of every leg.
    StepBridge(const platform::NTRoutingInstruction& instruction, int order)
        : action(static_cast<int>(instruction.getAction())),
          distance(instruction.getDistance()),
          time(instruction.getTime()),
          turnAngle(instruction.getTurnAngle()),
          pointIndex(instruction.getPointIndex()),
          index(order),
          totalDist(distance),
          totalTime(time) {
        const auto& kind = edgeKindOf(instruction, order == 0);
        buildingID = kind.buildingID;
        type = kind.type;
        if (type == Type::controlLink && kind.controlID) controlID = &*kind.controlID;
    }

    bool isWait() const { return action == static_cast<int>(platform::NTRoutingAction::wait); }
    bool isLink() const { return GraphProperties::isLink(type); }
    // bus, train, the controls and the floor connectors.
    bool isSpecial() const {
        switch (type) {
            case Type::bus:
            case Type::train:
            case Type::passportControl:
            case Type::securityControl:
            case Type::stairs:
            case Type::escalator:
            case Type::elevator:
            case Type::ramp:
                return true;
            default:
                return false;
        }
    }

    // Bridges are changed in place while they sit in the list, so lists hold them by pointer.
    using List = std::vector<StepBridge*>;
    // Folds the bridges of this type right after `position`, up to the arrival, into this one, and marks
    // them removed.
    void joinWithSameSpType(const List& bridges, size_t position);
    // Folds the bridges of `linkType` right after `position` into this one as link length, and marks them
    // removed; answers how many, which follow `position` in the list.
    size_t joinLinkOfType(const List& bridges, size_t position, Type linkType);

    std::string description() const;
};

}  // namespace palvexa
