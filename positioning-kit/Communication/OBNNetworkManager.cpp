/*
 * Hands tasks to the REST queue and turns their responses into handler calls. A task enters
 * through addTask and comes back through communicationManagerDidProcessTask, which judges the
 * response, has successful ones parsed by operation code, and then moves to the main queue to call
 * one of the task's handlers. Parsed values travel type-erased under "results", so a reader must
 * ask for the exact type stored.
 */
#include "Communication/OBNNetworkManager.h"

#include <system_error>

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalBuilding.h"
#include "Communication/OBNCommunicationErrors.h"
#include "DebugTool/OBNConsole.h"
#include "Model/OBNOrganizationTheme.h"
#include "NetworkRest/OBNToken.h"
#include "platform/network/URLSession.h"

std::shared_ptr<OBNNetworkManager> OBNNetworkManager::sharedManager() {
    // A function-local static is initialized once, even when several threads make the first call
    // together.
    static const std::shared_ptr<OBNNetworkManager> shared =
        make(WKRCommunicationManager::sharedInstance(), platform::URLSession::shared());
    return shared;
}

std::shared_ptr<OBNNetworkManager> OBNNetworkManager::make(std::shared_ptr<WKRCommunicationManager> queue,
                                                           std::shared_ptr<platform::URLSession> imageSession) {
    auto manager = std::make_shared<OBNNetworkManager>(std::move(queue), std::move(imageSession));
    // The delegate can only be set once a shared_ptr to the manager exists, hence here and not in
    // the constructor. The queue must not be null.
    manager->queue_->setDelegate(manager);
    return manager;
}

OBNNetworkManager::OBNNetworkManager(std::shared_ptr<WKRCommunicationManager> queue,
                                     std::shared_ptr<platform::URLSession> imageSession)
    : queue_(std::move(queue)),
      imageSession_(std::move(imageSession)),
      fetchImageQueue_(platform::DispatchQueue::serial("OBNFetchImageQueue")) {}

// Success needs no error, a status from 200 to 299, and a body or a file. A 204 without either
// therefore goes to the failure handler, as does a 304.
void OBNNetworkManager::communicationManagerDidProcessTask(WKRCommunicationManager&,
                                                           const std::shared_ptr<WKRTask>& task,
                                                           const std::shared_ptr<WKRTaskResponse>& response) {
    // A redirect is not an answer: uploads do not follow one, so it would hide an undelivered body.
    const bool succeeded = !response->error && response->statusCode >= 200 && response->statusCode < 300 &&
                           (response->data || response->file);
    // Parsing happens here, on the result queue; only the handler call moves to the main queue.
    WKRMapping mapping = succeeded ? mappingFromResponse(*response) : WKRMapping{};
    // The lambda holds the task and response by shared_ptr, so both outlive this call, and it does
    // not capture the manager.
    platform::onMain([task, response, succeeded, mapping = std::move(mapping)] {
        if (succeeded) {
            // For an answer stored in a file without body data, the handler gets empty bytes and
            // finds the archive in the mapping.
            if (task->successHandler) task->successHandler(response->data.value_or(WKRData{}), mapping);
            return;
        }
        if (!task->failureHandler) return;
        // Without a transport error, the HTTP status becomes the error code, for example 404.
        task->failureHandler(response->error ? *response->error
                                             : platform::Error(kOBNHTTPErrorDomain, response->statusCode));
    });
}

WKRMapping OBNNetworkManager::mappingFromResponse(const WKRTaskResponse& response) const {
    // A body answered into a file is handed on as that file, unread.
    if (response.file) {
        // Passing an error_code keeps file_size from throwing, so a file that cannot be measured
        // does not disturb the response.
        std::error_code unknown;
        OBNConsole::write("response: status " + std::to_string(response.statusCode) + ", " +
                          std::to_string(std::filesystem::file_size(response.file->path(), unknown)) +
                          " bytes in a file");
        // The explicit OBNModelArchive fixes the type held by the std::any; OBNMappingValue finds
        // it only under that same type.
        return WKRMapping{{"results", OBNModelArchive(response.file)}};
    }
    OBNConsole::write("response: status " + std::to_string(response.statusCode) + ", " +
                      std::to_string(response.data ? response.data->size() : 0) + " bytes");
    return parseForDataType(response.task->operation(), WKRParser(response.data));
}

// Unknown operations and failed parses still produce a "results" entry, holding an empty
// WKRMapping. OBNMappingValue then returns null to a caller asking for another type, which is how
// a missing result shows.
WKRMapping OBNNetworkManager::parseForDataType(std::int64_t operation, const WKRParser& parser) {
    std::any results = WKRMapping{};
    // Unwraps the parsed value, so that readers ask for the list itself and not for an optional or
    // pointer around it.
    auto keep = [&results](auto value) {
        if (value) results = *value;
    };
    // Stores the pointer itself, so readers must ask for the pointer type.
    auto keepPointer = [&results](auto pointer) {
        if (pointer) results = pointer;
    };
    switch (operation) {
        case kWKROperationBuildings:
            keep(parser.fromInternalBuildings());
            break;
        case kWKROperationFloors:
            keep(parser.fromFloors());
            break;
        case kWKROperationPois:
        case kWKROperationOutdoorPois:
            keep(parser.fromPois());
            break;
        case kWKROperationGraph:
            keepPointer(parser.fromGraph());
            break;
        case kWKROperationEvents:
            keep(parser.fromEvents());
            break;
        case kWKROperationBuildingInfo:
            keepPointer(parser.fromInternalBuildingInfo());
            break;
        case kWKROperationCategories:
            keep(parser.fromPOICategories());
            break;
        case kWKROperationRealtimeUsers:
            // This result and the next two are stored as returned, with no emptiness check.
            results = parser.fromRealtime();
            break;
        case kWKROperationGeofences:
            results = parser.fromGeofences();
            break;
        case kWKROperationModelAps:
            results = parser.fromBuildingsAps();
            break;
        case kWKROperationOrganization:
            keepPointer(parser.fromOrganization());
            break;
        case kWKROperationToken:
            keepPointer(parser.fromToken());
            break;
        // The success handler still receives the raw bytes, so an operation without a parser can
        // read those.
        default:
            break;
    }
    return WKRMapping{{"results", std::move(results)}};
}

// The handlers travel inside the task and run later on the main queue, so whatever they capture
// must stay valid until then.
void OBNNetworkManager::addTask(const std::string& path, platform::Value::Dictionary options, OBNSuccessHandler success,
                                OBNFailureHandler failure) {
    queue_->addTask(WKRTask(path, std::move(options), std::move(success), std::move(failure)));
}
