/*
 * Builds, copies and prints location values, turning the two bearings, given in different units,
 * into angle objects.
 */
#include "Model/OBNLocation.h"

#include "Model/Text.h"

OBNLocation::OBNLocation(double timestamp, std::shared_ptr<OBNPoint> position, float bearingDegrees,
                         float cartesianBearingRadians, int64_t quality, int64_t bearingQuality, float accuracy,
                         std::string provider)
    : accuracy(accuracy),
      timestamp(timestamp),
      position(std::move(position)),
      bearing(OBNAngle::initWithDegrees(bearingDegrees)),
      cartesianBearing(OBNAngle::initWithRadians(cartesianBearingRadians)),
      bearingQuality(bearingQuality),
      quality(quality),
      provider(std::move(provider)) {}

// The member-wise copy shares every pointer at first; the angles are then rebuilt from their
// values, and a missing one stays null. The position stays shared, so changing it through one
// location shows in the other.
std::shared_ptr<OBNLocation> OBNLocation::copy() const {
    auto copied = std::make_shared<OBNLocation>(*this);
    copied->bearing = bearing ? OBNAngle::initWithDegrees(bearing->degrees()) : nullptr;
    copied->cartesianBearing = cartesianBearing ? OBNAngle::initWithRadians(cartesianBearing->radians()) : nullptr;
    return copied;
}

std::string OBNLocation::description() const {
    // The temporary description text lives until the whole call ends, so its c_str() stays valid
    // while formatting.
    return formatText("timestamp: %f, position: %s", timestamp, position ? position->description().c_str() : "(null)");
}
