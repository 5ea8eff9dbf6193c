/*
 * Turns the router's action codes into typed actions, and those into the sentence, the icon name
 * and the rich text of a step. actionFrom makes the turn, straight, finish and unknown actions;
 * actionText and iconName each visit the stored action independently. actionRichText builds on the
 * plain text and adds words from the actions merged into the step. Apart from building and floor
 * names, sentences are looked up by key at the time they are asked for, so an action itself holds
 * no translated sentence.
 */
#include "Model/Route/StepInstruction.h"

#include "platform/foundation/Localization.h"

namespace palvexa {

namespace {

using I = StepInstruction;

std::string L(std::string_view key) { return platform::localized(key); }

// Inherits the call operators of all its lambdas so that std::visit picks one by the action's
// type. An alternative that no lambda accepts fails to compile, so a new kind of action has to be
// handled in each visit.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

// The angle is optional: a turn without one matches neither light nor heavy and gets the same
// plain text as a normal turn.
std::string_view turnKey(const I::TurnAction& turn) {
    const bool right = turn.side == I::Turn::right;
    if (turn.angle == I::TurnAngle::light)
        return right ? platform::textKey("Turn slightly right") : platform::textKey("Turn slightly left");
    if (turn.angle == I::TurnAngle::heavy)
        return right ? platform::textKey("Turn heavily right") : platform::textKey("Turn heavily left");
    return right ? platform::textKey("Turn right") : platform::textKey("Turn left");
}

// Splits the cases exactly as turnKey does; the two have to change together, or the icon will
// contradict the text.
std::string_view turnIcon(const I::TurnAction& turn) {
    const bool right = turn.side == I::Turn::right;
    if (turn.angle == I::TurnAngle::light)
        return right ? "Gira-ligeramente-a-la-derecha-VQ" : "Gira-ligeramente-a-la-izquierda-VQ";
    if (turn.angle == I::TurnAngle::heavy)
        return right ? "Gira-totalmente-a-la-derecha-VQ" : "Gira-totalmente-a-la-izquierda-VQ";
    return right ? "Gira-a-la-derecha-VQ" : "Gira-a-la-izquierda-VQ";
}

// The switch has no default, which lets compilers warn when a new ChangeFloorType is not handled.
// The empty result is reached only by a value outside the enumerators.
std::string_view changeFloorKey(I::ChangeFloorDirection direction, I::ChangeFloorType type) {
    const bool up = direction == I::ChangeFloorDirection::up;
    switch (type) {
        case I::ChangeFloorType::elevator:
            return up ? platform::textKey("Go up the lift") : platform::textKey("Go down the lift");
        case I::ChangeFloorType::stairs:
            return up ? platform::textKey("Go up the stairs") : platform::textKey("Go down the stairs");
        case I::ChangeFloorType::escalator:
            return up ? platform::textKey("Go up the escalator") : platform::textKey("Go down the escalator");
        case I::ChangeFloorType::ramp:
            return up ? platform::textKey("Go up the ramp") : platform::textKey("Go down the ramp");
    }
    return "";
}

std::string_view changeFloorIcon(I::ChangeFloorDirection direction, I::ChangeFloorType type) {
    const bool up = direction == I::ChangeFloorDirection::up;
    switch (type) {
        case I::ChangeFloorType::elevator:
            return up ? "Toma-el-ascensor-y-sube-VQ" : "Toma-el-ascensor-y-baja-VQ";
        case I::ChangeFloorType::stairs:
            return up ? "Sube-por-la-escalera-VQ" : "Baja-por-la-escalera-VQ";
        case I::ChangeFloorType::escalator:
            return up ? "Sube-por-la-escalera-mecanica-VQ" : "Baja-por-la-escalera-mecanica-VQ";
        case I::ChangeFloorType::ramp:
            return up ? "Asciende-por-la-rampa-VQ" : "Desciende-por-la-rampa-VQ";
    }
    return "";
}

// Shared by both texts: actionText passes an empty richPostText, actionRichText the ending taken
// from its last merged action.
std::string changeFloorActionText(const I::ChangeFloorAction& change, const std::string& richPostText) {
    std::string text = L(changeFloorKey(change.direction, change.by)) + richPostText;
    if (change.floorName) text += L(". Floor ") + *change.floorName;
    return text;
}

// What one merged action adds before (isPost false) or after (isPost true) the main text.
std::string textToAddToRichInstruction(const I::Action& action, bool isPost) {
    // A turn can add words on either side of the main text, a straight only after it, and every
    // other action adds nothing.
    if (const auto* turn = std::get_if<I::TurnAction>(&action)) {
        const bool right = turn->side == I::Turn::right;
        if (isPost) return L(right ? " on your right." : platform::textKey(" on your left."));
        return L(right ? "Turn right and " : platform::textKey("Turn left and "));
    }
    if (std::holds_alternative<I::GoStraightAction>(action) && isPost) return L(" in front of you.");
    return "";
}

}  // namespace

// Code 1 is the finish, 4 a right turn, 6 a left turn and anything above 6 unknown; all the rest,
// 0 and negative codes included, go straight. The angle matters only for turns and is compared as
// given, without taking its absolute value.
I::Action StepInstruction::actionFrom(int routingAction, std::optional<double> angle) {
    if (routingAction > 6) return UnknownAction{platform::textKey("Nothing")};
    if (routingAction == 1) return FinishAction{};
    if (routingAction != 4 && routingAction != 6) return GoStraightAction{};
    const bool right = routingAction == 4;
    TurnAction turn{right ? Turn::right : Turn::left, std::nullopt, std::nullopt};
    if (angle) {
        const double a = *angle;
        // Both limits belong to normal: 61 and 121 are normal, 60.9 is light and 121.1 heavy.
        turn.angle = a < 61 ? TurnAngle::light : a > 121 ? TurnAngle::heavy : TurnAngle::normal;
    }
    const double a = angle.value_or(0);
    // The accessibility hour has finer limits of its own, and the left side mirrors the right
    // around twelve. A right turn of 130 is heavy and four, a left turn of 50 is light and ten.
    // Without an angle the hour is one or eleven, while turn.angle stays empty and the text
    // remains the plain one.
    if (!angle || a < 45)
        turn.accessibility = right ? AccessibilityAngle::one : AccessibilityAngle::eleven;
    else if (a < 75)
        turn.accessibility = right ? AccessibilityAngle::two : AccessibilityAngle::ten;
    else if (a < 115)
        turn.accessibility = right ? AccessibilityAngle::three : AccessibilityAngle::nine;
    else if (a < 145)
        turn.accessibility = right ? AccessibilityAngle::four : AccessibilityAngle::eith;
    else
        turn.accessibility = right ? AccessibilityAngle::five : AccessibilityAngle::seven;
    return turn;
}

// The text can be empty: a transport without a destination building and a floor change without a
// floor name have none.
std::string StepInstruction::actionText() const {
    return std::visit(Overloaded{
                          [&](const TransportAction& transport) -> std::string {
                              if (!transport.toBuilding) return "";
                              // hiddenInstruction is tested before the kind, so it replaces the
                              // wording for train and bus alike.
                              const std::string_view key = hiddenInstruction ? platform::textKey("Connection to")
                                                           : transport.kind == Transport::train
                                                               ? platform::textKey("Take the train to")
                                                               : platform::textKey("Take the bus to");
                              return L(key) + " " + *transport.toBuilding;
                          },
                          [](const ControlAction& control) {
                              return L(control.kind == Control::passport
                                           ? "Go through passport control"
                                           : platform::textKey("Go through airport security"));
                          },
                          [](const TurnAction& turn) { return L(turnKey(turn)); },
                          [](const ChangeFloorAction& change) -> std::string {
                              return change.floorName ? changeFloorActionText(change, "") : "";
                          },
                          [](const UnknownAction& unknown) { return L(unknown.localizedKey); },
                          [](const OneWayAction&) { return L("Go through the one-way corridor"); },
                          [](const GoStraightAction&) { return L("Go straight"); },
                          [](const FinishAction&) { return L("You will reach your destination"); },
                      },
                      action);
}

// Depends on the action alone. Unlike actionText it needs no building or floor name and ignores
// hiddenInstruction, so a step may have an icon and no text. Only an unknown action has no icon.
std::string StepInstruction::iconName() const {
    return std::visit(
        Overloaded{
            [](const TransportAction& transport) -> std::string {
                return transport.kind == Transport::train ? "trenT" : "busGrandeT";
            },
            [](const ControlAction& control) -> std::string {
                return control.kind == Control::passport ? "Cruza-el-control-de-pasaporte-VQ"
                                                         : "Cruza-el-control-de-seguridad-VQ";
            },
            [](const TurnAction& turn) { return std::string(turnIcon(turn)); },
            [](const ChangeFloorAction& change) { return std::string(changeFloorIcon(change.direction, change.by)); },
            [](const UnknownAction&) { return std::string(); },
            [](const OneWayAction&) -> std::string { return "pictogramasPasilloSinRetorno"; },
            [](const GoStraightAction&) -> std::string { return "Continua-recto-VQ"; },
            [](const FinishAction&) -> std::string { return "Has-llegado-a-tu-destino-VQ"; },
        },
        action);
}

// None when nothing was merged into the step, which callers can tell apart from an empty text.
std::optional<std::string> StepInstruction::actionRichText() const {
    if (richActions.empty()) return std::nullopt;
    // With two or more merged actions the first gives the opening and the last the ending; those
    // between are not used. A single one gives only the ending, so the same turn is not told
    // twice.
    const std::string before = richActions.size() > 1 ? textToAddToRichInstruction(richActions.front(), false) : "";
    const std::string after = textToAddToRichInstruction(richActions.back(), true);
    // A floor change places the ending before its floor name, inside the sentence, so it cannot be
    // appended to the finished actionText().
    if (const auto* change = std::get_if<ChangeFloorAction>(&action)) {
        // Here a missing floor name means no rich text at all, where actionText gives an empty
        // string.
        if (!change->floorName) return std::nullopt;
        return changeFloorActionText(*change, after);
    }
    return before + actionText() + " " + after;
}

}  // namespace palvexa
