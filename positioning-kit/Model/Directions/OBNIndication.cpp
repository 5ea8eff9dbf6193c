/*
 * Turns the angle and distances of a route step into an orientation and an action, joins
 * neighbouring steps, and words the result in English or Spanish. The angle decides the
 * orientation; the orientation and the vertical distance together decide the action, by which the
 * parser picks its sentence. Joining takes two calls: isChunckableWithIndication tells whether the
 * next indication may be merged, and chuckWithIndication merges without checking. Both languages
 * run the same parser code and differ in their word tables.
 */
#include "Model/Directions/OBNIndication.h"

#include <cmath>

#include "Model/Text.h"
#include "platform/foundation/Localization.h"

namespace {

// Single-precision π/4 and 3π/4: the turn classes include these bounds exactly.
constexpr float kQuarterTurn = 0.7853982f;
constexpr float kThreeQuarterTurn = 2.3561945f;

// Rounds up, so 3.2 becomes 4 and 0.1 becomes 1: a short positive stretch is not announced as 0.
long wholeMetres(float distance) { return static_cast<long>(std::ceil(distance)); }

}  // namespace

// Derives orientation and action from the measurements. A change of 1.6 with no vertical distance
// becomes Left and then Turn; with a vertical distance of 1 the action is ChangeFloor, whatever
// the angle.
OBNIndication::OBNIndication(int64_t stepIndex, int64_t destinationStepIndex, float orientationChange,
                             float horizontalDistance, float verticalDistance, std::optional<int64_t> nextLevel)
    : originStepIndex(stepIndex),
      destinationStepIndex(destinationStepIndex),
      orientationChange(orientationChange),
      horizontalDistance(horizontalDistance),
      verticalDistance(verticalDistance),
      needLevelChange(verticalDistance != 0.0f) {
    // The parameter hides the member, hence this->. A level passed for a step without vertical
    // distance is dropped.
    if (needLevelChange) this->nextLevel = nextLevel;
    orientation = orientationTypeFromAngle(orientationChange);
    // Orientation must be set first, as the action is computed from it. The cast cuts off the
    // fraction, so a floor change needs at least one whole unit up or down.
    action = actionTypeFromOrientation(orientation, static_cast<int64_t>(verticalDistance));
}

// Stores action, orientation and level as given, which lets chuckWithIndication keep those of the
// first step. Unlike the other constructor it does not drop the level when the vertical distance
// is 0, so the caller must do that.
OBNIndication::OBNIndication(int64_t originStepIndex, int64_t destinationStepIndex, int64_t action,
                             float horizontalDistance, int64_t orientation, float orientationChange,
                             float verticalDistance, std::optional<int64_t> nextLevel)
    : originStepIndex(originStepIndex),
      destinationStepIndex(destinationStepIndex),
      action(action),
      orientation(orientation),
      orientationChange(orientationChange),
      horizontalDistance(horizontalDistance),
      verticalDistance(verticalDistance),
      needLevelChange(verticalDistance != 0.0f),
      nextLevel(nextLevel) {}

// A placeholder without measurements; the parser needs just the action to word it, as with the end
// indication below.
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

// Takes radians, positive to the left: 0.5 is Straight, 1 is Left, -1 is Right and 3 is Backward.
// Nothing wraps the angle, so it should arrive between -π and π; 6.2 would count as Backward.
int64_t OBNIndication::orientationTypeFromAngle(float angle) {
    // NaN fails every comparison below and would otherwise end up as Backward.
    if (std::isnan(angle)) return OBNIndicationOrientationInvalid;
    if (angle > -kQuarterTurn && angle < kQuarterTurn) return OBNIndicationOrientationStraight;
    if (angle >= kQuarterTurn && angle <= kThreeQuarterTurn) return OBNIndicationOrientationLeft;
    if (angle >= -kThreeQuarterTurn && angle <= -kQuarterTurn) return OBNIndicationOrientationRight;
    return OBNIndicationOrientationBackward;
}

int64_t OBNIndication::actionTypeFromOrientation(int64_t orientation, int64_t verticalDistance) {
    // Vertical movement outranks direction, so even an invalid orientation gives a floor change
    // here.
    if (verticalDistance != 0) return OBNIndicationActionChangeFloor;
    if (orientation < 1 || orientation > 8) return OBNIndicationActionInvalid;
    return orientation == OBNIndicationOrientationStraight ? OBNIndicationActionGoAhead : OBNIndicationActionTurn;
}

// A go-ahead can follow anything, since its distance is simply added. Two floor changes merge only
// when this one has no horizontal stretch, because chuckWithIndication keeps just the other's
// horizontal distance in that case.
bool OBNIndication::isChunckableWithIndication(const OBNIndication& other) const {
    if (other.action == OBNIndicationActionGoAhead) return true;
    return action == OBNIndicationActionChangeFloor && other.action == OBNIndicationActionChangeFloor &&
           horizontalDistance == 0.0f;
}

// Call isChunckableWithIndication first. The result runs from this step's origin to the other's
// destination and keeps this action: a left turn with 2 metres joined with a go-ahead of 5 becomes
// a left turn with 7.
OBNIndication OBNIndication::chuckWithIndication(const OBNIndication& other) const {
    const bool bothFloorChanges =
        action == OBNIndicationActionChangeFloor && other.action == OBNIndicationActionChangeFloor;
    const float vertical = verticalDistance + other.verticalDistance;
    // The later floor change names the level where the joined step ends: to floor 1 and then to
    // floor 2 becomes floor 2. If the other has no level, this one's stays.
    std::optional<int64_t> level =
        other.action == OBNIndicationActionChangeFloor && other.nextLevel ? other.nextLevel : nextLevel;
    // One floor up and one down add up to 0, which leaves no level to name.
    if (vertical == 0.0f) level.reset();
    // The angles are summed but the orientation is not classified again, so the wording still
    // describes the first manoeuvre.
    return OBNIndication(originStepIndex, other.destinationStepIndex, action,
                         bothFloorChanges ? other.horizontalDistance : horizontalDistance + other.horizontalDistance,
                         orientation, orientationChange + other.orientationChange, vertical, level);
}

std::string OBNIndication::generateHumanReadableMessageWithLanguageCode(const std::string& languageCode) const {
    // The search is case-sensitive and looks anywhere in the code: "es" and "es-MX" select
    // Spanish, while "en-ES" falls through to English, as do all codes without "es".
    if (languageCode.find("es") != std::string::npos)
        return OBNSpanishIndicationParser().humanReadableMessageFromIndication(*this);
    return OBNEnglishIndicationParser().humanReadableMessageFromIndication(*this);
}

// Both "es_MX" and "es-MX" are cut to "es"; an identifier without a separator is used whole.
std::string OBNIndication::humanReadableMessageWithLocale(const std::string& localeIdentifier) const {
    // The language code is the part before the region.
    return generateHumanReadableMessageWithLanguageCode(
        localeIdentifier.substr(0, localeIdentifier.find_first_of("-_")));
}

std::string OBNIndication::humanReadableMessage() const {
    const auto languages = platform::preferredLanguages();
    // Just the first preferred language counts, even if a later one is Spanish; an empty list
    // means English.
    return generateHumanReadableMessageWithLanguageCode(languages.empty() ? "en" : languages.front());
}

namespace {

// Entries are matched to the struct's fields by position, and as all of them are text, swapped
// ones would still compile. Each format takes the number first and then the unit word.
constexpr OBNIndicationWords kEnglish{"Calculating directions...",
                                      "You will arrive to the destination",
                                      "Turn around",
                                      "Turn left",
                                      "Turn right",
                                      " and go ahead for %ld %s",
                                      "Go ahead for %ld %s",
                                      "meter",
                                      "meters",
                                      "Go up to floor",
                                      "Go down to floor",
                                      "Go up",
                                      "Go down",
                                      "floor",
                                      "floors"};

// Must keep the order of the English table. The joining phrase starts with a space because it is
// appended directly to the turn text.
constexpr OBNIndicationWords kSpanish{"Calculando indicaciones...",
                                      "Llegarás al destino",
                                      "Da la vuelta",
                                      "Gira a la izquierda",
                                      "Gira a la derecha",
                                      " y avanza %ld %s",
                                      "Avanza %ld %s",
                                      "metro",
                                      "metros",
                                      "Sube al piso",
                                      "Baja al piso",
                                      "Sube",
                                      "Baja",
                                      "planta",
                                      "plantas"};

}  // namespace

OBNEnglishIndicationParser::OBNEnglishIndicationParser() : OBNIndicationParser(kEnglish) {}

OBNSpanishIndicationParser::OBNSpanishIndicationParser() : OBNIndicationParser(kSpanish) {}

// Calculating and End are fixed sentences, while the other three are built from the measurements.
// An action without a case gives an empty text, so callers must be ready for one.
std::string OBNIndicationParser::humanReadableMessageFromIndication(const OBNIndication& indication) const {
    switch (indication.action) {
        case OBNIndicationActionCalculating:
            return words_.calculating;
        case OBNIndicationActionTurn:
            return turnMessageFromIndication(indication);
        case OBNIndicationActionGoAhead:
            return goAheadMessageFromIndication(indication);
        case OBNIndicationActionChangeFloor:
            return changeFloorMessageFromIndication(indication);
        case OBNIndicationActionEnd:
            return words_.end;
        default:
            return "";
    }
}

std::string OBNIndicationParser::goAheadMessageFromIndication(const OBNIndication& indication) const {
    const long metres = wholeMetres(indication.horizontalDistance);
    // The unit follows the rounded number: 0.4 reads "1 meter" and 1.2 reads "2 meters".
    return formatText(words_.goAheadFormat, metres, metres == 1 ? words_.meter : words_.meters);
}

std::string OBNIndicationParser::turnMessageFromIndication(const OBNIndication& indication) const {
    std::string turn;
    switch (indication.orientation) {
        case OBNIndicationOrientationBackward:
            turn = words_.turnAround;
            break;
        case OBNIndicationOrientationLeft:
            turn = words_.turnLeft;
            break;
        case OBNIndicationOrientationRight:
            turn = words_.turnRight;
            break;
        default:
            // Without a turn wording, as for Straight, the whole message is empty and the distance
            // is left out too.
            return "";
    }
    const long metres = wholeMetres(indication.horizontalDistance);
    // A walk that rounds to 1 metre or less is not mentioned: 0.8 gives "Turn left", 1.2 gives
    // "Turn left and go ahead for 2 meters". The number is therefore at least 2 and the plural
    // fits.
    return metres > 1 ? turn + formatText(words_.andGoAheadFormat, metres, words_.meters) : turn;
}

std::string OBNIndicationParser::changeFloorMessageFromIndication(const OBNIndication& indication) const {
    const bool up = indication.verticalDistance > 0.0f;
    // A known level is named instead of counting floors: a positive distance with level 3 reads
    // "Go up to floor 3".
    if (indication.nextLevel) {
        return std::string(up ? words_.upToFloor : words_.downToFloor) +
               formatText(" %ld", static_cast<long>(*indication.nextLevel));
    }
    // Here the vertical distance is read as a number of floors. The sign selects the verb and is
    // then removed, so -2 reads "Go down 2 floors" and 1 reads "Go up 1 floor".
    const long floors = std::labs(static_cast<long>(indication.verticalDistance));
    return std::string(up ? words_.up : words_.down) +
           formatText(" %ld %s", floors, floors == 1 ? words_.floor : words_.floors);
}
