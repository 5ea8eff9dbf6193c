/*
 * Builds a request from a location through the main constructor, then overwrites any initial
 * bearing among the passed options, using 0 when the location has none.
 */
#include "Model/Directions/OBNDirectionsRequest.h"

#include "Model/OBNLocation.h"

OBNDirectionsRequest::OBNDirectionsRequest(int64_t requestID, const OBNLocation& location,
                                           std::shared_ptr<OBNPoint> destination,
                                           std::map<std::string, OBNNumber> options)
    : OBNDirectionsRequest(requestID, location.position, std::move(destination), std::move(options)) {
    // The member is needed here, as the parameter of the same name has already been moved from.
    this->options[kInitialBearingKey] =
        OBNNumber(location.cartesianBearing ? location.cartesianBearing->radians() : 0.0f);
}
