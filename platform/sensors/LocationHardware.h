#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sensors/LocationTypes.h"

namespace platform {

class LocationManager;

// The device's location hardware and the user's permission, as one scriptable source for every
// location manager of the process. A test script, a recorded stream or a simulator feeds it; each
// running manager then hears what it asked for, on the main queue, in the order fed.
class LocationHardware {
public:
    static LocationHardware& shared();

    // Permission as the user left it; every manager with a delegate is told of a change.
    void setAuthorization(AuthorizationStatus status,
                          AccuracyAuthorization accuracy = AccuracyAuthorization::fullAccuracy);
    // What the user picks when an app asks while the status is not determined; none leaves the
    // question open.
    void setAnswerToAuthorizationRequest(std::optional<AuthorizationStatus> answer);
    // Regions an earlier install of the app left monitored.
    void setMonitoredRegions(std::vector<BeaconRegion> regions);

    // One batch of fixes, oldest first.
    void updateLocations(std::vector<Location> fixes);
    void updateHeading(const Heading& heading);
    // One ranging report of every beacon heard; each ranged region gets its own share.
    void rangeBeacons(const std::vector<Beacon>& heard);
    // A location or heading failure, told to every manager that updates either or awaits a fix.
    void failLocation(const Error& error);

    AuthorizationStatus authorizationStatus() const;
    AccuracyAuthorization accuracyAuthorization() const;
    std::optional<Location> lastLocation() const;
    std::vector<BeaconRegion> monitoredRegions() const;

    // Back to a fresh device: permission not determined, nothing heard.
    void reset();

private:
    LocationHardware() = default;
    friend class LocationManager;
    void attach(const std::shared_ptr<LocationManager>& manager);
    void askForAuthorization();
    void stopMonitoring(const BeaconRegion& region);
    std::vector<std::shared_ptr<LocationManager>> managers();

    mutable std::mutex mutex_;
    AuthorizationStatus status_ = AuthorizationStatus::notDetermined;
    AccuracyAuthorization accuracy_ = AccuracyAuthorization::fullAccuracy;
    std::optional<AuthorizationStatus> answer_;
    std::optional<Location> lastLocation_;
    std::vector<BeaconRegion> monitored_;
    std::vector<std::weak_ptr<LocationManager>> managers_;
};

}  // namespace platform
