#pragma once
// Outdoor directions between two places. Linux has no outdoor router, so by default every request
// fails with no route; tests and hosts that have one install a service.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sensors/Placemark.h"

namespace platform {

// One end of a request: a coordinate, with the place it was made from when there is one.
struct MapItem {
    LocationCoordinate2D coordinate;
    std::optional<Placemark> placemark;
};

enum class TransportType : int { automobile = 1, walking = 2, transit = 4, any = 0x0fffffff };

struct DirectionsRequest {
    MapItem source;
    MapItem destination;
    bool requestsAlternateRoutes = false;
    TransportType transportType = TransportType::any;
};

// One way from source to destination: its line (first point at the source), length in metres and
// expected travel time in seconds.
struct OutdoorRoute {
    std::vector<LocationCoordinate2D> polyline;
    double distance = 0.0;
    double expectedTravelTime = 0.0;
    std::string name;
};

struct DirectionsResponse {
    std::vector<OutdoorRoute> routes;
};

// Errors of the directions domain.
inline constexpr const char* kDirectionsErrorDomain = "platform.directions";
namespace DirectionsErrorCode {
inline constexpr std::int64_t directionsNotFound = 5;
}

// Calculates one request. The completion runs once, on the main queue, with a response or an error.
class Directions {
public:
    using Completion = std::function<void(std::optional<DirectionsResponse>, std::optional<Error>)>;
    // Answers a request by calling `answer` once, on any thread.
    using Service = std::function<void(const DirectionsRequest&, Completion answer)>;

    explicit Directions(DirectionsRequest request);
    void calculate(Completion completion) const;

    // The process's router; an empty service puts back the default, which finds no route.
    static void setService(Service service);

private:
    DirectionsRequest request_;
};

}  // namespace platform
