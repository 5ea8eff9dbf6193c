#pragma once
// A building of the organization, and a corner of a building's outline.
#include <memory>
#include <optional>
#include <string>

#include "Model/OBNAngle.h"
#include "Model/OBNBounds.h"
#include "Model/OBNCoordinate2D.h"
#include "Model/OBNDimensions.h"
#include "Model/OBNNumber.h"
#include "Model/OBNResource.h"
#include "NetworkRest/OBNURL.h"

class OBNBuilding : public OBNResource {
public:
    OBNBuilding() = default;
    OBNBuilding(std::optional<std::string> identifier, std::optional<OBNDate> createdAt,
                std::optional<OBNDate> updatedAt, std::optional<OBNCustomFields> customFields,
                std::optional<std::string> userIdentifier, std::optional<std::string> name, OBNCoordinate2D center,
                std::optional<std::string> info, const OBNDimensions& dimensions, std::shared_ptr<OBNAngle> rotation,
                std::shared_ptr<OBNURL> pictureURL, std::shared_ptr<OBNURL> pictureThumbURL);

    OBNCoordinate2D center() const { return {latitude.doubleValue(), longitude.doubleValue()}; }
    std::shared_ptr<OBNDimensions> dimensions() const;
    // Computed through a fresh converter on every call; nothing is cached on the building.
    OBNBounds bounds() const;
    OBNBounds rotatedBounds() const;
    std::string description() const override;

    std::optional<std::string> address;
    std::optional<std::string> userIdentifier;
    std::optional<std::string> name;
    std::optional<std::string> infoHTML;
    std::shared_ptr<OBNAngle> rotation;
    std::shared_ptr<OBNURL> pictureURL;
    std::shared_ptr<OBNURL> pictureThumbURL;
    OBNNumber width;
    OBNNumber height;
    OBNNumber latitude;
    OBNNumber longitude;
};

// One corner of a building's outline; it carries single precision only.
class OBNCorner {
public:
    OBNCoordinate2D coordinate() const {
        return {static_cast<double>(latitude.floatValue()), static_cast<double>(longitude.floatValue())};
    }

    OBNNumber latitude;
    OBNNumber longitude;
};
