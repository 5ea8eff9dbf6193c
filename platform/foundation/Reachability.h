#pragma once

#include <memory>
#include <mutex>

namespace platform {

// Posted on the main queue to the default centre, object: the Reachability monitor.
inline constexpr const char* kReachabilityChangedNotification = "platform.reachabilityChanged";

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// A monitor of internet reachability. The status starts from the host's interfaces (any
// interface that is up, other than loopback, counts as Wi-Fi) and follows setNetworkStatus,
// which tests and the demo host use to simulate network changes.
class Reachability : public std::enable_shared_from_this<Reachability> {
public:
    static std::shared_ptr<Reachability> forInternetConnection();

    NetworkStatus currentStatus() const;
    bool isReachableViaWiFi() const { return currentStatus() == NetworkStatus::ReachableViaWiFi; }

    // While started, every change of the network status posts kReachabilityChangedNotification.
    bool startNotifier();
    void stopNotifier();

    // The network status for the whole process.
    static void setNetworkStatus(NetworkStatus status);
    static NetworkStatus networkStatus();

    ~Reachability();

private:
    Reachability() = default;
    void statusChanged();

    mutable std::mutex mutex_;
    bool notifying_ = false;
};

}  // namespace platform
