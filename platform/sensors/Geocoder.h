#pragma once
// Reverse geocoding: the places at a position. Linux has no geocoder, so by default every answer
// is empty; tests and hosts that have one install a service.
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sensors/Placemark.h"

namespace platform {

class Geocoder {
public:
    // The places found, nearest first (empty when none), or an error; once, on the main queue.
    using Completion = std::function<void(std::vector<Placemark>, std::optional<Error>)>;
    // Answers a position by calling `answer` once, on any thread.
    using Service = std::function<void(const Location&, Completion answer)>;

    void reverseGeocodeLocation(const Location& location, Completion completion) const;

    // The process's geocoder; an empty service puts back the default, which finds no place.
    static void setService(Service service);
};

}  // namespace platform
