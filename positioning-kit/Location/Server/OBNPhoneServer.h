#pragma once
// The one owner of the in-process engine: keeps the building's model on the device, registers the
// answer callback, loads the model, sends the start envelopes and then one sensor package a second.
// Every answer arrives inside the send call and goes to the delegate.
#include <cstdint>
#include <memory>
#include <mutex>

#include "Location/Server/OBNServerInterface.h"
#include "Location/Server/OBNUDPPackageManager.h"
#include "Model/OBNDate.h"
#include "Utils/OBNInPhoneFileUtil.h"
#include "platform/foundation/Timer.h"

class OBNCommunicationManager;
class OBNPhoneServer;

// Configuration statuses while the model is prepared.
enum OBNModelConfigurationStatus : std::uint64_t {
    OBNModelConfigurationDownloading = 0,
    OBNModelConfigurationReady = 1,
    OBNModelConfigurationDownloadFailed = 2,
    OBNModelConfigurationNotProcessed = 3,
    OBNModelConfigurationCachedModel = 4,
};

// Engine answer statuses.
inline constexpr std::uint64_t kOBNPhoneServerStatusUnknown = 0;
inline constexpr std::uint64_t kOBNPhoneServerStatusOutOfBuilding = 1;

class OBNPhoneServerDelegate {
public:
    virtual ~OBNPhoneServerDelegate() = default;
    // The server is null for reports that come from the engine's callback.
    virtual void didReceiveStatus(OBNPhoneServer* server, std::uint64_t status) = 0;
    virtual void didReceiveMessage(OBNPhoneServer* server, const OBNRResponse& response) = 0;
    virtual void didChangeConfigurationStatus(OBNPhoneServer* server, std::uint64_t status) = 0;
};

class OBNPhoneServer : public OBNServerInterface, public std::enable_shared_from_this<OBNPhoneServer> {
public:
    static constexpr double kTickSeconds = 1.0;

    // One per process; the package manager of the first call is kept.
    static std::shared_ptr<OBNPhoneServer> sharedManagerWithPackageManager(
        std::shared_ptr<OBNUDPPackageManager> packageManager);
    explicit OBNPhoneServer(std::shared_ptr<OBNUDPPackageManager> packageManager);

    void configureForBuilding(const OBNIndoorBuilding& building,
                              const std::optional<std::string>& modelGenerationDate) override;
    bool startReportingLocationWithBuildingInfo(const OBNInternalBuildingInfo& info, OBNMOrbenaMessage& configMessage,
                                                std::optional<OBNMOrbenaMessage>& initPositionMessage) override;
    void pause() override;
    void stop() override;
    std::string serverDescription() const override { return "Phone"; }
    std::int64_t serverType() const override { return 1; }

    // Wraps the envelope in a package and sends it at once.
    void sendMessageToServerWithMessage(OBNMOrbenaMessage& message);
    void sendMessageToServerWithData(const std::string& data);
    bool isStarted() const;

    std::weak_ptr<OBNPhoneServerDelegate> delegate;
    std::shared_ptr<OBNUDPPackageManager> packageManager;
    OBNInPhoneFileUtil phoneFileUtil;
    // Where models are downloaded from; the shared repository unless a test gives its own.
    std::shared_ptr<OBNCommunicationManager> repository;
    OBNDate serverLastPackageSentDate;
    std::int64_t tag = 0;

private:
    // Test support only: each test's first call makes the server with that test's package manager.
    friend class KitSharedState;
    static void dropSharedManager();

    void tick();
    void reportConfigurationStatus(std::uint64_t status);

    mutable std::mutex lock_;
    std::shared_ptr<platform::Timer> timer_;  // guarded by lock_
};
