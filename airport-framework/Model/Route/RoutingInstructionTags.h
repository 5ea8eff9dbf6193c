#pragma once
// The navigation-graph edge properties a routing instruction carries in its geometry tag.
#include <optional>
#include <string>

#include "platform/map/NTRouting.h"

namespace palvexa::instructionTags {

// "building_id" as a decimal integer; -1 when missing, empty or not a number.
int buildingID(const platform::NTRoutingInstruction& instruction);
// "type" and "control_id" as text; none when missing or "null".
std::optional<std::string> type(const platform::NTRoutingInstruction& instruction);
std::optional<std::string> controlID(const platform::NTRoutingInstruction& instruction);

}  // namespace palvexa::instructionTags
