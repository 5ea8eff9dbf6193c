#pragma once
// Marketing events of a building, their areas and occurrences.
#include <memory>
#include <optional>
#include <string>

#include "Model/OBNDate.h"
#include "Model/OBNIndoorPoint.h"
#include "Model/OBNNumber.h"
#include "Model/OBNPoint.h"
#include "Model/OBNResource.h"
#include "NetworkRest/OBNAPIBaseModel.h"

class OBNArea {
public:
    virtual ~OBNArea() = default;
};

class OBNCircularArea : public OBNArea {
public:
    std::shared_ptr<OBNPoint> center;
    OBNNumber radius;
};

// A rectangle on one floor, corners in building metres.
class OBNRectangularArea : public OBNArea {
public:
    // The midpoint of the bottom corners' x span and of the left corners' y span, on the rectangle's floor.
    std::shared_ptr<OBNIndoorPoint> center() const;

    std::shared_ptr<OBNIndoorPoint> topLeft;
    std::shared_ptr<OBNIndoorPoint> topRight;
    std::shared_ptr<OBNIndoorPoint> bottomLeft;
    std::shared_ptr<OBNIndoorPoint> bottomRight;
    OBNNumber level_identifier;
};

class OBNEvent {
public:
    OBNNumber identifier;
    OBNNumber project_identifier;
    std::optional<std::string> name;
    std::optional<std::string> info;
    std::shared_ptr<OBNCircularArea> trigger;
    std::shared_ptr<OBNCircularArea> conversion;
    std::shared_ptr<OBNRectangularArea> conversionArea;
    std::optional<std::string> url;
    std::optional<OBNDate> createdAt;
    std::optional<OBNDate> updatedAt;
    std::optional<OBNCustomFields> customFields;
};

// One occurrence of an event on a device.
class OBNOccurrence : public OBNAPIBaseModel {
public:
    OBNNumber identifier;
    OBNNumber eventIdentifier;
    std::optional<OBNDate> clickedAt;
    std::optional<OBNDate> convertedAt;
    OBNNumber deviceIdentifier;
};

class OBNEventValidator {
public:
    static std::shared_ptr<OBNEventValidator> validatorWithEvent(std::shared_ptr<OBNEvent> event) {
        auto validator = std::make_shared<OBNEventValidator>();
        validator->event = std::move(event);
        return validator;
    }
    // Identifier and building identifier both above 0; an absent number counts as 0.
    bool isValid() const {
        return event && event->identifier.longLongValue() > 0 && event->project_identifier.longLongValue() > 0;
    }

    std::shared_ptr<OBNEvent> event;
};
