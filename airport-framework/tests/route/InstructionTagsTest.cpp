// The edge properties read from a routing instruction's tag, for every kind of JSON value a graph
// file may carry: the step builder reads integers and texts directly, anything else as its JSON text.
#include <gtest/gtest.h>

#include "Model/Route/RoutingInstructionTags.h"
#include "Model/Route/StepBridge.h"

namespace palvexa {
namespace {

// The JSON goes in unquoted, so the caller decides its type: for the key "type", 5 gives {"type":
// 5}, while a quoted 5 gives a text. It has to be valid JSON, because the parsed tag is
// dereferenced without a check.
platform::NTRoutingInstruction withTag(const char* key, const char* json) {
    const auto tag = platform::NTVariant::fromString(std::string("{\"") + key + "\": " + json + "}");
    return {platform::NTRoutingAction::noTurn, 0, 1, 1, 0, 0, *tag};
}

// The answer -1 stands for no usable id. Numbers must fit a 32-bit int, so 2147483647 passes and
// 2147483648 does not. Texts may have a sign or leading zeros, "007" being 7, but no space or
// trailing letter. 2.0 is refused although its value is whole, since JSON holds it as a floating
// number.
TEST(InstructionTags, BuildingIdsAreDecimalIntegersWithinTheIntRange) {
    const std::pair<const char*, int> cases[] = {
        {"7", 7},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"2147483648", -1},
        {"-2147483649", -1},
        {"18446744073709551615", -1},
        {"\"12\"", 12},
        {"\"+12\"", 12},
        {"\"-4\"", -4},
        {"\"007\"", 7},
        {"\"123456789\"", 123456789},
        {"\"1234567890\"", 1234567890},
        {"\"2147483648\"", -1},
        {"\" 12\"", -1},
        {"\"12a\"", -1},
        {"\"\"", -1},
        {"\"null\"", -1},
        {"\"99999999999\"", -1},
        {"2.0", -1},
        {"2.5", -1},
        {"true", -1},
        {"null", -1},
        {"[1]", -1},
        {"{\"id\": 1}", -1},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(instructionTags::edgeTags(withTag("building_id", json)).buildingID, expected) << json;
    // A tag without the key, and a tag with nothing in it, answer like an unreadable value.
    EXPECT_EQ(instructionTags::edgeTags(withTag("other", "1")).buildingID, -1);
    EXPECT_EQ(
        instructionTags::edgeTags({platform::NTRoutingAction::noTurn, 0, 1, 1, 0, 0, platform::NTVariant()}).buildingID,
        -1);
}

// The match is exact, with case: "elevator" is found, while "Elevator" falls back to corridor. So
// does an array holding the right word, because only a plain text is compared.
TEST(InstructionTags, EdgeTypesAreKnownTextsOnly) {
    using Type = GraphProperties::TypeFloor;
    const std::pair<const char*, Type> cases[] = {
        {"\"elevator\"", Type::elevator},
        {"\"control_link\"", Type::controlLink},
        {"\"rolling_corridor\"", Type::ramp},
        {"\"Elevator\"", Type::corridor},
        {"\"null\"", Type::corridor},
        {"null", Type::corridor},
        {"5", Type::corridor},
        {"true", Type::corridor},
        {"[\"elevator\"]", Type::corridor},
    };
    for (const auto& [json, expected] : cases) EXPECT_EQ(StepBridge(withTag("type", json), 0).type, expected) << json;
    EXPECT_EQ(StepBridge(withTag("building_id", "1"), 0).type, Type::corridor);
}

// JSON null and the text "null" both mean no control, while an empty text is kept as an id. The
// number 12 becomes the text "12".
TEST(InstructionTags, ControlIdsAreTextsOrTheJsonTextOfOtherValues) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"\"P-1\"", "P-1"}, {"12", "12"}, {"\"null\"", std::nullopt}, {"null", std::nullopt}, {"\"\"", ""},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(instructionTags::controlID(withTag("control_id", json)), expected) << json;
}

}  // namespace
}  // namespace palvexa
