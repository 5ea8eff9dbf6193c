/*
 * Runs the in-process engine for one process-wide server. Configuring makes sure a model is
 * stored, downloading it if needed, and reports progress to the delegate; starting then loads that
 * model, sends the configuration and the optional initial position, and sets a repeating timer
 * that sends collected sensor data. The engine answers through a plain function that finds the
 * server in the shared slot and passes the decoded answer to its delegate. As answers come back
 * inside a send, no lock may be held while sending.
 */
#include "Location/Server/OBNPhoneServer.h"

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalBuilding.h"
#include "DebugTool/OBNConsole.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Model/OBNIndoorBuilding.h"
#include "Repository/OBNCommunicationManager.h"
#include "engine/EngineEntry.h"

namespace {

std::mutex sharedServerMutex;
std::shared_ptr<OBNPhoneServer> sharedServerSlot;  // guarded by sharedServerMutex

// Returns a copy and releases the mutex, so the callback can run the delegate without holding it
// while the copy keeps the server alive.
std::shared_ptr<OBNPhoneServer> sharedServer() {
    std::lock_guard lock(sharedServerMutex);
    return sharedServerSlot;
}

// The engine's answer callback: runs inside ios_sendMessage, on the sending thread.
void callback(std::uint8_t* bytes, std::int32_t length) {
    OBNRResponse response;
    if (!bytes || length < 0 || !response.ParseFromArray(bytes, length)) {
        OBNConsole::write("Orbena >> An error has ocurred decoding response: the bytes are not a response");
        return;
    }
    auto server = sharedServer();
    // The delegate is held weakly: if it or the server is gone, the answer is dropped.
    auto receiver = server ? server->delegate.lock() : nullptr;
    if (!receiver) return;
    switch (response.responseSubmessage_case()) {
        case OBNRResponse::kPositioning:
            receiver->didReceiveMessage(nullptr, response);
            break;
        case OBNRResponse::kOutOfBuilding:
            receiver->didReceiveStatus(nullptr, kOBNPhoneServerStatusOutOfBuilding);
            break;
        case OBNRResponse::kUnknown:
            receiver->didReceiveStatus(nullptr, kOBNPhoneServerStatusUnknown);
            break;
        default:
            break;
    }
}

}  // namespace

std::shared_ptr<OBNPhoneServer> OBNPhoneServer::sharedManagerWithPackageManager(
    std::shared_ptr<OBNUDPPackageManager> packageManager) {
    // The lock spans both the check and the creation, so two first callers at once get the same
    // server.
    std::lock_guard lock(sharedServerMutex);
    if (!sharedServerSlot) sharedServerSlot = std::make_shared<OBNPhoneServer>(std::move(packageManager));
    return sharedServerSlot;
}

// Empties the slot only; whoever still holds the server keeps it alive, but the callback no longer
// finds it.
void OBNPhoneServer::dropSharedManager() {
    std::lock_guard lock(sharedServerMutex);
    sharedServerSlot.reset();
}

OBNPhoneServer::OBNPhoneServer(std::shared_ptr<OBNUDPPackageManager> packageManager)
    : packageManager(std::move(packageManager)),
      repository(OBNCommunicationManager::sharedManager()),
      serverLastPackageSentDate(OBNCurrentDate()) {}

void OBNPhoneServer::reportConfigurationStatus(std::uint64_t status) {
    if (auto receiver = delegate.lock()) receiver->didChangeConfigurationStatus(this, status);
}

// Reports either "ready" at once, from inside this call, or "downloading" followed by the outcome.
// A caller must therefore have its own state set up before calling.
void OBNPhoneServer::configureForBuilding(const OBNIndoorBuilding& building,
                                          const std::optional<std::string>& modelGenerationDate) {
    const std::string identifier = building.identifier.text();
    if (!phoneFileUtil.shouldUpdateModelWithBuildingId(identifier, modelGenerationDate)) {
        reportConfigurationStatus(OBNModelConfigurationReady);
        return;
    }
    reportConfigurationStatus(OBNModelConfigurationDownloading);
    // Held weakly so that a pending download does not keep the server alive. The building is
    // captured by value because the caller's reference may be gone when the download ends.
    std::weak_ptr<OBNPhoneServer> weak = weak_from_this();
    auto failed = [weak, building](const platform::Error&) {
        auto self = weak.lock();
        if (!self) return;
        // The failure goes out before the cached-model status, and the dispatcher relies on that
        // order: it defers its own failure so the status that follows can still start the engine.
        self->reportConfigurationStatus(OBNModelConfigurationDownloadFailed);
        if (self->phoneFileUtil.existModelForBuilding(building))
            self->reportConfigurationStatus(OBNModelConfigurationCachedModel);
    };
    bool started = repository && repository->retrieveModelForBuilding(
                                     building,
                                     [weak, identifier, modelGenerationDate](const OBNModelArchive& archive) {
                                         auto self = weak.lock();
                                         if (!self) return;
                                         bool stored = self->phoneFileUtil.processDownloadedModelWithBuildingIdentifier(
                                             identifier, archive->path(), modelGenerationDate);
                                         self->reportConfigurationStatus(stored ? OBNModelConfigurationReady
                                                                                : OBNModelConfigurationNotProcessed);
                                     },
                                     failed);
    // No download could start (the building names no valid model): a failed download, so the
    // run ends or goes on with a current stored model instead of waiting for ever.
    if (!started) failed(platform::Error());
}

// Returns false, with nothing sent, when no usable model is stored or the engine cannot load it.
// The model has to be on the device already, so configureForBuilding comes first.
bool OBNPhoneServer::startReportingLocationWithBuildingInfo(const OBNInternalBuildingInfo& info,
                                                            OBNMOrbenaMessage& configMessage,
                                                            std::optional<OBNMOrbenaMessage>& initPositionMessage) {
    auto building = OBNInternalBuilding::indoorBuildingFromInternalBuildingInfo(info);
    if (!building || !building->hasValidModel() ||
        !phoneFileUtil.existModelForBuildingIdentifier(building->identifier.text())) {
        OBNConsole::write("Orbena>> Phone Server could not be started because of the lack of model");
        return false;
    }
    serverLastPackageSentDate = OBNCurrentDate();
    // A second start while the timer exists counts as success, but loads nothing and sends neither
    // envelope again.
    if (isStarted()) {
        OBNConsole::write(
            "You must call [OBNPhonerServer stop] before calling again [OBNPhoneServer startServerForBuilding:].");
        return true;
    }
    // The engine answers inside these calls, and a delegate may stop the server from there: no lock is held.
    ios_set_callback(callback);
    auto modelPath = phoneFileUtil.modelPathForBuilding(*building);
    if (!modelPath || !ios_loadModel(*modelPath, phoneFileUtil.modelFloorsPathsForBuilding(*building), 0)) {
        // The engine has said why; the run reports that no model could be used.
        OBNConsole::write("Orbena>> Phone Server could not load the building model");
        return false;
    }
    // The configuration goes before the initial position. Both are passed by mutable reference,
    // and the dispatcher hands the same objects to the recording afterwards.
    sendMessageToServerWithMessage(configMessage);
    if (initPositionMessage) sendMessageToServerWithMessage(*initPositionMessage);
    // The timer's block holds the server weakly; a strong reference would form a cycle, since the
    // server owns the timer.
    std::weak_ptr<OBNPhoneServer> weak = weak_from_this();
    auto timer = platform::Timer::scheduled(kTickSeconds, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->tick();
    });
    // Taken just for the assignment. The mutex is not recursive, so holding it during the sends
    // above would deadlock a delegate that stops the server from an answer.
    std::lock_guard guard(lock_);
    timer_ = std::move(timer);
    return true;
}

// Each package takes the next tag: on a new server the configuration gets 0, an initial position 1
// and the first tick 2. Tags go on counting across runs.
void OBNPhoneServer::sendMessageToServerWithMessage(OBNMOrbenaMessage& message) {
    auto package = packageManager->addCreatedPackageToQueueWithMessage(message, tag);
    ++tag;
    sendMessageToServerWithData(package->data());
    packageManager->removePackageFromTag(package->tag);
}

void OBNPhoneServer::sendMessageToServerWithData(const std::string& data) {
    ios_sendMessage(reinterpret_cast<const std::uint8_t*>(data.data()), static_cast<std::int32_t>(data.size()));
    // Marks where the next tick starts collecting: after a send at 10.0 s, the tick at 11.0 s asks
    // for what was updated since 10.0 s.
    serverLastPackageSentDate = OBNCurrentDate();
}

void OBNPhoneServer::tick() {
    auto package = packageManager->addCreatedPackageToQueueWithUpdatedInfoSince(serverLastPackageSentDate, tag);
    ++tag;
    sendMessageToServerWithData(package->data());
    // Nothing reads a package once the engine has it.
    packageManager->removePackageFromTag(package->tag);
}

bool OBNPhoneServer::isStarted() const {
    std::lock_guard guard(lock_);
    return timer_ != nullptr;
}

// Moves the timer out under the lock and invalidates it outside, so isStarted() turns false at
// once and a second pause finds nothing to do.
void OBNPhoneServer::pause() {
    std::shared_ptr<platform::Timer> timer;
    {
        std::lock_guard guard(lock_);
        timer = std::move(timer_);
    }
    if (timer && timer->isValid()) timer->invalidate();
}

// Ends the ticks before stopping the engine. The leading :: picks the engine's global function;
// without it this method would call itself without end.
void OBNPhoneServer::stop() {
    pause();
    ::stop();
}
