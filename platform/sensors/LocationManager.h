#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sensors/LocationTypes.h"

namespace platform {

class LocationManager;

// What a location manager tells its delegate, always on the main queue.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) {}
    virtual void didUpdateHeading(LocationManager& manager, const Heading& heading) {}
    virtual void didFailWithError(LocationManager& manager, const Error& error) {}
    // Once after the delegate is first set, then at every change of permission.
    virtual void didChangeAuthorization(LocationManager& manager) {}
    virtual void didRangeBeacons(LocationManager& manager, const std::vector<Beacon>& beacons,
                                 const BeaconRegion& region) {}
    virtual void didEnterRegion(LocationManager& manager, const CircularRegion& region) {}
    virtual void didExitRegion(LocationManager& manager, const CircularRegion& region) {}
    virtual void monitoringDidFail(LocationManager& manager, const CircularRegion& region, const Error& error) {}
};

// Location, heading and beacon ranging from the device's LocationHardware. Locations and ranging
// need permission (always or when in use); ranging also needs full accuracy. The delegate is
// held weakly.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    static std::shared_ptr<LocationManager> make();

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate);
    std::shared_ptr<LocationManagerDelegate> delegate() const;

    AuthorizationStatus authorizationStatus() const;
    AccuracyAuthorization accuracyAuthorization() const;
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    double desiredAccuracy() const;
    void setDesiredAccuracy(double metres);
    // Fixes closer than this to the last one reported are not reported (kDistanceFilterNone: all).
    void setDistanceFilter(double metres);
    // Headings that moved less than this many degrees are not reported (kHeadingFilterNone: all).
    void setHeadingFilter(double degrees);
    bool allowsBackgroundLocationUpdates() const;
    void setAllowsBackgroundLocationUpdates(bool allowed);

    void startUpdatingLocation();
    void stopUpdatingLocation();
    // Reports the next fix once (or an error), whether or not updates run.
    void requestLocation();
    void startUpdatingHeading();
    void stopUpdatingHeading();
    bool isUpdatingLocation() const;
    bool isUpdatingHeading() const;

    void startRangingBeacons(const BeaconRegion& region);
    void stopRangingBeacons(const BeaconRegion& region);
    std::vector<BeaconRegion> rangedRegions() const;
    std::vector<BeaconRegion> monitoredRegions() const;
    void stopMonitoring(const BeaconRegion& region);

    // Circular regions of this manager: each fix, updating or not, is checked against them, and a
    // fix inside a region the last one was outside of (every region starts outside) is an entry;
    // the reverse an exit. Needs permission; without it the delegate hears monitoringDidFail.
    // Starting a region again under its identifier replaces it and starts it outside.
    void startMonitoring(const CircularRegion& region);
    void stopMonitoring(const CircularRegion& region);
    std::vector<CircularRegion> monitoredCircularRegions() const;

    // The latest fix the hardware produced, if any.
    std::optional<Location> location() const;

private:
    LocationManager() = default;
    friend class LocationHardware;

    // Called by the hardware, on the feeding thread.
    void receiveLocations(const std::vector<Location>& fixes);
    void crossRegions(const std::vector<Location>& fixes);
    void receiveHeading(const Heading& heading);
    void receiveBeacons(const std::vector<Beacon>& heard);
    void receiveError(const Error& error);
    void authorizationChanged();

    bool authorized() const;
    // Runs `call` with the delegate on the main queue, while manager and delegate still exist.
    void tellDelegate(std::function<void(LocationManager&, LocationManagerDelegate&)> call);
    // When the user denied or restricted location access, tells the delegate so and answers true.
    bool reportIfDenied();

    mutable std::mutex mutex_;
    std::weak_ptr<LocationManagerDelegate> delegate_;
    bool toldInitialAuthorization_ = false;
    double desiredAccuracy_ = kLocationAccuracyBest;
    double distanceFilter_ = kDistanceFilterNone;
    double headingFilter_ = 1.0;
    bool allowsBackground_ = false;
    bool updatingLocation_ = false;
    bool locationRequested_ = false;
    bool updatingHeading_ = false;
    std::optional<Location> lastReported_;
    std::optional<double> lastReportedHeading_;
    std::vector<BeaconRegion> ranged_;
    struct WatchedRegion {
        CircularRegion region;
        bool inside = false;
    };
    std::vector<WatchedRegion> watched_;
};

}  // namespace platform
