#pragma once
// Uploads the user's positions while positioning runs: to the realtime logger on a repeating timer
// while the network is reachable, else to the historic logger, which sends batch after batch with
// a growing back-off once the network is back. Copies of each position go for the followed
// devices (beacons the phone hears). Everything runs on the main queue.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Communication/OBNNetworkManager.h"
#include "Model/OBNLocation.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Timer.h"

using OBNLocationBatch = std::vector<std::shared_ptr<OBNLocation>>;
// Session identifier -> positions waiting, in order; sessions in the order they first appeared.
using OBNPendingLocations = std::vector<std::pair<std::string, std::deque<std::shared_ptr<OBNLocation>>>>;

// The waits after consecutive failures: start, doubled each time, at most max.
class OBNDuplicateIncrementalInterval {
public:
    OBNDuplicateIncrementalInterval(std::int64_t startInterval, std::int64_t maxInterval)
        : startInterval(startInterval), maxInterval(maxInterval), currentInterval(startInterval) {}
    std::int64_t getCurrentInterval() const { return currentInterval; }
    void increment() { currentInterval = std::min(currentInterval * 2, maxInterval); }
    void reset() { currentInterval = startInterval; }

    std::int64_t startInterval;
    std::int64_t maxInterval;
    std::int64_t currentInterval;
};

// Shared by both loggers: the pending table and how a failed batch is treated.
class OBNLocationsLogger {
public:
    explicit OBNLocationsLogger(std::shared_ptr<OBNNetworkManager> networkManager)
        : networkManager(std::move(networkManager)) {}
    void addLocationToUpload(const std::shared_ptr<OBNLocation>& location, const std::string& sessionId);
    void addMultipleLocationsToUpload(const OBNLocationBatch& locations, const std::string& sessionId);
    std::size_t pendingCount() const;

    bool connected = false;
    std::int32_t maxLocationsToUpload = 300;
    std::shared_ptr<OBNNetworkManager> networkManager;

protected:
    // Takes up to maxLocationsToUpload positions from the front of the session's list.
    OBNLocationBatch takeBatch(std::deque<std::shared_ptr<OBNLocation>>& pending) const;
    // A batch the cloud refused (a client error other than authorization, timeout or throttling)
    // would be refused again: it is dropped instead of being queued forever. Others go back at the
    // end of their list.
    bool requeueAfterFailure(const OBNLocationBatch& batch, const std::string& sessionId, const platform::Error& error);
    OBNPendingLocations pending_;
};

class OBNRealtimeLocationsLogger : public OBNLocationsLogger,
                                   public std::enable_shared_from_this<OBNRealtimeLocationsLogger> {
public:
    explicit OBNRealtimeLocationsLogger(std::shared_ptr<OBNNetworkManager> networkManager)
        : OBNLocationsLogger(std::move(networkManager)) {
        connected = true;
    }
    // Replaces a running timer, so a second start never doubles the uploads.
    void startWithInterval(double seconds);
    void stop();
    // One tick: a batch per session while connected.
    void uploadLocationsToServer();

private:
    std::shared_ptr<platform::Timer> runTimer_;
};

class OBNHistoricLocationsLogger : public OBNLocationsLogger,
                                   public std::enable_shared_from_this<OBNHistoricLocationsLogger> {
public:
    explicit OBNHistoricLocationsLogger(std::shared_ptr<OBNNetworkManager> networkManager)
        : OBNLocationsLogger(std::move(networkManager)) {}
    // Starts sending when connected, not stopped and not already sending.
    void uploadQueue();
    void uploadLocationsToServer();

    bool uploading = false;
    bool stopped = false;
    OBNDuplicateIncrementalInterval incrementalInterval{1, 60};
};

class OBNRealtimeUploadManager : public std::enable_shared_from_this<OBNRealtimeUploadManager> {
public:
    static std::shared_ptr<OBNRealtimeUploadManager> sharedInstance();
    static std::shared_ptr<OBNRealtimeUploadManager> make(std::shared_ptr<OBNNetworkManager> networkManager);

    // Interval 0 (or below) disables uploads for the run. Starting again replaces the timer and observers.
    void startWithUpdateInterval(std::int64_t seconds, bool enableOutdoorPositions);
    void stop();
    void storeLocation(const std::shared_ptr<OBNLocation>& location);
    void updateDevicesToFollow(const std::vector<std::string>& devices);
    static std::string beaconIdentifier(std::int64_t major, std::int64_t minor);

    bool online = false;
    bool isRealtimeDisabled = false;
    bool enableOutdoorPositions = true;
    std::string sessionId;
    std::int64_t period = 5;
    std::shared_ptr<OBNRealtimeLocationsLogger> realtimeLogger;
    std::shared_ptr<OBNHistoricLocationsLogger> historicLogger;

    explicit OBNRealtimeUploadManager(std::shared_ptr<OBNNetworkManager> networkManager);
    ~OBNRealtimeUploadManager();

private:
    struct Reading {
        double timestamp;  // seconds since 1970
        std::int64_t power;
    };
    void onBeaconLectures(const platform::Value::Dictionary& userInfo);
    void onNetworkReachabilityChange();
    void storeIndividualLocation(const std::shared_ptr<OBNLocation>& location);
    void removeObservers();

    std::shared_ptr<platform::Reachability> internetReachability_;
    std::map<std::string, std::vector<Reading>> followingDevices_;
};
