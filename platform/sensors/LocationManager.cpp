/*
 * Filters what LocationHardware feeds in and passes the rest to a delegate on the main queue. The
 * receive methods run on the feeding thread: they check permission where it is needed, decide
 * under mutex_ what to report, and hand a closure to tellDelegate. The closure runs later, so
 * those for fixes, headings, beacons and region crossings look at the manager's state again and
 * drop reports stopped in between. The mutex is not recursive, so methods that lock it are called
 * only once it is free.
 */
#include "platform/sensors/LocationManager.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/LocationHardware.h"

namespace platform {

namespace {
LocationHardware& hardware() { return LocationHardware::shared(); }

// Smallest turn between two headings, from 0 to 180 degrees. From 350 to 10 the plain difference
// is 340, and min(340, 20) gives 20, so crossing north does not look like a big turn.
double headingChange(double from, double to) {
    const double change = std::fmod(std::abs(to - from), 360.0);
    return std::min(change, 360.0 - change);
}
}  // namespace

std::shared_ptr<LocationManager> LocationManager::make() {
    // The constructor is private, so std::make_shared could not reach it. The object must be owned
    // by a shared_ptr, because tellDelegate relies on weak_from_this(). The hardware keeps only a
    // weak reference, so the caller's pointer decides how long the manager lives.
    std::shared_ptr<LocationManager> manager(new LocationManager());
    hardware().attach(manager);
    return manager;
}

void LocationManager::setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) {
    bool tellInitial = false;
    {
        std::lock_guard lock(mutex_);
        delegate_ = std::move(delegate);
        // An empty or expired delegate does not use up the initial report; the first live one gets
        // it. Delegates set after that hear only of later changes.
        if (!delegate_.expired() && !toldInitialAuthorization_) {
            toldInitialAuthorization_ = true;
            tellInitial = true;
        }
    }
    if (tellInitial)
        tellDelegate([](LocationManager& self, LocationManagerDelegate& d) { d.didChangeAuthorization(self); });
}

std::shared_ptr<LocationManagerDelegate> LocationManager::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

AuthorizationStatus LocationManager::authorizationStatus() const { return hardware().authorizationStatus(); }

AccuracyAuthorization LocationManager::accuracyAuthorization() const { return hardware().accuracyAuthorization(); }

// Both requests take the same path: the answer set on the hardware decides which status results,
// not the method called.
void LocationManager::requestWhenInUseAuthorization() { hardware().askForAuthorization(); }

void LocationManager::requestAlwaysAuthorization() { hardware().askForAuthorization(); }

double LocationManager::desiredAccuracy() const {
    std::lock_guard lock(mutex_);
    return desiredAccuracy_;
}

void LocationManager::setDesiredAccuracy(double metres) {
    std::lock_guard lock(mutex_);
    desiredAccuracy_ = metres;
}

void LocationManager::setDistanceFilter(double metres) {
    std::lock_guard lock(mutex_);
    distanceFilter_ = metres;
}

void LocationManager::setHeadingFilter(double degrees) {
    std::lock_guard lock(mutex_);
    headingFilter_ = degrees;
}

bool LocationManager::allowsBackgroundLocationUpdates() const {
    std::lock_guard lock(mutex_);
    return allowsBackground_;
}

void LocationManager::setAllowsBackgroundLocationUpdates(bool allowed) {
    std::lock_guard lock(mutex_);
    allowsBackground_ = allowed;
}

bool LocationManager::authorized() const {
    const auto status = hardware().authorizationStatus();
    return status == AuthorizationStatus::authorizedAlways || status == AuthorizationStatus::authorizedWhenInUse;
}

bool LocationManager::reportIfDenied() {
    const auto status = hardware().authorizationStatus();
    // An undetermined permission is not a denial, so a start or request made before the user
    // answers stays in force and gets fixes once permission is given.
    if (status != AuthorizationStatus::denied && status != AuthorizationStatus::restricted) return false;
    const Error error(
        kLocationErrorDomain, LocationErrorCode::denied,
        {{kLocalizedDescriptionKey, Value("The operation couldn't be completed: location access denied.")}});
    tellDelegate([error](LocationManager& self, LocationManagerDelegate& d) { d.didFailWithError(self, error); });
    return true;
}

void LocationManager::startUpdatingLocation() {
    {
        std::lock_guard lock(mutex_);
        updatingLocation_ = true;
        // Forgetting the last reported fix lets the first fix after a start pass the distance
        // filter, even if the device has not moved.
        lastReported_.reset();
    }
    // The flag stays set after a denial is reported, so fixes begin to flow if permission is
    // granted later.
    reportIfDenied();
}

void LocationManager::stopUpdatingLocation() {
    std::lock_guard lock(mutex_);
    updatingLocation_ = false;
}

void LocationManager::requestLocation() {
    // A denied request ends with the error and is not left pending for a later fix.
    if (reportIfDenied()) return;
    std::lock_guard lock(mutex_);
    locationRequested_ = true;
}

void LocationManager::startUpdatingHeading() {
    std::lock_guard lock(mutex_);
    updatingHeading_ = true;
    // The next heading is reported whatever the filter says, as nothing is left to compare it
    // with.
    lastReportedHeading_.reset();
}

void LocationManager::stopUpdatingHeading() {
    std::lock_guard lock(mutex_);
    updatingHeading_ = false;
}

bool LocationManager::isUpdatingLocation() const {
    std::lock_guard lock(mutex_);
    return updatingLocation_;
}

bool LocationManager::isUpdatingHeading() const {
    std::lock_guard lock(mutex_);
    return updatingHeading_;
}

void LocationManager::startRangingBeacons(const BeaconRegion& region) {
    std::lock_guard lock(mutex_);
    // Regions are one when their identifiers are: a region started again under its identifier
    // replaces the one ranged so far, so a changed UUID or number takes effect.
    auto ranged = std::find(ranged_.begin(), ranged_.end(), region);
    if (ranged == ranged_.end())
        ranged_.push_back(region);
    else
        *ranged = region;
}

void LocationManager::stopRangingBeacons(const BeaconRegion& region) {
    std::lock_guard lock(mutex_);
    std::erase(ranged_, region);
}

std::vector<BeaconRegion> LocationManager::rangedRegions() const {
    std::lock_guard lock(mutex_);
    return ranged_;
}

std::vector<BeaconRegion> LocationManager::monitoredRegions() const { return hardware().monitoredRegions(); }

void LocationManager::stopMonitoring(const BeaconRegion& region) { hardware().stopMonitoring(region); }

void LocationManager::startMonitoring(const CircularRegion& region) {
    // Stricter than reportIfDenied(): an undetermined permission fails here too, and the region is
    // not kept.
    if (!authorized()) {
        const Error error(kLocationErrorDomain, LocationErrorCode::regionMonitoringDenied,
                          {{kLocalizedDescriptionKey, Value("Region monitoring needs location access.")}});
        tellDelegate([region, error](LocationManager& self, LocationManagerDelegate& d) {
            d.monitoringDidFail(self, region, error);
        });
        return;
    }
    std::lock_guard lock(mutex_);
    std::erase_if(watched_, [&](const WatchedRegion& watched) { return watched.region == region; });
    // The new entry starts outside, so if the device already stands in a region that is started
    // again, the next fix reports another entry.
    watched_.push_back({region, false});
}

void LocationManager::stopMonitoring(const CircularRegion& region) {
    std::lock_guard lock(mutex_);
    std::erase_if(watched_, [&](const WatchedRegion& watched) { return watched.region == region; });
}

std::vector<CircularRegion> LocationManager::monitoredCircularRegions() const {
    std::lock_guard lock(mutex_);
    std::vector<CircularRegion> regions;
    for (const auto& watched : watched_) regions.push_back(watched.region);
    return regions;
}

void LocationManager::crossRegions(const std::vector<Location>& fixes) {
    // Crossings are collected in fix order under the lock and reported after it. A batch that goes
    // outside, inside, outside gives both an entry and an exit for the same region.
    std::vector<std::pair<CircularRegion, bool>> crossings;  // region, entered
    {
        std::lock_guard lock(mutex_);
        for (const auto& fix : fixes) {
            for (auto& watched : watched_) {
                const bool inside = watched.region.contains(fix.coordinate);
                if (inside == watched.inside) continue;
                // The state moves on even when the region does not want this kind of report. With
                // notifyOnEntry off, an unreported entry is still remembered, so the exit that
                // follows is noticed.
                watched.inside = inside;
                if (inside ? watched.region.notifyOnEntry : watched.region.notifyOnExit)
                    crossings.emplace_back(watched.region, inside);
            }
        }
    }
    for (const auto& [region, entered] : crossings) {
        tellDelegate([region, entered](LocationManager& self, LocationManagerDelegate& d) {
            // A region stopped meanwhile reports nothing more.
            const auto monitored = self.monitoredCircularRegions();
            if (std::find(monitored.begin(), monitored.end(), region) == monitored.end()) return;
            if (entered)
                d.didEnterRegion(self, region);
            else
                d.didExitRegion(self, region);
        });
    }
}

std::optional<Location> LocationManager::location() const { return hardware().lastLocation(); }

void LocationManager::receiveLocations(const std::vector<Location>& fixes) {
    if (!authorized()) return;
    // Comes before the check for updates, because regions are watched even when no updates run,
    // and outside the lock, because crossRegions() takes it.
    crossRegions(fixes);
    std::vector<Location> reported;
    bool single = false;
    {
        std::lock_guard lock(mutex_);
        if (!updatingLocation_ && !locationRequested_) return;
        // Marks a report made purely for requestLocation(), which must not be dropped below for
        // lack of running updates.
        single = !updatingLocation_;
        if (updatingLocation_) {
            for (const auto& fix : fixes) {
                // Distance is measured from the last reported fix, not the last received one, so
                // slow movement adds up. With a filter of 10 and fixes at 0, 6 and 12 metres along
                // a line, the first and third are reported. A filter of zero or less lets
                // everything through.
                if (distanceFilter_ > 0 && lastReported_ && fix.distanceFrom(*lastReported_) < distanceFilter_)
                    continue;
                lastReported_ = fix;
                reported.push_back(fix);
            }
        }
        // A pending request gets the newest fix even when the filter held back the whole batch. If
        // some fixes passed, they answer the request themselves.
        if (locationRequested_ && reported.empty()) reported.push_back(fixes.back());
        locationRequested_ = false;
    }
    if (reported.empty()) return;
    tellDelegate([reported, single](LocationManager& self, LocationManagerDelegate& d) {
        // Updates stopped meanwhile: fixes already on their way are not reported.
        if (single || self.isUpdatingLocation()) d.didUpdateLocations(self, reported);
    });
}

void LocationManager::receiveHeading(const Heading& heading) {
    {
        std::lock_guard lock(mutex_);
        if (!updatingHeading_) return;
        // With the default filter of 1 degree, a move from 359.5 to 0.2 is a change of 0.7 and is
        // skipped. The reference heading stays at 359.5, so small turns add up until one is
        // reported.
        if (headingFilter_ > 0 && lastReportedHeading_ &&
            headingChange(*lastReportedHeading_, heading.magneticHeading) < headingFilter_) {
            return;
        }
        lastReportedHeading_ = heading.magneticHeading;
    }
    tellDelegate([heading](LocationManager& self, LocationManagerDelegate& d) {
        if (self.isUpdatingHeading()) d.didUpdateHeading(self, heading);
    });
}

void LocationManager::receiveBeacons(const std::vector<Beacon>& heard) {
    if (!authorized() || hardware().accuracyAuthorization() != AccuracyAuthorization::fullAccuracy) return;
    // Walks a copy of the ranged regions, so the lock is free while shares are made. A beacon goes
    // to each region it matches, and a region that matches none still gets a report with an empty
    // list.
    for (const auto& region : rangedRegions()) {
        std::vector<Beacon> share;
        std::copy_if(heard.begin(), heard.end(), std::back_inserter(share),
                     [&](const Beacon& beacon) { return beacon.belongsTo(region); });
        tellDelegate([share = std::move(share), region](LocationManager& self, LocationManagerDelegate& d) {
            // A region dropped meanwhile gets no more reports.
            const auto ranged = self.rangedRegions();
            if (std::find(ranged.begin(), ranged.end(), region) == ranged.end()) return;
            d.didRangeBeacons(self, share, region);
        });
    }
}

void LocationManager::receiveError(const Error& error) {
    {
        std::lock_guard lock(mutex_);
        if (!updatingLocation_ && !locationRequested_ && !updatingHeading_) return;
        // The error answers a pending request, while running updates stay on and can deliver
        // again.
        locationRequested_ = false;
    }
    tellDelegate([error](LocationManager& self, LocationManagerDelegate& d) { d.didFailWithError(self, error); });
}

void LocationManager::authorizationChanged() {
    // Without this check a queued call could reach a delegate set in the meantime, which
    // setDelegate() may already be telling.
    if (delegate() == nullptr) return;
    tellDelegate([](LocationManager& self, LocationManagerDelegate& d) { d.didChangeAuthorization(self); });
}

void LocationManager::tellDelegate(std::function<void(LocationManager&, LocationManagerDelegate&)> call) {
    // The closure holds the manager weakly, so queued reports do not keep it alive. Once running,
    // it holds manager and delegate strongly until the call returns. delegate() has released the
    // mutex by then, so the delegate may call back into the manager.
    DispatchQueue::main().async([weakSelf = weak_from_this(), call = std::move(call)] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto delegate = self->delegate()) call(*self, *delegate);
    });
}

}  // namespace platform
