#pragma once
// The navigation-graph edge properties a routing instruction carries in its geometry tag.
#include <optional>
#include <string>
#include <string_view>

#include "platform/map/NTRouting.h"

namespace palvexa::instructionTags {

// What every step reads of a tag, taken in one pass over its members.
struct EdgeTags {
    int buildingID = -1;                   // "building_id" as a decimal integer; -1 when missing, empty or not a number
    std::optional<std::string_view> type;  // "type" when it is a text other than "null"; lives as long as the tag
};
EdgeTags edgeTags(const platform::NTRoutingInstruction& instruction);

// "control_id" as text; none when missing or "null".
std::optional<std::string> controlID(const platform::NTRoutingInstruction& instruction);

}  // namespace palvexa::instructionTags
