/*
 * Drives one positioning run at a time, from building info to locations for its delegate. A start
 * opens a recording, wires the phone status messages into it and asks the shared phone server to
 * prepare the model; the statuses that come back then either start the engine or fail the run.
 * Engine answers are turned into locations, handed to the delegate and recorded. A running flag, a
 * run number and a "started or failed" latch keep late reports from acting on the wrong run and
 * let just one of the two callbacks fire.
 */
#include "Location/Server/OBNServerDispatcher.h"

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalBuilding.h"
#include "DebugTool/OBNConsole.h"
#include "Location/Internal/Log/OBNLoggerSimHandler.h"
#include "Location/Internal/Log/OBNServerMessageLogger.h"
#include "Location/Internal/Sensors/OBNPhoneStatusListener.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Model/OBNLocation.h"
#include "Repository/OBNInternalCommunicationManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

// Identifies the source in delegate calls and in the notification.
constexpr const char* kServerName = "phone";
// The geographic coordinate the engine does not give; the indoor manager fills it in.
constexpr OBNCoordinate2D kInvalidCoordinate{-180.0, -180.0};

}  // namespace

// Creation takes two steps because the server's weak delegate needs an existing shared owner,
// which the constructor does not have yet. The server is shared by the process, so the dispatcher
// made last receives its reports.
std::shared_ptr<OBNServerDispatcher> OBNServerDispatcher::make(std::shared_ptr<OBNUDPPackageManager> packageManager) {
    std::shared_ptr<OBNServerDispatcher> dispatcher(new OBNServerDispatcher(std::move(packageManager)));
    dispatcher->server->delegate = dispatcher;
    return dispatcher;
}

OBNServerDispatcher::OBNServerDispatcher(std::shared_ptr<OBNUDPPackageManager> manager)
    : server(OBNPhoneServer::sharedManagerWithPackageManager(manager)),
      packageManager(std::move(manager)),
      uploads(OBNInternalCommunicationManager::sharedInstance()) {}

OBNServerDispatcher::~OBNServerDispatcher() = default;

void OBNServerDispatcher::startReportingLocationWithBuildingInfo(
    const std::shared_ptr<OBNInternalBuildingInfo>& buildingInfo,
    const std::shared_ptr<OBNLocation>& estimatedInitialLocation, const OBNOptions& options,
    std::function<void()> completion, std::function<void()> failure) {
    // The run's state is reset before the server is asked to configure, since a stored model can
    // bring the "ready" status, and with it startEngine(), inside that very call. The new run
    // number makes failures still queued for an earlier run recognisable.
    running_ = true;
    ++run_;
    engineStartedOrFailed_ = false;
    buildingInfo_ = buildingInfo;
    completionCallback_ = std::move(completion);
    failureCallback_ = std::move(failure);
    auto building = buildingInfo ? OBNInternalBuilding::indoorBuildingFromInternalBuildingInfo(*buildingInfo) : nullptr;

    OBNLocationRequest request;
    OBNDate sessionDate = OBNCurrentDate();
    if (auto found = options.find(kOBNServerLocationRequestKey); found != options.end()) {
        // The pointer form of any_cast gives null for a value of another type instead of throwing,
        // so a wrong or missing entry keeps the default: an empty request here, the current time
        // for the session date below.
        if (auto* given = std::any_cast<OBNLocationRequest>(&found->second)) request = *given;
    }
    if (auto found = options.find(kOBNServerSessionDateKey); found != options.end()) {
        if (auto* given = std::any_cast<OBNDate>(&found->second)) sessionDate = *given;
    }
    // Covers null building info as well as info that yields no building; the failure callback runs
    // before this call returns.
    if (!building) {
        fail();
        return;
    }

    // A run started over another one ends that one's recording and status messages first.
    if (serverMessageLogger_ && serverMessageLogger_->isLoggerRunning())
        serverMessageLogger_->stopLoggingServerMessages();
    if (statusListener_) statusListener_->stop();
    auto simHandler = std::make_shared<OBNLoggerSimHandler>(sessionDate, building->identifier.text(), uploads);
    serverMessageLogger_ = std::make_shared<OBNServerMessageLogger>(*buildingInfo, sessionDate, request,
                                                                    estimatedInitialLocation, simHandler);
    serverMessageLogger_->startLoggingServerMessages();
    // Status messages travel from the listener to the creator and from there through
    // messageCreated() into the recording. The listener itself is not started until the engine
    // runs.
    messageCreator_ = std::make_shared<OBNMOrbenaMessageCreator>();
    messageCreator_->delegate = weak_from_this();
    statusListener_ = std::make_shared<OBNPhoneStatusListener>();
    statusListener_->delegate = messageCreator_;

    // Has to stay last: it may start the engine or fail the run before it returns, and both need
    // the members set above.
    server->configureForBuilding(*building, buildingInfo->modelGenerationDateJsonFormat);
}

void OBNServerDispatcher::didChangeConfigurationStatus(OBNPhoneServer*, std::uint64_t status) {
    switch (status) {
        case OBNModelConfigurationDownloading:
            OBNConsole::write("Downloading building model.");
            break;
        case OBNModelConfigurationReady:
            OBNConsole::write("Building model proccessed correctly.");
            startEngine();
            break;
        case OBNModelConfigurationDownloadFailed: {
            OBNConsole::write("There was an unexpected error and the building model couldn't be correctly downloaded.");
            // A stored current model follows at once as status 4; without one the run cannot start.
            std::weak_ptr<OBNServerDispatcher> weak = weak_from_this();
            // Handing the failure to the main queue gives the cached-model status a chance to
            // start the engine first; the latch then turns this fail() into a no-op. The run
            // number guards the other case: a failure queued by run 3 does nothing once run 4 has
            // begun.
            platform::onMain([weak, run = run_] {
                auto self = weak.lock();
                if (self && self->run_ == run) self->fail();
            });
            break;
        }
        case OBNModelConfigurationNotProcessed:
            OBNConsole::write("Building model was downloaded but there was some error trying to proccess it.");
            fail();
            break;
        case OBNModelConfigurationCachedModel:
            OBNConsole::write("Building model couldn't be refreshed. Positioning will start with model in cache.");
            startEngine();
            break;
        default:
            break;
    }
}

// Does nothing when the run is stopped or already decided. Both callbacks are cleared before the
// handler is called, so a handler that starts a new run does not have its fresh callbacks wiped.
void OBNServerDispatcher::fail() {
    if (!running_ || engineStartedOrFailed_) return;
    engineStartedOrFailed_ = true;
    auto failure = std::move(failureCallback_);
    completionCallback_ = nullptr;
    if (failure) failure();
}

// Reached from the "ready" and the "cached model" status alike; the latch makes a second one
// harmless to a run that is already decided.
void OBNServerDispatcher::startEngine() {
    if (!running_ || engineStartedOrFailed_ || !serverMessageLogger_) return;
    // The start envelopes carry this run's building, not the last one's.
    packageManager->buildingIdentifier = buildingInfo_->identifier().value_or("");
    OBNMOrbenaMessage config = serverMessageLogger_->configMessage();
    std::optional<OBNMOrbenaMessage> initial = serverMessageLogger_->initialPositionMessage();
    bool started = server->startReportingLocationWithBuildingInfo(*buildingInfo_, config, initial);
    // Recorded after the server has had the envelopes, and before the result is checked, so a
    // failed start leaves them in the recording too.
    serverMessageLogger_->setStartEnvelopes(config, initial);
    if (!started) {
        fail();
        return;
    }
    // Status messages begin once the engine has accepted the run. The failure callback is dropped
    // before completion runs, because completion may start another run and store a new one.
    engineStartedOrFailed_ = true;
    statusListener_->start();
    auto completion = std::move(completionCallback_);
    failureCallback_ = nullptr;
    if (completion) completion();
}

bool OBNServerDispatcher::stop() {
    // Cleared first, so answers that arrive during the shutdown are ignored and a queued failure
    // finds no run to fail. The message chain is then cut at both links before the recording is
    // closed.
    running_ = false;
    server->stop();
    if (statusListener_) {
        statusListener_->stop();
        statusListener_->delegate.reset();
    }
    if (messageCreator_) messageCreator_->delegate.reset();
    if (serverMessageLogger_ && serverMessageLogger_->isLoggerRunning())
        serverMessageLogger_->stopLoggingServerMessages();
    return true;
}

void OBNServerDispatcher::writeMessage(const OBNMOrbenaMessage& message) {
    if (serverMessageLogger_) serverMessageLogger_->writeMsg(message);
}

void OBNServerDispatcher::messageCreated(const OBNMOrbenaMessage& message) { writeMessage(message); }

// Reduces the two known statuses to one flag: true for out of building, false for unknown. Any
// other number is dropped.
void OBNServerDispatcher::didReceiveStatus(OBNPhoneServer*, std::uint64_t status) {
    if (status != kOBNPhoneServerStatusOutOfBuilding && status != kOBNPhoneServerStatusUnknown) return;
    if (auto receiver = delegate.lock())
        receiver->didUpdateState(kServerName, status == kOBNPhoneServerStatusOutOfBuilding);
}

// Answers after stop() are ignored. One without a pose gives no location and no notification, but
// is still written to the recording.
void OBNServerDispatcher::didReceiveMessage(OBNPhoneServer*, const OBNRResponse& response) {
    if (!running_) return;
    // The location carries the time the answer arrived here, not a time taken from the engine.
    std::int64_t now = OBNMillisecondsSince1970(OBNCurrentDate());
    const auto& positioning = response.positioning();
    if (positioning.has_pose()) {
        auto location = parseLocationFromPositioningMessage(positioning, now);
        platform::NotificationCenter::defaultCenter().post(kOBNLocationReceiveFromServerNotification, this,
                                                           {{"server", platform::Value(std::string(kServerName))}});
        if (auto receiver = delegate.lock())
            receiver->didReceiveLocation(kServerName, location, positioning.converged() ? 1 : 0);
    }
    if (serverMessageLogger_) serverMessageLogger_->writeResponse(response);
}

// The request's own options are copied first and the two reserved keys written last, so an option
// under the same key cannot replace the request or the session date. The start method reads both
// keys back with matching types.
OBNOptions OBNServerDispatcher::runOptionsWithRequest(const OBNLocationRequest& request) {
    OBNOptions options;
    if (request.options) {
        for (const auto& [key, value] : *request.options) options[key] = value;
    }
    options[kOBNServerLocationRequestKey] = request;
    options[kOBNServerSessionDateKey] = OBNCurrentDate();
    return options;
}

// Builds an indoor location with cartesian coordinates and an invalid geographic one. Level 3
// becomes floor "3", the building is given as "-1", and the two convergence flags become 1 or 0.
// The time stays in milliseconds.
std::shared_ptr<OBNLocation> OBNServerDispatcher::parseLocationFromPositioningMessage(
    const OBNRPositioning& positioning, std::int64_t timeMilliseconds) {
    // The level is unsigned 64-bit on the wire; written whole, never narrowed.
    auto position = std::make_shared<OBNPoint>(
        kInvalidCoordinate, "-1", std::to_string(positioning.level()),
        OBNCartesianCoordinate::coordinateWithX(positioning.pose().x(), positioning.pose().y()));
    return std::make_shared<OBNLocation>(static_cast<double>(timeMilliseconds), position, 0.0f,
                                         positioning.pose().yaw(), positioning.converged() ? 1 : 0,
                                         positioning.yawconverged() ? 1 : 0, positioning.radius(), std::string());
}
