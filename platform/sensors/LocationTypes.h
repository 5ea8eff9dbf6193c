#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Accuracy values a location manager is asked for, in metres; the negative ones are levels.
inline constexpr double kLocationAccuracyBestForNavigation = -2.0;
inline constexpr double kLocationAccuracyBest = -1.0;
inline constexpr double kLocationAccuracyHundredMeters = 100.0;
inline constexpr double kLocationAccuracyThreeKilometers = 3000.0;
// Report every movement, or every change of heading.
inline constexpr double kDistanceFilterNone = -1.0;
inline constexpr double kHeadingFilterNone = -1.0;

// Errors of the location domain.
inline constexpr const char* kLocationErrorDomain = "kCLErrorDomain";
namespace LocationErrorCode {
inline constexpr std::int64_t locationUnknown = 0;
inline constexpr std::int64_t denied = 1;
inline constexpr std::int64_t regionMonitoringDenied = 4;
}  // namespace LocationErrorCode

enum class AuthorizationStatus : int {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorizedAlways = 3,
    authorizedWhenInUse = 4,
};

enum class AccuracyAuthorization : int { fullAccuracy = 0, reducedAccuracy = 1 };

// WGS84 degrees.
struct LocationCoordinate2D {
    double latitude = 0.0;
    double longitude = 0.0;
};

// One fix. Accuracies in metres (negative: invalid); course in degrees, speed in m/s (negative:
// unknown); timestamp in seconds since 1970.
struct Location {
    LocationCoordinate2D coordinate;
    double altitude = 0.0;
    double horizontalAccuracy = 0.0;
    double verticalAccuracy = -1.0;
    double course = -1.0;
    double speed = -1.0;
    double timestamp = 0.0;

    // Metres along the WGS84 ellipsoid between the two coordinates (altitude ignored).
    double distanceFrom(const Location& other) const;
};

// One compass sample: headings in degrees (trueHeading negative when unknown), accuracy in
// degrees (negative: invalid), the raw geomagnetic vector in microtesla, time in seconds since 1970.
struct Heading {
    double magneticHeading = 0.0;
    double trueHeading = -1.0;
    double headingAccuracy = -1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// Beacons of one proximity UUID, optionally narrowed to a major and a minor. Regions are the
// same region when their identifiers are equal.
struct BeaconRegion {
    std::string uuid;  // upper-case text form
    std::string identifier;
    std::optional<std::uint16_t> major;
    std::optional<std::uint16_t> minor;

    BeaconRegion(std::string uuid, std::string identifier, std::optional<std::uint16_t> major = std::nullopt,
                 std::optional<std::uint16_t> minor = std::nullopt);
    bool operator==(const BeaconRegion& other) const { return identifier == other.identifier; }
};

// A circle on the ground, monitored for entry and exit. Regions are the same region when their
// identifiers are equal.
struct CircularRegion {
    LocationCoordinate2D center;
    double radius = 0.0;  // metres
    std::string identifier;
    bool notifyOnEntry = true;
    bool notifyOnExit = true;

    // True when the coordinate lies within `radius` metres of the centre (the rim included).
    bool contains(const LocationCoordinate2D& coordinate) const;
    bool operator==(const CircularRegion& other) const { return identifier == other.identifier; }
};

enum class Proximity : int { unknown = 0, immediate = 1, near = 2, far = 3 };

// One beacon of a ranging report; rssi 0 means it was not heard in this report.
struct Beacon {
    std::string uuid;  // upper-case text form
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    Proximity proximity = Proximity::unknown;
    double accuracy = -1.0;  // metres, negative when unknown
    int rssi = 0;
    double timestamp = 0.0;  // seconds since 1970

    bool belongsTo(const BeaconRegion& region) const;
};

}  // namespace platform
