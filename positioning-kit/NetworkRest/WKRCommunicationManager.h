#pragma once
// The one queue through which every call to the kit cloud goes: tasks are sent strictly one at
// a time in the order added, after obtaining or renewing the access token when it is missing or
// about to expire; each answer goes to the delegate, which decides success or failure, parses
// and calls the task's handlers. Server certificates are always verified.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "NetworkRest/OBNKitSettings.h"
#include "NetworkRest/OBNToken.h"
#include "NetworkRest/WKRTask.h"
#include "NetworkRest/WKRTaskResponse.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/network/URLRequest.h"

namespace platform {
class URLSession;
}

class WKRCommunicationManager;

// How long one call of the queue may take, whole, and how many bytes its answer may unpack to.
struct WKRRequestLimits {
    // A deadline, not an idle timeout: an answer trickling in must not hold the queue for ever.
    // Model archives and images get this plus the time their cap takes at a slow link; the idle
    // timeout still ends a stalled answer after this many seconds.
    double deadlineSeconds = 20;
    std::int64_t maximumAnswerBytes = OBNKitSettings::kDefaultMaximumAnswerBytes;
    std::int64_t maximumModelBytes = OBNKitSettings::kDefaultMaximumModelBytes;
    std::int64_t maximumImageBytes = OBNKitSettings::kDefaultMaximumImageBytes;

    static WKRRequestLimits fromSettings(const OBNKitSettings& settings);
    // The answer limit of a call: model archives and images are larger than JSON answers.
    std::int64_t maximumBodyBytesFor(std::int64_t operation) const;
    // The whole-call deadline of a call: JSON calls keep the short one.
    double deadlineSecondsFor(std::int64_t operation) const;
};

class WKRCommunicationManagerDelegate {
public:
    virtual ~WKRCommunicationManagerDelegate() = default;
    // Called on the result queue once for every answered, failed or refused task.
    virtual void communicationManagerDidProcessTask(WKRCommunicationManager& manager,
                                                    const std::shared_ptr<WKRTask>& task,
                                                    const std::shared_ptr<WKRTaskResponse>& response) = 0;
};

class WKRCommunicationManager : public std::enable_shared_from_this<WKRCommunicationManager> {
public:
    // The process-wide queue; its base address is read once, here, from OBNServices.
    static std::shared_ptr<WKRCommunicationManager> sharedInstance();
    // A queue of its own (tests, tools), sending through the given session.
    static std::shared_ptr<WKRCommunicationManager> make(std::string environment,
                                                         std::shared_ptr<platform::URLSession> session,
                                                         WKRRequestLimits limits = {});

    // Seconds every request may take, from sending to the answer's last byte.
    static double requestTimeout() { return WKRRequestLimits().deadlineSeconds; }
    static std::string userAgent();
    static platform::Error unauthorizedError();
    // A renewal whose token cannot be used (no readable expiry, or already due for renewal).
    static platform::Error unusableTokenError();

    void setDelegate(std::weak_ptr<WKRCommunicationManagerDelegate> delegate);

    // Queues a call; any thread. Refused with 401 when the kit is not configured.
    void addTask(const WKRTask& task);
    // Queues a token call like any task (the login), so it never runs beside another request.
    void addTokenTask(WKRSuccessHandler success, WKRFailureHandler failure);
    // Sends a token call at once, outside the list; the queue's own renewal.
    void renewTokenWithSuccessHandler(WKRSuccessHandler success, WKRFailureHandler failure);

    // The token address for the stored kind of credential.
    static std::string tokenPath();
    static bool shouldRenewTokenWithCurrentTime(double secondsSince1970, const std::shared_ptr<const OBNToken>& token);
    static std::string generateBoundaryString();
    std::string absoluteURLWithRelativeURLString(const std::string& relative, bool callToFile) const;
    // Nothing when the address is not a valid absolute address.
    std::optional<platform::URLRequest> urlRequestForTask(const WKRTask& task, const std::string& boundary) const;
    static WKRData httpBodyForTask(const WKRTask& task, const std::string& boundary);

    const std::string& environment() const { return environment_; }
    const WKRRequestLimits& limits() const { return limits_; }
    std::size_t queuedTaskCount() const;
    std::int64_t machineState() const;
    std::int64_t taskSequence() const;

    WKRCommunicationManager(std::string environment, std::shared_ptr<platform::URLSession> session,
                            WKRRequestLimits limits);

private:
    void checkState();
    void renewToken();
    void processNextTask();
    void processNextTask(const std::shared_ptr<WKRTask>& task, bool renewing);
    void send(const std::shared_ptr<WKRTask>& task, bool renewing);
    void continueProcessingWithResponse(const std::shared_ptr<WKRTaskResponse>& response, bool renewing);
    void refuse(const std::shared_ptr<WKRTask>& task);
    void failHeadTask(const platform::Error& error);
    std::shared_ptr<WKRTask> makeTokenTask(WKRSuccessHandler success, WKRFailureHandler failure) const;
    void notifyDelegate(const std::shared_ptr<WKRTask>& task, const std::shared_ptr<WKRTaskResponse>& response);
    void setMachineState(std::int64_t state);

    const std::string environment_;
    const WKRRequestLimits limits_;
    const std::string userAgent_;
    const std::shared_ptr<platform::URLSession> session_;
    platform::DispatchQueue checkingQueue_;
    platform::DispatchQueue processingQueue_;
    platform::DispatchQueue resultQueue_;

    mutable std::mutex mutex_;  // guards everything below
    std::weak_ptr<WKRCommunicationManagerDelegate> delegate_;
    std::deque<std::shared_ptr<WKRTask>> taskQueue_;
    std::int64_t machineState_ = 0;
    std::int64_t taskSequence_ = 0;
};
