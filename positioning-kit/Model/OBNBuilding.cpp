/*
 * Builds a building record from its parts and derives its geometry on demand. Size and centre are
 * stored as separate numbers, then put back together by dimensions() and center() whenever a
 * converter is needed. Both kinds of bounds come from a converter built from the current fields,
 * so a changed field shows in the next call.
 */
#include "Model/OBNBuilding.h"

#include "Model/OBNCoordinateConverter.h"
#include "Model/Text.h"

// Splits the centre and dimensions into four number fields; address is not a parameter and stays
// unset until assigned.
OBNBuilding::OBNBuilding(std::optional<std::string> identifier, std::optional<OBNDate> createdAt,
                         std::optional<OBNDate> updatedAt, std::optional<OBNCustomFields> customFields,
                         std::optional<std::string> userIdentifier, std::optional<std::string> name,
                         OBNCoordinate2D center, std::optional<std::string> info, const OBNDimensions& dimensions,
                         std::shared_ptr<OBNAngle> rotation, std::shared_ptr<OBNURL> pictureURL,
                         std::shared_ptr<OBNURL> pictureThumbURL)
    : OBNResource(std::move(identifier), createdAt, updatedAt, std::move(customFields)),
      userIdentifier(std::move(userIdentifier)),
      name(std::move(name)),
      infoHTML(std::move(info)),
      rotation(std::move(rotation)),
      pictureURL(std::move(pictureURL)),
      pictureThumbURL(std::move(pictureThumbURL)),
      width(dimensions.width),
      height(dimensions.height),
      latitude(center.latitude),
      longitude(center.longitude) {}

// Returns a new object, so changing it does not alter the building.
std::shared_ptr<OBNDimensions> OBNBuilding::dimensions() const {
    return std::make_shared<OBNDimensions>(width.doubleValue(), height.doubleValue());
}

OBNBounds OBNBuilding::bounds() const { return OBNCoordinateConverter(dimensions(), center(), rotation).bounds(); }

OBNBounds OBNBuilding::rotatedBounds() const {
    return OBNCoordinateConverter(dimensions(), center(), rotation).rotatedBounds();
}

std::string OBNBuilding::description() const {
    // The temporary strings behind these c_str() pointers live until the whole call ends, so they
    // must stay inside this expression.
    return formatText(
        "%s, userIdentifier: %s, name: %s, rotation: %s, dimensions: %s, center:: latitude: %.5f, "
        "longitude: %.5f",
        OBNResource::description().c_str(), describe(userIdentifier).c_str(), describe(name).c_str(),
        rotation ? rotation->description().c_str() : "(null)", dimensions()->description().c_str(), center().latitude,
        center().longitude);
}
