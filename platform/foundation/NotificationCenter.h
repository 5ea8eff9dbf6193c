#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by identity only
    Value::Dictionary userInfo;
};

// Handed out for block-style observers; removes exactly that registration.
struct ObserverToken {
    std::uint64_t id = 0;
    bool operator==(const ObserverToken&) const = default;
};

// Broadcasts named notifications. Delivery is synchronous, on the posting thread, in the order the
// observers registered. An empty name or a null object in a registration matches any.
// Observers may add or remove registrations (their own too) while a notification is delivered.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Selector style: `observer` identifies the registration for removeObserver(observer, ...).
    void addObserver(const void* observer, Callback callback, const std::string& name, const void* object = nullptr);
    // Block style: answers a token that removeObserver(token) accepts.
    ObserverToken addObserver(const std::string& name, const void* object, Callback callback);

    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name, const void* object = nullptr);
    void removeObserver(const ObserverToken& token);

    void post(const Notification& notification);
    void post(const std::string& name, const void* object = nullptr, Value::Dictionary userInfo = {});

private:
    struct Registration {
        std::uint64_t id;
        const void* observer;
        std::string name;
        const void* object;
        std::shared_ptr<Callback> callback;
    };

    std::vector<Registration> registrationsSnapshot() const;
    bool isRegistered(std::uint64_t id) const;

    mutable std::mutex mutex_;
    std::vector<Registration> registrations_;
    std::uint64_t nextId_ = 1;
};

}  // namespace platform
