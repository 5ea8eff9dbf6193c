/*
 * Keeps one network status for the whole process and tells started monitors when it changes. The
 * first read asks the host's interfaces and stores the answer; later reads return the stored value
 * until setNetworkStatus replaces it. A change gathers the live monitors under the registry's
 * lock, then lets each queue its own notification. The registry holds weak pointers, so being
 * started does not keep a monitor alive.
 */
#include "platform/foundation/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {
namespace {

NetworkStatus hostStatus() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return NetworkStatus::NotReachable;
    bool up = false;
    for (auto* entry = interfaces; entry; entry = entry->ifa_next) {
        const unsigned flags = entry->ifa_flags;
        // The list can hold several entries for one interface, one per address; a single entry
        // that qualifies is enough.
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) up = true;
    }
    freeifaddrs(interfaces);
    return up ? NetworkStatus::ReachableViaWiFi : NetworkStatus::NotReachable;
}

struct Registry {
    std::mutex mutex;
    bool known = false;
    NetworkStatus status = NetworkStatus::NotReachable;
    std::vector<std::weak_ptr<Reachability>> notifying;
};

Registry& registry() {
    static auto* instance = new Registry();  // never destroyed: queue threads may still use it at exit
    return *instance;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::forInternetConnection() {
    // The constructor is private, so make_shared cannot reach it. A shared_ptr owner is required
    // because weak_from_this supplies the registry entry and the queued notification.
    return std::shared_ptr<Reachability>(new Reachability());
}

NetworkStatus Reachability::networkStatus() {
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    if (!shared.known) {
        shared.status = hostStatus();
        shared.known = true;
    }
    return shared.status;
}

NetworkStatus Reachability::currentStatus() const { return networkStatus(); }

void Reachability::setNetworkStatus(NetworkStatus status) {
    std::vector<std::shared_ptr<Reachability>> monitors;
    {
        auto& shared = registry();
        std::lock_guard lock(shared.mutex);
        // The first status ever set counts as a change, even when it is NotReachable like the
        // field's initial value.
        const bool changed = !shared.known || shared.status != status;
        shared.known = true;
        shared.status = status;
        if (!changed) return;
        std::erase_if(shared.notifying, [](const auto& weak) { return weak.expired(); });
        for (const auto& weak : shared.notifying) {
            if (auto monitor = weak.lock()) monitors.push_back(monitor);
        }
    }
    // Runs after the registry's lock is released, because the mutex is not recursive and would
    // deadlock if this call led back here. The strong pointers keep each monitor alive through the
    // loop.
    for (const auto& monitor : monitors) monitor->statusChanged();
}

bool Reachability::startNotifier() {
    {
        std::lock_guard lock(mutex_);
        // A second start answers true without adding another entry, which would double the
        // notifications. mutex_ is released before the registry's lock is taken, here and in
        // stopNotifier, so the two are never nested.
        if (notifying_) return true;
        notifying_ = true;
    }
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    shared.notifying.push_back(weak_from_this());
    return true;
}

void Reachability::stopNotifier() {
    {
        std::lock_guard lock(mutex_);
        if (!notifying_) return;
        notifying_ = false;
    }
    // Leave the registry too, so a later start does not register the monitor twice.
    auto& shared = registry();
    std::lock_guard lock(shared.mutex);
    std::erase_if(shared.notifying, [this](const auto& weak) {
        const auto monitor = weak.lock();
        return !monitor || monitor.get() == this;
    });
}

void Reachability::statusChanged() {
    // Delivered on the main queue, like the platform's run-loop based monitor; a monitor stopped
    // or released in the meantime stays silent.
    onMain([weak = weak_from_this()] {
        auto monitor = weak.lock();
        if (!monitor) return;
        {
            // The lock ends before the post, so an observer may call stopNotifier on this monitor
            // without deadlocking.
            std::lock_guard lock(monitor->mutex_);
            if (!monitor->notifying_) return;
        }
        NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, monitor.get());
    });
}

Reachability::~Reachability() = default;

}  // namespace platform
