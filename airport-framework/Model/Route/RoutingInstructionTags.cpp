#include "Model/Route/RoutingInstructionTags.h"

#include <cstdint>
#include <limits>

#include "platform/foundation/Numbers.h"

namespace palvexa::instructionTags {

namespace {

const nlohmann::json* element(const platform::NTRoutingInstruction& instruction, std::string_view key) {
    const auto& tag = instruction.getGeometryTag().json();
    if (!tag.is_object()) return nullptr;
    const auto found = tag.find(key);
    return found == tag.end() || found->is_null() ? nullptr : &*found;
}

// A text as it stands, anything else as its JSON text; none for null and "null".
std::optional<std::string> text(const platform::NTRoutingInstruction& instruction, std::string_view key) {
    const auto* value = element(instruction, key);
    if (!value) return std::nullopt;
    std::string text = value->is_string() ? value->get<std::string>() : value->dump();
    if (text == "null") return std::nullopt;
    return text;
}

}  // namespace

int buildingID(const platform::NTRoutingInstruction& instruction) {
    const auto* value = element(instruction, "building_id");
    if (!value) return -1;
    std::optional<std::int64_t> number;
    // Integers are read as they are; texts and other numbers as their decimal text, as the tag was written.
    if (value->is_number_unsigned()) {
        const auto unsignedNumber = value->get<std::uint64_t>();
        if (unsignedNumber <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            number = static_cast<std::int64_t>(unsignedNumber);
    } else if (value->is_number_integer()) {
        number = value->get<std::int64_t>();
    } else if (value->is_string()) {
        number = platform::numbers::parseInteger(value->get_ref<const std::string&>());
    } else {
        number = platform::numbers::parseInteger(value->dump());
    }
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(*number);
}

std::optional<std::string_view> type(const platform::NTRoutingInstruction& instruction) {
    const auto* value = element(instruction, "type");
    if (!value || !value->is_string()) return std::nullopt;
    const std::string_view text = value->get_ref<const std::string&>();
    if (text == "null") return std::nullopt;
    return text;
}

std::optional<std::string> controlID(const platform::NTRoutingInstruction& instruction) {
    return text(instruction, "control_id");
}

}  // namespace palvexa::instructionTags
