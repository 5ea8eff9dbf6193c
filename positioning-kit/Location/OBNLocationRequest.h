#pragma once
// What a caller asks of one positioning run: building, intervals, sensors, delivery queue and
// extra options. The facade keeps a copy of each request it accepts; a copy drops
// `useLocationsCache` and passes the realtime interval through its setter again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Beacon/OBNBeaconFilter.h"
#include "Location/OBNOutdoorLocationOptions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Value.h"

class OBNLocationRequest {
public:
    // The positioning provider named in the session metadata.
    enum Provider : std::int32_t { UNKNOWN = 0, CLOUD = 1, INPHONE = 2, HYBRID = 3, BATTERY_SAVER = 4, SUPPORT = 5 };

    // Priority 0, update interval 1, no building (global mode), the main queue, no options.
    OBNLocationRequest() : OBNLocationRequest(0, INPHONE, 1, "", std::nullopt, std::nullopt) {}
    explicit OBNLocationRequest(const std::string& buildingID)
        : OBNLocationRequest(0, INPHONE, 1, buildingID, std::nullopt, std::nullopt) {}
    // The provider argument is ignored: every request starts as INPHONE. No queue means the main queue.
    OBNLocationRequest(std::int32_t priority, std::int32_t provider, std::int64_t updateInterval,
                       const std::string& buildingID, std::optional<platform::DispatchQueue> operationQueue,
                       std::optional<platform::Value::Dictionary> options);
    OBNLocationRequest(std::int32_t priority, std::int32_t provider, std::int64_t updateInterval,
                       const std::string& buildingID, std::optional<platform::DispatchQueue> operationQueue,
                       bool useDeadReckoning, std::optional<platform::Value::Dictionary> options);

    OBNLocationRequest(const OBNLocationRequest& other);
    OBNLocationRequest& operator=(const OBNLocationRequest& other);
    OBNLocationRequest(OBNLocationRequest&&) = default;
    OBNLocationRequest& operator=(OBNLocationRequest&&) = default;
    std::shared_ptr<OBNLocationRequest> copy() const { return std::make_shared<OBNLocationRequest>(*this); }

    bool useDeadReckoning() const { return useDeadReckoning_; }
    // Takes effect only while interval is 1000 and displacement 0.
    void setUseDeadReckoning(bool use);
    std::int32_t interval() const { return interval_; }
    // Milliseconds; 1000 and below become 1000. A longer interval turns dead reckoning off.
    void setInterval(std::int32_t milliseconds);
    float smallestDisplacement() const { return smallestDisplacement_; }
    // Metres; 0 and below become 0. A displacement turns dead reckoning off.
    void setSmallestDisplacement(float metres);
    // Seconds between realtime uploads; 0 keeps the upload off.
    std::int64_t realtimeUpdateInterval() const { return realtimeUpdateInterval_; }
    // Keeps 0, 1, 5, 15, 25 or 1800; any other value becomes 1.
    void setRealtimeUpdateInterval(std::int64_t seconds);
    // Stores the value clamped into 1..1800 as the realtime interval.
    void setUpdateInterval(std::int64_t seconds);

    // A non-empty building identifier that reads as a number.
    bool isValid() const;
    bool isUsingGlobalLocation() const { return useGlobalLocation || buildingID.empty(); }

    // Equality leaves out priority, provider, useLocationsCache and all outdoor options but the
    // building detector.
    bool isEqualToLocationRequest(const OBNLocationRequest* other) const;
    bool operator==(const OBNLocationRequest& other) const { return isEqualToLocationRequest(&other); }
    std::size_t hash() const;

    bool useGps = false;
    bool useBarometer = false;
    bool useGlobalLocation = false;
    bool preloadInfo = true;
    bool useLocationsCache = false;  // not copied, not compared
    std::int32_t priority = 0;       // kept and copied; nothing reads it
    std::int32_t provider = INPHONE;
    std::optional<std::vector<OBNBeaconFilter>> beaconFilters;
    std::shared_ptr<OBNOutdoorLocationOptions> outdoorLocationOptions = std::make_shared<OBNOutdoorLocationOptions>();
    std::string buildingID;
    platform::DispatchQueue operationQueue = platform::DispatchQueue::main();
    // "locationCacheExpirationTime" (seconds) and settings handed on to the engine bridge.
    std::optional<platform::Value::Dictionary> options;

private:
    bool useDeadReckoning_ = false;
    std::int32_t interval_ = 1000;
    float smallestDisplacement_ = 0.0f;
    std::int64_t realtimeUpdateInterval_ = 1;
};

template <>
struct std::hash<OBNLocationRequest> {
    std::size_t operator()(const OBNLocationRequest& request) const { return request.hash(); }
};
