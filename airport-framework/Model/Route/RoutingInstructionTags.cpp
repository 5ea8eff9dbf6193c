/*
 * Reads the building, type and control id from the JSON geometry tag of a routing instruction. A
 * tag that is not an object, or lacks a member, gives the defaults or no value. The building and
 * type come from one pass over the members, while the control id has a look-up of its own, so
 * callers that do not need it do not pay for it.
 */
#include "Model/Route/RoutingInstructionTags.h"

#include <cstdint>
#include <limits>

#include "platform/foundation/Numbers.h"

namespace palvexa::instructionTags {

namespace {

// A building id as the tag wrote it: integers as they are, texts and other values as their decimal text.
int buildingIDOf(const nlohmann::json& value) {
    std::optional<std::int64_t> number;
    // Asked first because is_number_integer is true for unsigned numbers as well.
    if (value.is_number_unsigned()) {
        const auto unsignedNumber = value.get<std::uint64_t>();
        // Tested before the cast, since the largest unsigned values would turn negative as
        // int64_t. A value too large leaves number empty and ends as -1.
        if (unsignedNumber <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            number = static_cast<std::int64_t>(unsignedNumber);
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
    } else if (value.is_string()) {
        number = platform::numbers::parseInteger(value.get_ref<const std::string&>());
    } else if (!value.is_null()) {
        number = platform::numbers::parseInteger(value.dump());
    }
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(*number);
}

}  // namespace

EdgeTags edgeTags(const platform::NTRoutingInstruction& instruction) {
    EdgeTags tags;
    const auto& tag = instruction.getGeometryTag().json();
    if (!tag.is_object()) return tags;
    for (const auto& [key, value] : tag.get_ref<const nlohmann::json::object_t&>()) {
        const std::string_view name = key;
        if (name == "building_id") {
            tags.buildingID = buildingIDOf(value);
        } else if (name == "type" && value.is_string()) {
            const std::string_view text = value.get_ref<const std::string&>();
            if (text != "null") tags.type = text;
        }
    }
    return tags;
}

std::optional<std::string> controlID(const platform::NTRoutingInstruction& instruction) {
    const auto& tag = instruction.getGeometryTag().json();
    if (!tag.is_object()) return std::nullopt;
    const auto found = tag.find("control_id");
    if (found == tag.end() || found->is_null()) return std::nullopt;
    // A value that is not a string is kept as its JSON text, so the number 12 becomes "12".
    std::string text = found->is_string() ? found->get<std::string>() : found->dump();
    if (text == "null") return std::nullopt;
    return text;
}

}  // namespace palvexa::instructionTags
