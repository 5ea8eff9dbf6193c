#include "Model/Directions/OBNIndication.h"

#include <cmath>

#include "Model/Text.h"
#include "platform/foundation/Localization.h"

namespace {

// Single-precision π/4 and 3π/4: the turn classes include these bounds exactly.
constexpr float kQuarterTurn = 0.7853982f;
constexpr float kThreeQuarterTurn = 2.3561945f;

long wholeMetres(float distance) { return static_cast<long>(std::ceil(distance)); }

}  // namespace

OBNIndication::OBNIndication(int64_t stepIndex, int64_t destinationStepIndex, float orientationChange,
                             float horizontalDistance, float verticalDistance, std::optional<int64_t> nextLevel)
    : originStepIndex(stepIndex), destinationStepIndex(destinationStepIndex), orientationChange(orientationChange),
      horizontalDistance(horizontalDistance), verticalDistance(verticalDistance),
      needLevelChange(verticalDistance != 0.0f) {
    if (needLevelChange) this->nextLevel = nextLevel;
    orientation = orientationTypeFromAngle(orientationChange);
    action = actionTypeFromOrientation(orientation, static_cast<int64_t>(verticalDistance));
}

OBNIndication::OBNIndication(int64_t originStepIndex, int64_t destinationStepIndex, int64_t action,
                             float horizontalDistance, int64_t orientation, float orientationChange,
                             float verticalDistance, std::optional<int64_t> nextLevel)
    : originStepIndex(originStepIndex), destinationStepIndex(destinationStepIndex), action(action),
      orientation(orientation), orientationChange(orientationChange), horizontalDistance(horizontalDistance),
      verticalDistance(verticalDistance), needLevelChange(verticalDistance != 0.0f), nextLevel(nextLevel) {}

OBNIndication OBNIndication::indicationWithCalculatingAction() {
    OBNIndication indication;
    indication.action = OBNIndicationActionCalculating;
    return indication;
}

OBNIndication OBNIndication::indicationWithEndAction() {
    OBNIndication indication;
    indication.action = OBNIndicationActionEnd;
    return indication;
}

int64_t OBNIndication::orientationTypeFromAngle(float angle) {
    if (std::isnan(angle)) return OBNIndicationOrientationInvalid;
    if (angle > -kQuarterTurn && angle < kQuarterTurn) return OBNIndicationOrientationStraight;
    if (angle >= kQuarterTurn && angle <= kThreeQuarterTurn) return OBNIndicationOrientationLeft;
    if (angle >= -kThreeQuarterTurn && angle <= -kQuarterTurn) return OBNIndicationOrientationRight;
    return OBNIndicationOrientationBackward;
}

int64_t OBNIndication::actionTypeFromOrientation(int64_t orientation, int64_t verticalDistance) {
    if (verticalDistance != 0) return OBNIndicationActionChangeFloor;
    if (orientation < 1 || orientation > 8) return OBNIndicationActionInvalid;
    return orientation == OBNIndicationOrientationStraight ? OBNIndicationActionGoAhead : OBNIndicationActionTurn;
}

bool OBNIndication::isChunckableWithIndication(const OBNIndication& other) const {
    if (other.action == OBNIndicationActionGoAhead) return true;
    return action == OBNIndicationActionChangeFloor && other.action == OBNIndicationActionChangeFloor &&
           horizontalDistance == 0.0f;
}

OBNIndication OBNIndication::chuckWithIndication(const OBNIndication& other) const {
    const bool bothFloorChanges =
        action == OBNIndicationActionChangeFloor && other.action == OBNIndicationActionChangeFloor;
    const float vertical = verticalDistance + other.verticalDistance;
    std::optional<int64_t> level =
        other.action == OBNIndicationActionChangeFloor && other.nextLevel ? other.nextLevel : nextLevel;
    if (vertical == 0.0f) level.reset();
    return OBNIndication(originStepIndex, other.destinationStepIndex, action,
                         bothFloorChanges ? other.horizontalDistance : horizontalDistance + other.horizontalDistance,
                         orientation, orientationChange + other.orientationChange, vertical, level);
}

std::string OBNIndication::generateHumanReadableMessageWithLanguageCode(const std::string& languageCode) const {
    if (languageCode.find("es") != std::string::npos) return OBNSpanishIndicationParser().humanReadableMessageFromIndication(*this);
    return OBNEnglishIndicationParser().humanReadableMessageFromIndication(*this);
}

std::string OBNIndication::humanReadableMessageWithLocale(const std::string& localeIdentifier) const {
    // The language code is the part before the region.
    return generateHumanReadableMessageWithLanguageCode(localeIdentifier.substr(0, localeIdentifier.find_first_of("-_")));
}

std::string OBNIndication::humanReadableMessage() const {
    const auto languages = platform::preferredLanguages();
    return generateHumanReadableMessageWithLanguageCode(languages.empty() ? "en" : languages.front());
}

std::string OBNIndicationParser::humanReadableMessageFromIndication(const OBNIndication& indication) const {
    switch (indication.action) {
        case OBNIndicationActionCalculating: return calculatingMessage();
        case OBNIndicationActionTurn: return turnMessageFromIndication(indication);
        case OBNIndicationActionGoAhead: return goAheadMessageFromIndication(indication);
        case OBNIndicationActionChangeFloor: return changeFloorMessageFromIndication(indication);
        case OBNIndicationActionEnd: return endMessage();
        default: return "";
    }
}

std::string OBNEnglishIndicationParser::goAheadMessageFromIndication(const OBNIndication& indication) const {
    const long metres = wholeMetres(indication.horizontalDistance);
    return formatText("Go ahead for %ld %s", metres, metres == 1 ? "meter" : "meters");
}

std::string OBNEnglishIndicationParser::turnMessageFromIndication(const OBNIndication& indication) const {
    std::string turn;
    switch (indication.orientation) {
        case OBNIndicationOrientationBackward: turn = "Turn around"; break;
        case OBNIndicationOrientationLeft: turn = "Turn left"; break;
        case OBNIndicationOrientationRight: turn = "Turn right"; break;
        default: return "";
    }
    const long metres = wholeMetres(indication.horizontalDistance);
    return metres > 1 ? turn + formatText(" and go ahead for %ld %s", metres, "meters") : turn;
}

std::string OBNEnglishIndicationParser::changeFloorMessageFromIndication(const OBNIndication& indication) const {
    const bool up = indication.verticalDistance > 0.0f;
    if (indication.nextLevel) {
        return std::string(up ? "Go up to floor" : "Go down to floor") + formatText(" %ld", static_cast<long>(*indication.nextLevel));
    }
    const long floors = std::labs(static_cast<long>(indication.verticalDistance));
    return std::string(up ? "Go up" : "Go down") + formatText(" %ld %s", floors, floors == 1 ? "floor" : "floors");
}

std::string OBNSpanishIndicationParser::goAheadMessageFromIndication(const OBNIndication& indication) const {
    const long metres = wholeMetres(indication.horizontalDistance);
    return formatText("Avanza %ld %s", metres, metres == 1 ? "metro" : "metros");
}

std::string OBNSpanishIndicationParser::turnMessageFromIndication(const OBNIndication& indication) const {
    std::string turn;
    switch (indication.orientation) {
        case OBNIndicationOrientationBackward: turn = "Da la vuelta"; break;
        case OBNIndicationOrientationLeft: turn = "Gira a la izquierda"; break;
        case OBNIndicationOrientationRight: turn = "Gira a la derecha"; break;
        default: return "";
    }
    const long metres = wholeMetres(indication.horizontalDistance);
    return metres > 1 ? turn + formatText(" y avanza %ld %s", metres, "metros") : turn;
}

std::string OBNSpanishIndicationParser::changeFloorMessageFromIndication(const OBNIndication& indication) const {
    const bool up = indication.verticalDistance > 0.0f;
    if (indication.nextLevel) {
        return std::string(up ? "Sube al piso" : "Baja al piso") + formatText(" %ld", static_cast<long>(*indication.nextLevel));
    }
    const long floors = std::labs(static_cast<long>(indication.verticalDistance));
    return std::string(up ? "Sube" : "Baja") + formatText(" %ld %s", floors, floors == 1 ? "planta" : "plantas");
}
