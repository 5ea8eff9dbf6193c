#pragma once
// The edge types of an airport's navigation graph, which link edge belongs to which kind of edge,
// and the special situations four of the types give a route step.
#include <optional>
#include <string>
#include <string_view>

namespace palvexa {

struct GraphProperties {
    enum class TypeFloor {
        corridor,
        bus,
        train,
        passportControl,
        securityControl,
        stairs,     // "escalator_o"
        escalator,  // "escalator_m"
        elevator,
        ramp,
        onewayOpening,
        // The links come last.
        corridorLink,
        elevatorLink,
        busLink,
        trainLink,
        controlLink,
    };

    static std::string_view rawValue(TypeFloor type);
    // Exact, case-sensitive match of a raw value; any other text gives none.
    static std::optional<TypeFloor> typeFloor(std::string_view rawValue);
    // Asked of the link type: whether an edge of type `other` is one this link belongs to.
    static bool isTypeCompatible(TypeFloor self, TypeFloor other);
    // A link's raw value ends in "_link". Inline: asked of every routing instruction.
    static constexpr bool isLink(TypeFloor type) { return type >= TypeFloor::corridorLink; }
};

// Special situations of a step, as bit flags that combine by union.
struct SpecialStep {
    int rawValue = 0;

    static constexpr int securityControl = 1;
    static constexpr int passportControl = 2;
    static constexpr int train = 4;
    static constexpr int bus = 8;

    // The member an edge type yields; empty for all but the four types above.
    static SpecialStep of(GraphProperties::TypeFloor type);

    bool isEmpty() const { return rawValue == 0; }
    bool contains(int member) const { return (rawValue & member) == member; }
    SpecialStep operator|(SpecialStep other) const { return {rawValue | other.rawValue}; }
    bool operator==(const SpecialStep&) const = default;
};

}  // namespace palvexa
