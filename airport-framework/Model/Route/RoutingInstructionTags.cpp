#include "Model/Route/RoutingInstructionTags.h"

#include <limits>

#include "platform/foundation/Numbers.h"

namespace palvexa::instructionTags {

namespace {

std::optional<std::string> text(const platform::NTRoutingInstruction& instruction, const char* key) {
    const auto& tag = instruction.getGeometryTag().json();
    if (!tag.is_object()) return std::nullopt;
    const auto element = tag.find(key);
    if (element == tag.end() || element->is_null()) return std::nullopt;
    std::string value = element->is_string() ? element->get<std::string>() : element->dump();
    if (value == "null") return std::nullopt;
    return value;
}

}  // namespace

int buildingID(const platform::NTRoutingInstruction& instruction) {
    const auto value = text(instruction, "building_id");
    const auto number = value ? platform::numbers::parseInteger(*value) : std::nullopt;
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(*number);
}

std::optional<std::string> type(const platform::NTRoutingInstruction& instruction) { return text(instruction, "type"); }

std::optional<std::string> controlID(const platform::NTRoutingInstruction& instruction) {
    return text(instruction, "control_id");
}

}  // namespace palvexa::instructionTags
