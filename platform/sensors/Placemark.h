#pragma once

#include <optional>
#include <string>

#include "platform/sensors/LocationTypes.h"

namespace platform {

// A named place, as a geocoder describes a position; any part may be unknown.
struct Placemark {
    LocationCoordinate2D coordinate;
    std::optional<std::string> name;
    std::optional<std::string> thoroughfare;
    std::optional<std::string> postalCode;
    std::optional<std::string> locality;
    std::optional<std::string> country;
};

}  // namespace platform
