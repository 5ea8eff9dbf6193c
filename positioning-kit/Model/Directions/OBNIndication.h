#pragma once
// One spoken-style instruction of a route: which steps it covers, what to do, how far, and its
// English and Spanish texts.
#include <cstdint>
#include <optional>
#include <string>

enum OBNIndicationAction : int64_t {
    OBNIndicationActionCalculating = 0,
    OBNIndicationActionInvalid = 1,
    OBNIndicationActionTurn = 2,
    OBNIndicationActionGoAhead = 3,
    OBNIndicationActionChangeFloor = 4,
    OBNIndicationActionEnd = 5,
};

enum OBNIndicationOrientation : int64_t {
    OBNIndicationOrientationInvalid = 0,
    OBNIndicationOrientationStraight = 1,
    OBNIndicationOrientationRight = 3,
    OBNIndicationOrientationLeft = 6,
    OBNIndicationOrientationBackward = 8,
};

class OBNIndication {
public:
    // Indices 0, distances 0, orientation straight.
    OBNIndication() : OBNIndication(0, 0, 0.0f, 0.0f, 0.0f, std::nullopt) {}
    // Derives orientation and action from the turn angle and the vertical distance.
    OBNIndication(int64_t stepIndex, int64_t destinationStepIndex, float orientationChange, float horizontalDistance,
                  float verticalDistance, std::optional<int64_t> nextLevel = std::nullopt);
    // Keeps every value as given.
    OBNIndication(int64_t originStepIndex, int64_t destinationStepIndex, int64_t action, float horizontalDistance,
                  int64_t orientation, float orientationChange, float verticalDistance,
                  std::optional<int64_t> nextLevel = std::nullopt);

    static OBNIndication indicationWithCalculatingAction();
    static OBNIndication indicationWithEndAction();
    static int64_t orientationTypeFromAngle(float angle);
    static int64_t actionTypeFromOrientation(int64_t orientation, int64_t verticalDistance);

    void addNextLevel(int64_t level) { nextLevel = level; }
    bool isChunckableWithIndication(const OBNIndication& other) const;
    OBNIndication chuckWithIndication(const OBNIndication& other) const;

    // Spanish when the language code contains "es", else English.
    std::string generateHumanReadableMessageWithLanguageCode(const std::string& languageCode) const;
    std::string humanReadableMessageWithLocale(const std::string& localeIdentifier) const;
    std::string humanReadableMessage() const;
    std::string description() const { return humanReadableMessage(); }

    int64_t originStepIndex = 0;
    int64_t destinationStepIndex = 0;
    int64_t action = OBNIndicationActionInvalid;
    int64_t orientation = OBNIndicationOrientationStraight;
    float orientationChange = 0.0f;
    float horizontalDistance = 0.0f;
    float verticalDistance = 0.0f;
    bool needLevelChange = false;
    std::optional<int64_t> nextLevel;
};

// The words of the indications in one language.
struct OBNIndicationWords {
    const char* calculating;
    const char* end;
    const char* turnAround;
    const char* turnLeft;
    const char* turnRight;
    const char* andGoAheadFormat;  // " and go ahead for %ld %s"
    const char* goAheadFormat;     // "Go ahead for %ld %s"
    const char* meter;
    const char* meters;
    const char* upToFloor;
    const char* downToFloor;
    const char* up;
    const char* down;
    const char* floor;
    const char* floors;
};

// The texts of an indication in one language.
class OBNIndicationParser {
public:
    explicit OBNIndicationParser(const OBNIndicationWords& words) : words_(words) {}
    std::string humanReadableMessageFromIndication(const OBNIndication& indication) const;
    std::string goAheadMessageFromIndication(const OBNIndication& indication) const;
    std::string turnMessageFromIndication(const OBNIndication& indication) const;
    std::string changeFloorMessageFromIndication(const OBNIndication& indication) const;

private:
    const OBNIndicationWords& words_;
};

class OBNEnglishIndicationParser final : public OBNIndicationParser {
public:
    OBNEnglishIndicationParser();
};

class OBNSpanishIndicationParser final : public OBNIndicationParser {
public:
    OBNSpanishIndicationParser();
};
