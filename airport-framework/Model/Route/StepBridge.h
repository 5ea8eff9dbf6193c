#pragma once
// One routing instruction while a stretch is built: waits are folded into the special edge they
// belong to, runs of one special type into one bridge, and link edges into the walking bridge before.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Route/GraphProperties.h"
#include "platform/map/NTRouting.h"

namespace palvexa {

struct StepBridge {
    using Type = GraphProperties::TypeFloor;

    int action = 0;  // the routing action's raw value
    int buildingID = -1;
    std::optional<std::string> controlID;  // only on control links
    Type type = Type::corridor;
    double distance = 0;
    double time = 0;
    double azimut = 0;
    double turnAngle = 0;
    int pointIndex = 0;
    int index = 0;  // the instruction's position in the result
    double totalDist = 0;
    double totalTime = 0;
    double linkDistance = 0;
    double linkTime = 0;
    double waitEnter = 0;
    double waitExit = 0;
    std::vector<int> richTextRoutingAction;
    bool removed = false;  // folded into another bridge

    StepBridge(const platform::NTRoutingInstruction& instruction, int order);

    bool isWait() const;
    bool isLink() const { return GraphProperties::isLink(type); }
    // bus, train, the controls and the floor connectors.
    bool isSpecial() const;

    // Bridges are changed in place while they sit in the list, so lists hold them by pointer.
    using List = std::vector<StepBridge*>;
    // Folds the bridges of this type right after `position`, up to the arrival, into this one; answers them.
    List joinWithSameSpType(const List& bridges, size_t position);
    // Folds the bridges of `linkType` right after `position` into this one as link length; answers them.
    List joinLinkOfType(const List& bridges, size_t position, Type linkType);

    std::string description() const;
};

}  // namespace palvexa
