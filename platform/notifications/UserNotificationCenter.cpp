/*
 * Keeps a list of pending requests and a list of delivered ones, and carries a request from the
 * first to the second when its timer runs out or its region is reported. add() checks the trigger,
 * stores the request under a fresh serial and arms either a main-queue timer or region monitoring.
 * Both paths end in fire(), which does nothing unless that identifier and serial are still
 * pending. The one mutex guards both lists, the delegate and the watcher; it is not recursive, so
 * timers, monitoring and delegate calls are started after it is released.
 */
#include "platform/notifications/UserNotificationCenter.h"

#include <algorithm>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/LocationManager.h"

namespace platform {

// Watches the regions of location triggers with a location manager of its own, so the app's
// managers neither see nor stop them.
class UserNotificationCenter::RegionWatcher : public LocationManagerDelegate {
public:
    std::shared_ptr<LocationManager> manager = LocationManager::make();

    void didEnterRegion(LocationManager&, const CircularRegion& region) override {
        UserNotificationCenter::current().regionEntered(region);
    }
    void didExitRegion(LocationManager&, const CircularRegion& region) override {
        UserNotificationCenter::current().regionEntered(region);
    }
};

namespace {

Error refusal(std::int64_t code, const char* why) {
    return Error(kNotificationErrorDomain, code, {{kLocalizedDescriptionKey, Value(why)}});
}

bool permitsLocation(const LocationManager& manager) {
    const auto status = manager.authorizationStatus();
    return status == AuthorizationStatus::authorizedAlways || status == AuthorizationStatus::authorizedWhenInUse;
}

// The queue is serial, so completions run one at a time, in the order in which add() queued them.
DispatchQueue& centreQueue() {
    static DispatchQueue queue = DispatchQueue::serial("platform.usernotifications");
    return queue;
}

// Null when the request has no trigger or one of another kind. The pointer leads into the request,
// so it must not outlive it.
const LocationTrigger* locationTrigger(const NotificationRequest& request) {
    return request.trigger ? std::get_if<LocationTrigger>(&*request.trigger) : nullptr;
}

}  // namespace

// Timer blocks and the region watcher keep no pointer to the centre; they come back through here.
UserNotificationCenter& UserNotificationCenter::current() {
    static UserNotificationCenter center;
    return center;
}

void UserNotificationCenter::setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// Created at the first location trigger, so an app that uses only timers never makes a location
// manager here. Takes mutex_, so no caller may hold it.
std::shared_ptr<UserNotificationCenter::RegionWatcher> UserNotificationCenter::watcher() {
    std::lock_guard lock(mutex_);
    if (!watcher_) {
        watcher_ = std::make_shared<RegionWatcher>();
        // Not possible in the watcher's constructor, because the delegate pointer needs the
        // finished shared_ptr.
        watcher_->manager->setDelegate(watcher_);
    }
    return watcher_;
}

void UserNotificationCenter::add(NotificationRequest request, std::function<void(std::optional<Error>)> completion) {
    std::optional<Error> refused;
    std::optional<double> after;
    if (!request.trigger) {
        after = 0.0;
    } else if (const auto* interval = std::get_if<TimeIntervalTrigger>(&*request.trigger)) {
        // An interval of 0 is refused and so is a repeating 30, while a single 30 or a repeating
        // 60 passes.
        if (interval->timeInterval <= 0 || (interval->repeats && interval->timeInterval < 60))
            refused = refusal(NotificationErrorCode::invalidTrigger, "The time interval is too short.");
        after = interval->timeInterval;
    } else if (!permitsLocation(*watcher()->manager)) {
        refused = refusal(NotificationErrorCode::notificationsNotAllowed, "Location triggers need location access.");
    }

    if (!refused) {
        // Must come before the new request is stored and its region monitored: removal goes by
        // identifier and would take the new one with it. As it runs only for accepted requests, a
        // refused one leaves the pending request of the same identifier in place.
        removePendingNotificationRequests({request.identifier});
        std::uint64_t serial = 0;
        {
            std::lock_guard lock(mutex_);
            serial = nextSerial_++;
            pending_.push_back({request, serial});
        }
        if (const auto* onRegion = locationTrigger(request)) {
            // Works on a copy, so the stored request keeps the region as the caller gave it.
            CircularRegion region = onRegion->region;
            region.identifier = request.identifier;  // one region per request
            watcher()->manager->startMonitoring(region);
        } else {
            // A request without a trigger comes here with 0 seconds, so it too is delivered
            // through the main queue and not inside add().
            scheduleTimer(request.identifier, serial, *after);
        }
    }
    // Queued on both outcomes and after the request is stored, so a completion without an error
    // can follow a request that has already been listed as pending.
    if (completion) centreQueue().async([completion = std::move(completion), refused] { completion(refused); });
}

// Timers are not cancelled. Each block carries the serial it was set for, and fire() ignores it
// when the request has since gone or come back under another serial.
void UserNotificationCenter::scheduleTimer(const std::string& identifier, std::uint64_t serial, double seconds) {
    DispatchQueue::main().asyncAfter(seconds, [identifier, serial] { current().fire(identifier, serial); });
}

// The region's identifier is the request's, as add() set it, so it finds the pending entry
// directly. A region with no pending request is ignored. The lock ends before fire() takes it
// again; if the request is replaced in between, the serial read here no longer matches and nothing
// fires.
void UserNotificationCenter::regionEntered(const CircularRegion& region) {
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(pending_.begin(), pending_.end(),
                                        [&](const Pending& p) { return p.request.identifier == region.identifier; });
        if (found == pending_.end()) return;
        serial = found->serial;
    }
    fire(region.identifier, serial);
}

void UserNotificationCenter::fire(const std::string& identifier, std::uint64_t serial) {
    DeliveredNotification delivered;
    std::shared_ptr<UserNotificationCenterDelegate> delegate;
    std::optional<double> repeatAfter;
    {
        std::lock_guard lock(mutex_);
        // A request removed or replaced since the timer was set does not fire.
        const auto found = std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) {
            return p.request.identifier == identifier && p.serial == serial;
        });
        if (found == pending_.end()) return;
        // Copied before the erase below, which destroys the entry that `found` and `trigger` refer
        // to.
        delivered = {found->request, clock().secondsSince1970()};
        const auto& trigger = found->request.trigger;
        // A request without a trigger counts as not repeating.
        const bool repeats = trigger && std::visit([](const auto& t) { return t.repeats; }, *trigger);
        if (!repeats) {
            pending_.erase(found);
        } else if (const auto* interval = std::get_if<TimeIntervalTrigger>(&*trigger)) {
            // The entry stays pending under its old serial, so the next timer, set with that same
            // serial, still matches.
            repeatAfter = interval->timeInterval;
        }
        // Keeps one delivered entry for each identifier: a later firing replaces the earlier one
        // and moves to the end of the list.
        std::erase_if(delivered_, [&](const DeliveredNotification& d) { return d.request.identifier == identifier; });
        delivered_.push_back(delivered);
        delegate = delegate_.lock();
    }
    if (!repeatAfter && locationTrigger(delivered.request) != nullptr) stopWatching(delivered.request);
    if (repeatAfter) scheduleTimer(identifier, serial, *repeatAfter);
    // The block owns the delegate until it has run, and runs without the lock, so the delegate may
    // call back into the centre.
    if (delegate) DispatchQueue::main().async([delegate, delivered] { delegate->willPresent(current(), delivered); });
}

// Only the identifier is filled in, the one add() gave the monitored region. Call it without
// holding mutex_, since watcher() locks it.
void UserNotificationCenter::stopWatching(const NotificationRequest& request) {
    CircularRegion region;
    region.identifier = request.identifier;
    watcher()->manager->stopMonitoring(region);
}

std::vector<NotificationRequest> UserNotificationCenter::pendingNotificationRequests() const {
    std::lock_guard lock(mutex_);
    std::vector<NotificationRequest> requests;
    for (const auto& pending : pending_) requests.push_back(pending.request);
    return requests;
}

std::vector<DeliveredNotification> UserNotificationCenter::deliveredNotifications() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

// Removed requests are copied out under the lock and their regions stopped after it, because
// stopWatching() locks again. Identifiers that are not pending are skipped.
void UserNotificationCenter::removePendingNotificationRequests(const std::vector<std::string>& identifiers) {
    std::vector<NotificationRequest> removed;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(pending_, [&](const Pending& p) {
            const bool listed =
                std::find(identifiers.begin(), identifiers.end(), p.request.identifier) != identifiers.end();
            if (listed) removed.push_back(p.request);
            return listed;
        });
    }
    for (const auto& request : removed)
        if (locationTrigger(request) != nullptr) stopWatching(request);
}

void UserNotificationCenter::removeDeliveredNotifications(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(mutex_);
    std::erase_if(delivered_, [&](const DeliveredNotification& d) {
        return std::find(identifiers.begin(), identifiers.end(), d.request.identifier) != identifiers.end();
    });
}

// Goes through the removal by identifier instead of clearing the list, so that region monitoring
// is stopped as well.
void UserNotificationCenter::removeAllPendingNotificationRequests() {
    std::vector<std::string> identifiers;
    for (const auto& request : pendingNotificationRequests()) identifiers.push_back(request.identifier);
    removePendingNotificationRequests(identifiers);
}

void UserNotificationCenter::removeAllDeliveredNotifications() {
    std::lock_guard lock(mutex_);
    delivered_.clear();
}

// Searches delivered notifications only. The entry stays in the list, so the same one can be
// answered again, and the result is true even when no delegate is left to hear it.
bool UserNotificationCenter::respond(const std::string& identifier, const std::string& actionIdentifier) {
    NotificationResponse response;
    std::shared_ptr<UserNotificationCenterDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(delivered_.begin(), delivered_.end(), [&](const DeliveredNotification& d) {
            return d.request.identifier == identifier;
        });
        if (found == delivered_.end()) return false;
        response = {*found, actionIdentifier};
        delegate = delegate_.lock();
    }
    if (delegate) DispatchQueue::main().async([delegate, response] { delegate->didReceive(current(), response); });
    return true;
}

// Pending requests go first, before the lock, as their removal takes it itself. nextSerial_ is not
// set back: a timer left from before the reset then cannot match a request added after it.
void UserNotificationCenter::reset() {
    removeAllPendingNotificationRequests();
    std::lock_guard lock(mutex_);
    delivered_.clear();
    delegate_.reset();
}

}  // namespace platform
