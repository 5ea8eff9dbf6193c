/*
 * Translates edge types to and from their raw texts and tells which link edge goes with which kind
 * of edge. One table serves both directions: reading a text scans it, while the other way indexes
 * it by enum value. The link rule then compares the texts it returns.
 */
#include "Model/Route/GraphProperties.h"

#include <algorithm>
#include <array>
#include <utility>

namespace palvexa {

namespace {

using Type = GraphProperties::TypeFloor;

// Rows must stand in enum order, because rawValue uses the enum value as the index; a row out of
// place would return another type's text.
constexpr std::array<std::pair<Type, std::string_view>, 15> kRawValues{{
    {Type::corridor, "corridor"},
    {Type::bus, "bus"},
    {Type::train, "train"},
    {Type::passportControl, "passport_control"},
    {Type::securityControl, "security_control"},
    {Type::stairs, "escalator_o"},
    {Type::escalator, "escalator_m"},
    {Type::elevator, "elevator"},
    {Type::ramp, "ramp"},
    {Type::onewayOpening, "oneway_opening"},
    {Type::corridorLink, "corridor_link"},
    {Type::elevatorLink, "elevator_link"},
    {Type::busLink, "bus_link"},
    {Type::trainLink, "train_link"},
    {Type::controlLink, "control_link"},
}};

}  // namespace

std::string_view GraphProperties::rawValue(TypeFloor type) { return kRawValues[static_cast<size_t>(type)].second; }

std::optional<GraphProperties::TypeFloor> GraphProperties::typeFloor(std::string_view rawValue) {
    for (const auto& [type, raw] : kRawValues)
        if (raw == rawValue) return type;
    return std::nullopt;
}

bool GraphProperties::isTypeCompatible(TypeFloor self, TypeFloor other) {
    if (self == other) return true;
    // A link's text extends its edge's: "elevator_link" starts with "elevator".
    if (rawValue(self).starts_with(rawValue(other))) return true;
    // The prefix covers both stairs and escalator.
    if (self == Type::corridorLink && (rawValue(other).starts_with("escalator") || other == Type::ramp)) return true;
    return self == Type::controlLink && (other == Type::passportControl || other == Type::securityControl);
}

// Stops the build when a type from corridorLink on lacks the suffix, or an earlier one has it.
static_assert(std::ranges::all_of(kRawValues, [](const auto& entry) {
    return GraphProperties::isLink(entry.first) == entry.second.ends_with("_link");
}));

SpecialStep SpecialStep::of(GraphProperties::TypeFloor type) {
    switch (type) {
        case Type::securityControl:
            return {securityControl};
        case Type::passportControl:
            return {passportControl};
        case Type::train:
            return {train};
        case Type::bus:
            return {bus};
        default:
            return {};
    }
}

}  // namespace palvexa
