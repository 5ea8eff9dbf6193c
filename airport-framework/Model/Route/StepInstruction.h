#pragma once
// What a route step tells the walker: the one action at the end of the step, whether the step is the
// arrival side of a connection, and the smaller actions the routing merged into it; with the short
// text, the icon name and the enriched text for reduced-mobility voice guidance.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace palvexa {

struct StepInstruction {
    enum class Transport { train, bus };
    enum class Control { passport, security };
    enum class Turn { right, left };
    enum class TurnAngle { normal, light, heavy };
    // Clock position of the new direction (no six and no twelve; `eith` is eight o'clock).
    enum class AccessibilityAngle { one, two, three, four, five, seven, eith, nine, ten, eleven };
    enum class ChangeFloorType { elevator, stairs, escalator, ramp };
    enum class ChangeFloorDirection { up, down };

    struct TransportAction {
        Transport kind;
        std::optional<std::string> toBuilding;  // short name of the building reached
        bool operator==(const TransportAction&) const = default;
    };
    struct ControlAction {
        Control kind;
        std::optional<std::string> id;  // key of the airport's control waiting times
        bool operator==(const ControlAction&) const = default;
    };
    struct TurnAction {
        Turn side;
        std::optional<TurnAngle> angle;
        std::optional<AccessibilityAngle> accessibility;
        bool operator==(const TurnAction&) const = default;
    };
    struct ChangeFloorAction {
        ChangeFloorDirection direction;
        ChangeFloorType by;
        int toFloorID = 0;
        std::optional<std::string> floorName;
        bool operator==(const ChangeFloorAction&) const = default;
    };
    struct UnknownAction {
        std::string localizedKey;
        bool operator==(const UnknownAction&) const = default;
    };
    struct OneWayAction {
        bool operator==(const OneWayAction&) const = default;
    };
    struct GoStraightAction {
        bool operator==(const GoStraightAction&) const = default;
    };
    struct FinishAction {
        bool operator==(const FinishAction&) const = default;
    };
    using Action = std::variant<TransportAction, ControlAction, TurnAction, ChangeFloorAction, UnknownAction,
                                OneWayAction, GoStraightAction, FinishAction>;

    // The action of a routing action (its raw value) and an optional turn angle in degrees.
    static Action actionFrom(int routingAction, std::optional<double> angle);

    bool hiddenInstruction = false;
    Action action = FinishAction{};
    std::vector<Action> richActions{};  // only the first and the last are read

    // Localized short instruction; empty when the action lacks the data it needs.
    std::string actionText() const;
    // Image asset name; empty for an unknown action.
    std::string iconName() const;
    // Enriched sentence; none without merged actions or for a change of floor without floor name.
    std::optional<std::string> actionRichText() const;

    bool operator==(const StepInstruction&) const = default;
};

}  // namespace palvexa
