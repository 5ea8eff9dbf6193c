#pragma once
// The recorder of one positioning run: writes every sent envelope and every positioning answer on
// its serial queue, rolls into new files every 900 seconds, and packs and uploads the recordings at
// start, at each roll and at stop. The metadata is uploaded once per run.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

#include "Location/Internal/Log/OBNLoggerSimHandler.h"
#include "Location/OBNLocationRequest.h"
#include "Model/OBNDate.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNInternalBuildingInfo;
class OBNLocation;

class OBNServerMessageLogger : public std::enable_shared_from_this<OBNServerMessageLogger> {
public:
    static constexpr double kRollIntervalSeconds = 900.0;

    OBNServerMessageLogger(const OBNInternalBuildingInfo& buildingInfo, OBNDate currentSessionDate,
                           const OBNLocationRequest& locationRequest,
                           const std::shared_ptr<OBNLocation>& estimatedInitialLocation,
                           std::shared_ptr<OBNLoggerSimHandler> simHandler);

    void startLoggingServerMessages();
    void stopLoggingServerMessages();
    void rollCurrentSessionAndStartNextSession();
    // Both run on the recorder's queue.
    void closeCurrentSession();
    void prepareNextLoggerSessionSetup();
    void uploadPendingFiles();

    // Ignored while not running.
    void writeMsg(const OBNMOrbenaMessage& message);
    void writeResponse(const OBNRResponse& response);

    OBNMOrbenaMessage configMessage() const;
    std::optional<OBNMOrbenaMessage> initialPositionMessage() const;
    // The start envelopes as the engine received them; later head records carry them so.
    void setStartEnvelopes(const OBNMOrbenaMessage& config, const std::optional<OBNMOrbenaMessage>& initialPosition);
    bool isLoggerRunning() const { return running_; }
    bool hasSentSession() const { return hasSentSession_; }

    const OBNMOrbenaMessage& locationRequestMessage() const { return locationRequestMessage_; }
    const nlohmann::json& metadataMessageJson() const { return metadataMessageJson_; }
    const std::shared_ptr<OBNLoggerSimHandler>& simFileHandler() const { return simHandler_; }

private:
    std::uint64_t sessionSeconds() const;
    void writeHeadRecords();

    OBNMOrbenaMessage locationRequestMessage_;
    mutable std::mutex startEnvelopesMutex_;
    OBNMOrbenaMessage configMessage_;
    std::optional<OBNMOrbenaMessage> initialPositionMessage_;
    OBNDate currentSessionDate_;
    nlohmann::json metadataMessageJson_;
    std::atomic<bool> running_{false};
    std::atomic<bool> hasSentSession_{false};
    platform::DispatchQueue messageLoggerQueue_;
    std::shared_ptr<platform::Timer> messageUploadTimer_;
    std::shared_ptr<OBNLoggerSimHandler> simHandler_;
};
