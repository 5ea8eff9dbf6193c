#pragma once
// Follows the devices positioning in one building: after a request it polls the cloud's realtime
// query on a repeating timer (every 3 to 20 seconds) and hands the positions, in the building's
// frame, to its delegate on the main queue.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Model/OBNLocation.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Timer.h"

class OBNBuildingInfo;
class OBNCommunicationManager;

inline constexpr const char* kOBNRealTimeErrorDomain = "OBNRealTimeDomain";

class OBNRealTimeRequest {
public:
    std::string buildingIdentifier;
    std::int64_t updateInterval = 0;  // seconds
};

class OBNRealTimeData {
public:
    std::string description() const;
    std::vector<std::shared_ptr<OBNLocation>> locations;
};

class OBNRealTimeManager;

class OBNRealTimeDelegate {
public:
    virtual ~OBNRealTimeDelegate() = default;
    virtual void realTimeManagerDidUpdateUserLocations(OBNRealTimeManager&, const OBNRealTimeData&) {}
    virtual void realTimeManagerDidFailWithError(OBNRealTimeManager&, const platform::Error&) {}
};

class OBNRealTimeManager : public std::enable_shared_from_this<OBNRealTimeManager> {
public:
    static std::shared_ptr<OBNRealTimeManager> sharedManager();
    explicit OBNRealTimeManager(std::shared_ptr<OBNCommunicationManager> repository);

    // A new request replaces the running one and its timer.
    void requestRealTimeUpdates(const OBNRealTimeRequest& request);
    void removeRealTimeUpdates();
    bool isRunning() const { return running_; }
    std::int64_t updateInterval() const { return updateInterval_; }
    // One poll.
    void queryRealTimeUsers();

    std::weak_ptr<OBNRealTimeDelegate> delegate;

private:
    void notifyError(const platform::Error& error);

    std::shared_ptr<OBNCommunicationManager> repository_;
    bool running_ = false;
    std::int64_t updateInterval_ = 3;
    std::shared_ptr<platform::Timer> timer_;
    OBNRealTimeRequest request_;
    std::shared_ptr<OBNBuildingInfo> buildingInfo_;
};
