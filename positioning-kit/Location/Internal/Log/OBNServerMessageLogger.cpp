/*
 * Records a run's sent envelopes and engine answers through a serial queue and hands finished
 * recordings on for upload. Starting opens the first pair and a repeating timer; each roll closes
 * the pair, packs and uploads, then opens the next, and stopping does a last close. Messages are
 * turned into bytes on the caller's thread and written on the queue, which alone touches the open
 * files. The object must be owned by a shared_ptr, since queued work and callbacks are built from
 * shared_from_this.
 */
#include "Location/Internal/Log/OBNServerMessageLogger.h"

#include "APIModels/OBNBuildingInfo.h"
#include "DebugTool/OBNConsole.h"
#include "Location/Internal/Log/OBNLoggerMetadataGenerator.h"
#include "Location/Server/OBNLoggerMessageGenerator.h"
#include "Model/OBNLocation.h"

namespace {

// The recorded form of a message: a copy stamped with the session start, delimited.
template <class Message>
std::string recordOf(Message copy, std::uint64_t sessionSeconds) {
    // The parameter is a copy, so the stamp does not reach the caller's message.
    copy.set_timestampsession(sessionSeconds);
    return rtls::delimitedData(copy);
}

}  // namespace

OBNServerMessageLogger::OBNServerMessageLogger(const OBNInternalBuildingInfo& buildingInfo, OBNDate currentSessionDate,
                                               const OBNLocationRequest& locationRequest,
                                               const std::shared_ptr<OBNLocation>& estimatedInitialLocation,
                                               std::shared_ptr<OBNLoggerSimHandler> simHandler)
    : currentSessionDate_(currentSessionDate),
      messageLoggerQueue_(platform::DispatchQueue::serial("SERVER_MESSAGE_LOGGER_QUEUE")),
      simHandler_(std::move(simHandler)) {
    std::string modelID;
    if (buildingInfo.positioningBuildingInfo && buildingInfo.positioningBuildingInfo->identifier)
        modelID = *buildingInfo.positioningBuildingInfo->identifier;
    locationRequestMessage_ = OBNLoggerMessageGenerator::generateLocationRequestMessageWithRequest(
        locationRequest, modelID, buildingInfo.modelGenerationDateJsonFormat.value_or(""), currentSessionDate);
    initialPositionMessage_ =
        OBNLoggerMessageGenerator::generateInitialPositionMessageWithEstimatedInitialLocation(estimatedInitialLocation);
    configMessage_ = OBNLoggerMessageGenerator::generateConfigRequestMessageWithBuildingInfo(
        buildingInfo, locationRequest.useBarometer);
    // Derived from the request message, so it must come after that is built.
    metadataMessageJson_ = OBNLoggerMetadataGenerator::parseMessageToDictWithMessage(locationRequestMessage_);
}

OBNMOrbenaMessage OBNServerMessageLogger::configMessage() const {
    // Hands out a copy under the lock, because the queue reads the envelopes while another thread
    // may be replacing them.
    std::lock_guard lock(startEnvelopesMutex_);
    return configMessage_;
}

std::optional<OBNMOrbenaMessage> OBNServerMessageLogger::initialPositionMessage() const {
    std::lock_guard lock(startEnvelopesMutex_);
    return initialPositionMessage_;
}

void OBNServerMessageLogger::setStartEnvelopes(const OBNMOrbenaMessage& config,
                                               const std::optional<OBNMOrbenaMessage>& initialPosition) {
    // Takes effect when the next pair is opened; a pair whose head is already written keeps the
    // old envelopes.
    std::lock_guard lock(startEnvelopesMutex_);
    configMessage_ = config;
    initialPositionMessage_ = initialPosition;
}

void OBNServerMessageLogger::startLoggingServerMessages() {
    running_ = true;
    auto self = shared_from_this();
    // Upload outcomes hold the recorder weakly: a pending upload must not keep a finished run alive.
    // The metadata file belongs to the queue, which reads it at each roll and at stop.
    std::weak_ptr<OBNServerMessageLogger> weak = self;
    // If this upload fails the document is saved to a file, and uploadPendingFiles tries again
    // from that file until one attempt succeeds.
    simHandler_->uploadMetadataWithJson(
        metadataMessageJson_,
        [weak] {
            if (auto logger = weak.lock()) logger->hasSentSession_ = true;
        },
        [weak](const platform::Error&) {
            auto logger = weak.lock();
            if (!logger) return;
            logger->messageLoggerQueue_.async(
                [logger] { logger->simHandler_->writeMetadataToFileWithJson(logger->metadataMessageJson_); });
        });
    // Leftovers are handled before the first pair is opened. In the opposite order the packing
    // would take in and delete the new pair.
    messageLoggerQueue_.async([self] {
        self->uploadPendingFiles();
        self->prepareNextLoggerSessionSetup();
    });
    messageUploadTimer_ = platform::Timer::scheduled(kRollIntervalSeconds, true, [weak](platform::Timer&) {
        if (auto logger = weak.lock()) logger->rollCurrentSessionAndStartNextSession();
    });
}

void OBNServerMessageLogger::stopLoggingServerMessages() {
    // The timer goes first, so that it starts no further roll that would open a new pair after the
    // final close.
    if (messageUploadTimer_) messageUploadTimer_->invalidate();
    messageUploadTimer_.reset();
    running_ = false;
    auto self = shared_from_this();
    // Messages queued before this point are still written, because the serial queue runs them
    // ahead of the close.
    messageLoggerQueue_.async([self] { self->closeCurrentSession(); });
}

void OBNServerMessageLogger::rollCurrentSessionAndStartNextSession() {
    auto self = shared_from_this();
    // Closing and reopening form one queued block. As two blocks, a message could land between
    // them, find no open file and be lost.
    messageLoggerQueue_.async([self] {
        self->closeCurrentSession();
        self->prepareNextLoggerSessionSetup();
    });
}

void OBNServerMessageLogger::closeCurrentSession() {
    simHandler_->closeSimFiles();
    uploadPendingFiles();
}

void OBNServerMessageLogger::prepareNextLoggerSessionSetup() {
    // The results of these steps are not checked: if a file cannot be opened its records are
    // dropped, and the next roll tries with new names.
    simHandler_->setNextSessionFilenames();
    simHandler_->setNextSessionFilePaths();
    simHandler_->createNextSessionSimFiles();
    simHandler_->setNextSessionFileHandlers();
    writeHeadRecords();
}

void OBNServerMessageLogger::writeHeadRecords() {
    // Written in place: this runs on the queue, ahead of every message already waiting there.
    simHandler_->writeToSimFileWithData(recordOf(locationRequestMessage_, sessionSeconds()));
    // The initial position is optional; the request and configuration open every sent-envelope
    // recording, so each can be read without the earlier ones.
    if (auto initial = initialPositionMessage())
        simHandler_->writeToSimFileWithData(recordOf(*initial, sessionSeconds()));
    simHandler_->writeToSimFileWithData(recordOf(configMessage(), sessionSeconds()));
}

void OBNServerMessageLogger::uploadPendingFiles() {
    if (!hasSentSession_ && simHandler_->hasMetadataFile()) {
        std::weak_ptr<OBNServerMessageLogger> weak = shared_from_this();
        simHandler_->uploadMetadataFromFileWithSuccess(
            [weak] {
                auto logger = weak.lock();
                if (!logger) return;
                logger->hasSentSession_ = true;
                // Deleted only after success, and on the queue, so it cannot overlap with a roll
                // reading the same file.
                logger->messageLoggerQueue_.async([logger] { logger->simHandler_->deleteMetadataFile(); });
            },
            [](const platform::Error&) { OBNConsole::write("There was an error uploading metadata."); });
    }
    simHandler_->compressSimFilesForUploading();
    // Lists all archives on disk, not just those made now, so earlier failed uploads get another
    // attempt.
    for (const auto& archive : simHandler_->getZipPathsToUpload()) simHandler_->uploadZipAtPath(archive);
}

std::uint64_t OBNServerMessageLogger::sessionSeconds() const {
    // Cuts to whole seconds as the handler does, so record stamps agree with file names when both
    // were given the same date.
    return static_cast<std::uint64_t>(OBNMillisecondsSince1970(currentSessionDate_) / 1000);
}

void OBNServerMessageLogger::writeMsg(const OBNMOrbenaMessage& message) {
    // A message can pass this check while the run is being stopped and be queued behind the close;
    // the handler then has no open file and drops it.
    if (!running_) return;
    // Converted before queueing, so the block carries finished bytes and the caller may change the
    // message at once.
    std::string record = recordOf(message, sessionSeconds());
    auto self = shared_from_this();
    messageLoggerQueue_.async(
        [self, record = std::move(record)] { self->simHandler_->writeToSimFileWithData(record); });
}

void OBNServerMessageLogger::writeResponse(const OBNRResponse& response) {
    if (!running_) return;
    std::string record = recordOf(response, sessionSeconds());
    auto self = shared_from_this();
    // Answers go to the second file of the pair, which gets no head records.
    messageLoggerQueue_.async(
        [self, record = std::move(record)] { self->simHandler_->writeToLocFileWithData(record); });
}
