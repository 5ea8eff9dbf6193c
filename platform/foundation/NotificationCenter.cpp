/*
 * Keeps a list of registrations in order and calls the matching ones on the posting thread. One
 * mutex guards the list and the id counter, but it is held only to change, copy or search the
 * list, never during a callback. This lets a callback add, remove or post itself without
 * deadlocking on the non-recursive mutex.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter();  // never destroyed: queue threads may still post at exit
    return *center;
}

void NotificationCenter::addObserver(const void* observer, Callback callback, const std::string& name,
                                     const void* object) {
    std::lock_guard lock(mutex_);
    // The callback is shared, so the copies in a snapshot call the same function object, and it
    // stays alive even if its registration is removed while it runs.
    registrations_.push_back({nextId_++, observer, name, object, std::make_shared<Callback>(std::move(callback))});
}

ObserverToken NotificationCenter::addObserver(const std::string& name, const void* object, Callback callback) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextId_++;
    registrations_.push_back({id, nullptr, name, object, std::make_shared<Callback>(std::move(callback))});
    return ObserverToken{id};
}

void NotificationCenter::removeObserver(const void* observer) {
    // Token registrations store a null observer; without this check a null argument would remove
    // all of them.
    if (!observer) return;
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const void* object) {
    if (!observer) return;
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const Registration& r) {
        // An empty name or null object widens the removal: an observer with just a name loses its
        // registrations under that name for every object.
        return r.observer == observer && (name.empty() || r.name == name) && (!object || r.object == object);
    });
}

void NotificationCenter::removeObserver(const ObserverToken& token) {
    std::lock_guard lock(mutex_);
    // Ids start at 1, so a default token, with id 0, removes nothing.
    std::erase_if(registrations_, [&](const Registration& r) { return r.id == token.id; });
}

std::vector<NotificationCenter::Registration> NotificationCenter::registrationsSnapshot() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

bool NotificationCenter::isRegistered(std::uint64_t id) const {
    std::lock_guard lock(mutex_);
    return std::any_of(registrations_.begin(), registrations_.end(), [&](const Registration& r) { return r.id == id; });
}

void NotificationCenter::post(const Notification& notification) {
    // Deliver outside the lock, to a snapshot, skipping registrations removed meanwhile.
    for (const auto& registration : registrationsSnapshot()) {
        if (!registration.name.empty() && registration.name != notification.name) continue;
        if (registration.object && registration.object != notification.object) continue;
        // If the first observer's callback removes the second, the second is still in the snapshot
        // but is skipped here. One added during delivery is not in the snapshot and waits for the
        // next post.
        if (!isRegistered(registration.id)) continue;
        (*registration.callback)(notification);
    }
}

void NotificationCenter::post(const std::string& name, const void* object, Value::Dictionary userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

}  // namespace platform
