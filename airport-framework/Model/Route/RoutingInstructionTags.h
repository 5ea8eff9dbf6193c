#pragma once
// The navigation-graph edge properties a routing instruction carries in its geometry tag.
#include <optional>
#include <string>
#include <string_view>

#include "platform/map/NTRouting.h"

namespace palvexa::instructionTags {

// "building_id" as a decimal integer; -1 when missing, empty or not a number.
int buildingID(const platform::NTRoutingInstruction& instruction);
// "type" when it is a text other than "null"; none otherwise. Valid while the instruction lives.
std::optional<std::string_view> type(const platform::NTRoutingInstruction& instruction);
// "control_id" as text; none when missing or "null".
std::optional<std::string> controlID(const platform::NTRoutingInstruction& instruction);

}  // namespace palvexa::instructionTags
