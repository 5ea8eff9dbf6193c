#pragma once
// One positioning run in one building at a time, reused for every run: prepares the run's
// recording and status messages, asks the phone server for the model and the engine, and turns
// the engine's answers into locations and states for its delegate.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Location/OBNLocationRequest.h"
#include "Location/OBNMOrbenaMessageCreator.h"
#include "Location/Server/OBNPhoneServer.h"
#include "Repository/OBNRequestOptions.h"

class OBNInternalBuildingInfo;
class OBNInternalCommunicationManager;
class OBNLocation;
class OBNPhoneStatusListener;
class OBNServerMessageLogger;

inline constexpr const char* kOBNLocationReceiveFromServerNotification = "OBNLocationReceiveFromServerNotification";
// Keys of the run options: the OBNLocationRequest and the session start (OBNDate).
inline constexpr const char* kOBNServerLocationRequestKey = "locationRequest";
inline constexpr const char* kOBNServerSessionDateKey = "sessionDate";

class OBNServerDispatcherDelegate {
public:
    virtual ~OBNServerDispatcherDelegate() = default;
    // True: out of the building; false: unknown.
    virtual void didUpdateState(const std::string& server, bool outOfBuilding) = 0;
    virtual void didReceiveLocation(const std::string& server, const std::shared_ptr<OBNLocation>& location,
                                    std::int64_t converged) = 0;
};

class OBNServerDispatcher : public OBNPhoneServerDelegate,
                            public OBNMessageCreatorDelegate,
                            public std::enable_shared_from_this<OBNServerDispatcher> {
public:
    // Makes itself the shared phone server's delegate.
    static std::shared_ptr<OBNServerDispatcher> make(std::shared_ptr<OBNUDPPackageManager> packageManager);
    ~OBNServerDispatcher() override;

    void startReportingLocationWithBuildingInfo(const std::shared_ptr<OBNInternalBuildingInfo>& buildingInfo,
                                                const std::shared_ptr<OBNLocation>& estimatedInitialLocation,
                                                const OBNOptions& options, std::function<void()> completion,
                                                std::function<void()> failure);
    bool stop();
    // Records an envelope of the run (sensor sets, status messages).
    void writeMessage(const OBNMOrbenaMessage& message);

    void didReceiveStatus(OBNPhoneServer* server, std::uint64_t status) override;
    void didReceiveMessage(OBNPhoneServer* server, const OBNRResponse& response) override;
    void didChangeConfigurationStatus(OBNPhoneServer* server, std::uint64_t status) override;
    void messageCreated(const OBNMOrbenaMessage& message) override;

    // A run's options: the request's own options, the request and the session start (now).
    static OBNOptions runOptionsWithRequest(const OBNLocationRequest& request);
    static std::shared_ptr<OBNLocation> parseLocationFromPositioningMessage(const OBNRPositioning& positioning,
                                                                            std::int64_t timeMilliseconds);

    bool isRunning() const { return running_; }
    const std::shared_ptr<OBNServerMessageLogger>& serverMessageLogger() const { return serverMessageLogger_; }

    std::weak_ptr<OBNServerDispatcherDelegate> delegate;
    std::shared_ptr<OBNPhoneServer> server;
    std::shared_ptr<OBNUDPPackageManager> packageManager;
    // Where recordings go; the shared uploader unless a test gives its own.
    std::shared_ptr<OBNInternalCommunicationManager> uploads;

private:
    explicit OBNServerDispatcher(std::shared_ptr<OBNUDPPackageManager> packageManager);
    void startEngine();
    void fail();

    bool running_ = false;
    std::uint64_t run_ = 0;  // tells a late check of one run from the next run
    bool engineStartedOrFailed_ = false;
    std::shared_ptr<OBNInternalBuildingInfo> buildingInfo_;
    std::shared_ptr<OBNServerMessageLogger> serverMessageLogger_;
    std::shared_ptr<OBNPhoneStatusListener> statusListener_;
    std::shared_ptr<OBNMOrbenaMessageCreator> messageCreator_;
    std::function<void()> completionCallback_;
    std::function<void()> failureCallback_;
};
