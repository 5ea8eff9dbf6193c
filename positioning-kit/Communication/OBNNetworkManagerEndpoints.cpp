// The cloud operations, from the buildings list to the realtime metadata upload: validation, task
// path and options, and the reshaping of results.
#include "APIModels/OBNIndoorBuildingModel.h"
#include "APIModels/OBNInternalBuilding.h"
#include "APIModels/OBNLocationParser.h"
#include "APIModels/OBNPositioningBuildingInfo.h"
#include "NetworkRest/OBNToken.h"
#include "Communication/OBNCommunicationErrors.h"
#include "Communication/OBNNetworkManager.h"
#include "DebugTool/OBNConsole.h"
#include "Model/OBNCustomField.h"
#include "Model/OBNIndoorBuilding.h"
#include "Model/OBNGraph.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOICategory.h"
#include "NetworkRest/OBNServices.h"
#include "NetworkRest/WKRPath.h"
#include "platform/foundation/Numbers.h"

namespace {

// Turns cloud operations into queued tasks: a relative path, an options dictionary naming the
// operation, and a success and a failure handler. Checks made before addTask are answered through
// the return value, as an error or false, and in those cases no handler runs and nothing is
// queued. Later results arrive through the handlers. Calls taking an OBNTripleCompletion have the
// response reshaped by tripleSuccess and tripleFailure, while several others pass the caller's
// handlers on unchanged. Login is the exception to the addTask route, since it goes to the queue
// as a token task.
constexpr const char* kSuccessMissing = "Success handler must not be nil";
constexpr const char* kFailureMissing = "Failure handler must not be nil";
constexpr const char* kNotANumber = "Building Identifier must contain an integer value";

// Gives the smallest options a task here carries: just the operation, cast from the enum to a
// 64-bit integer for the dictionary. Callers that need more, such as fetchSelected, add keys to
// the returned copy.
platform::Value::Dictionary getOptions(WKROperation operation) {
    return {{kWKROperation, static_cast<std::int64_t>(operation)}};
}

// Extends the plain operation entry with a rest operation and the body bytes. The body is filed
// under a key chosen by the caller, so the key has to match the operation: the zip, the positions
// and the metadata each use their own.
platform::Value::Dictionary postOptions(WKROperation operation, const char* bodyKey, const WKRData& body) {
    return {{kWKROperation, static_cast<std::int64_t>(operation)}, {kWKRRestOperation, 1}, {bodyKey, body}};
}

// "projects/<id>/<rest>" with the identifier as one encoded segment.
std::string projectPath(const std::string& buildingIdentifier, const std::string& rest = "") {
    // Encoding the identifier keeps a slash inside it from adding a path segment. Identifier 12
    // with "floors" gives "projects/12/floors"; with an empty rest the result is "projects/12",
    // without a trailing slash.
    std::string path = "projects/" + WKRPercentEncode(buildingIdentifier);
    return rest.empty() ? path : path + "/" + rest;
}

std::string indoorBuildingIdentifier(const OBNIndoorBuilding& building) { return building.identifier.text(); }

// Reports only the first missing handler, success before failure. An empty optional means both can
// be called, which matters because calling an empty std::function throws.
std::optional<platform::Error> checkHandlers(const OBNSuccessHandler& success, const OBNFailureHandler& failure) {
    if (!success) return OBNCommunicationErrorFactory::createValidationError(kSuccessMissing);
    if (!failure) return OBNCommunicationErrorFactory::createValidationError(kFailureMissing);
    return std::nullopt;
}

// Reads the typed results and falls back to a default-made T when the lookup gives a null pointer.
// For a list that means an empty list, but for a shared_ptr it means a null one, so callers asking
// for a pointer must test it before use.
template <class T>
T resultsOr(const WKRMapping& mapping) {
    const T* value = OBNMappingValue<T>(mapping);
    return value ? *value : T{};
}

// Turns a (bytes, mapping) success into a three-value completion with the typed results.
template <class Result>
OBNSuccessHandler tripleSuccess(OBNTripleCompletion<Result> completion,
                                std::function<Result(const WKRMapping&)> reshape) {
    // The completion is captured by value because the answer arrives after the calling method has
    // returned. On this path the error slot stays empty, and the result is whatever reshape makes
    // of the mapping, which may be an empty list.
    return [completion, reshape](const WKRData& data, const WKRMapping& mapping) {
        completion(data, reshape(mapping), std::nullopt);
    };
}

template <class Result>
OBNFailureHandler tripleFailure(OBNTripleCompletion<Result> completion) {
    // The counterpart of tripleSuccess: no data, a default-made result and the error. Callers
    // should therefore test the error to tell a failure from a successful but empty answer.
    return [completion](const platform::Error& error) { completion(std::nullopt, Result{}, error); };
}

}  // namespace

// Checks the handlers before the identifier, so a call that gets both wrong is told about the
// handler. The error is only returned; neither handler is called with it.
std::optional<platform::Error> OBNNetworkManager::validateParametersBuildingIdentifier(
    const std::string& buildingIdentifier, const OBNSuccessHandler& success, const OBNFailureHandler& failure) {
    if (auto error = checkHandlers(success, failure)) return error;
    if (!platform::numbers::isNumber(buildingIdentifier)) {
        return OBNCommunicationErrorFactory::createValidationError(kNotANumber);
    }
    return std::nullopt;
}

std::optional<platform::Error> OBNNetworkManager::fetchBuildingsSuccess(OBNSuccessHandler success,
                                                                        OBNFailureHandler failure) {
    if (auto error = checkHandlers(success, failure)) return error;
    addTask(
        "projects", getOptions(kWKROperationBuildings),
        [success](const WKRData& data, const WKRMapping& mapping) {
            // A mapping without usable results becomes an empty list here, so the caller gets a
            // success with two empty lists rather than an error.
            auto internalBuildings = resultsOr<WKRList<OBNInternalBuilding>>(mapping);
            WKRList<OBNBuilding> buildings;
            for (const auto& internal : internalBuildings) {
                // Null entries and entries without a building are left out of "results" but stay
                // in "internalBuildings". With three entries of which the second has no building,
                // the lists hold two and three items, so an index into one must not be used on the
                // other.
                if (internal && internal->building) buildings.push_back(internal->building);
            }
            // Both forms travel in one mapping: "results" for callers that want plain buildings,
            // "internalBuildings" for fetchIndoorBuildingsWithCompletion, which converts the
            // fuller objects. Renaming the second key here would leave that method with an empty
            // list.
            success(data, WKRMapping{{"results", buildings}, {"internalBuildings", internalBuildings}});
        },
        failure);
    return std::nullopt;
}

std::optional<platform::Error> OBNNetworkManager::fetchFloorsForBuilding(const std::string& buildingIdentifier,
                                                                         const platform::Value::Dictionary&,
                                                                         OBNSuccessHandler success,
                                                                         OBNFailureHandler failure) {
    // Only the handlers are checked. The identifier need not be a number in this call, and
    // projectPath encodes it whatever it holds.
    if (auto error = checkHandlers(success, failure)) return error;
    addTask(
        projectPath(buildingIdentifier, "floors"), getOptions(kWKROperationFloors),
        [success](const WKRData& data, const WKRMapping& mapping) {
            // The mapping is rebuilt so that "results" holds a floor list even when the response
            // had none. Other entries of the original mapping are not passed on.
            success(data, WKRMapping{{"results", resultsOr<WKRList<OBNFloor>>(mapping)}});
        },
        failure);
    return std::nullopt;
}

std::optional<platform::Error> OBNNetworkManager::fetchPoisOfBuilding(const std::string& buildingIdentifier,
                                                                      OBNSuccessHandler success,
                                                                      OBNFailureHandler failure) {
    // This one checks the number first.
    if (!platform::numbers::isNumber(buildingIdentifier)) {
        return OBNCommunicationErrorFactory::createValidationError(kNotANumber);
    }
    // Coming after the number check, this reverses the order of
    // validateParametersBuildingIdentifier: a bad identifier together with a missing handler is
    // reported here as a bad identifier.
    if (auto error = checkHandlers(success, failure)) return error;
    addTask(projectPath(buildingIdentifier, "points_of_interest"), getOptions(kWKROperationPois), success, failure);
    return std::nullopt;
}

bool OBNNetworkManager::fetchPOIsFromIndoorBuilding(const OBNIndoorBuilding& building,
                                                    OBNTripleCompletion<WKRList<OBNPOI>> completion) {
    // False means nothing was queued and nobody will be called. True only says the request was
    // queued; a later failure arrives through the completion.
    if (!completion) return false;
    addTask(projectPath(indoorBuildingIdentifier(building), "points_of_interest"), getOptions(kWKROperationPois),
            tripleSuccess<WKRList<OBNPOI>>(completion,
                                           [](const WKRMapping& mapping) {
                                               auto pois = resultsOr<WKRList<OBNPOI>>(mapping);
                                               // The caller receives the list that the custom field
                                               // conversion returns, not the one read from the
                                               // mapping, so the conversion has to stay the last
                                               // step of the reshaping.
                                               return OBNCustomField::convertCustomFieldsFromPOIs(pois);
                                           }),
            tripleFailure(completion));
    return true;
}

std::optional<platform::Error> OBNNetworkManager::fetchOutdoorPoisForBuilding(const std::string& buildingIdentifier,
                                                                              OBNSuccessHandler success,
                                                                              OBNFailureHandler failure) {
    if (auto error = validateParametersBuildingIdentifier(buildingIdentifier, success, failure)) return error;
    addTask(projectPath(buildingIdentifier, "exterior_pois"), getOptions(kWKROperationOutdoorPois), success, failure);
    return std::nullopt;
}

bool OBNNetworkManager::fetchGraphFromIndoorBuilding(const OBNIndoorBuilding& building,
                                                     OBNTripleCompletion<WKRList<OBNGraph>> completion) {
    if (!completion) return false;
    addTask(projectPath(indoorBuildingIdentifier(building), "paths"), getOptions(kWKROperationGraph),
            tripleSuccess<WKRList<OBNGraph>>(completion,
                                             [](const WKRMapping& mapping) {
                                                 WKRList<OBNGraph> graphs;
                                                 // The response carries a single graph, while the
                                                 // completion expects a list. The list therefore has
                                                 // one entry, or none when the pointer is null, and
                                                 // the null test also guards the prepareGraph call.
                                                 if (auto graph = resultsOr<std::shared_ptr<OBNGraph>>(mapping)) {
                                                     // Preparation happens before the graph is handed
                                                     // over, so receivers get it with prepareGraph
                                                     // already run and need not call it themselves.
                                                     graph->prepareGraph();
                                                     graphs.push_back(graph);
                                                 }
                                                 return graphs;
                                             }),
            tripleFailure(completion));
    return true;
}

bool OBNNetworkManager::fetchEventsFromIndoorBuilding(const OBNIndoorBuilding& building,
                                                      OBNTripleCompletion<WKRList<OBNEvent>> completion) {
    if (!completion) return false;
    addTask(projectPath(indoorBuildingIdentifier(building), "events"), getOptions(kWKROperationEvents),
            tripleSuccess<WKRList<OBNEvent>>(completion, resultsOr<WKRList<OBNEvent>>), tripleFailure(completion));
    return true;
}

std::optional<platform::Error> OBNNetworkManager::fetchBuildingInfo(const std::string& buildingIdentifier,
                                                                    OBNSuccessHandler success,
                                                                    OBNFailureHandler failure) {
    if (auto error = validateParametersBuildingIdentifier(buildingIdentifier, success, failure)) return error;
    // No rest is given, so the path is the project itself, such as "projects/12". The handlers get
    // the response as it comes; fetchInfoOfIndoorBuilding relies on that to read the building info
    // from the mapping.
    addTask(projectPath(buildingIdentifier), getOptions(kWKROperationBuildingInfo), success, failure);
    return std::nullopt;
}

bool OBNNetworkManager::fetchCategoriesWithCompletion(OBNTripleCompletion<WKRList<OBNPOICategory>> completion) {
    if (!completion) return false;
    addTask("poi_categories", getOptions(kWKROperationCategories),
            tripleSuccess<WKRList<OBNPOICategory>>(completion, resultsOr<WKRList<OBNPOICategory>>),
            tripleFailure(completion));
    return true;
}

bool OBNNetworkManager::fetchSelected(bool selected, const std::shared_ptr<OBNPOICategory>& category,
                                      OBNDataCompletion completion) {
    if (!category || !completion) return false;
    // The reference avoids copying the pointer and stays valid because the category outlives this
    // synchronous part. Only the direction's text goes into the task, so the category is not
    // needed once the method returns.
    const std::shared_ptr<OBNURL>& icon = selected ? category->selectedIconURL : category->iconURL;
    if (!icon || icon->direction.empty()) return false;
    // The icon's link becomes a path below the base address: it must stay one.
    std::string path = WKRSafeRelativePath(icon->direction);
    // An empty path means the link could not be used as a relative one, and the call is refused
    // before anything is queued.
    if (path.empty()) return false;
    platform::Value::Dictionary options = getOptions(kWKROperationIcon);
    // Marks the task as a file call on top of the usual operation entry. The answer is then passed
    // on as raw bytes, and the mapping is ignored.
    options[FILECALL] = true;
    addTask(
        path, std::move(options),
        [completion](const WKRData& data, const WKRMapping&) { completion(data, std::nullopt); },
        [completion](const platform::Error& error) { completion(std::nullopt, error); });
    return true;
}

std::optional<platform::Error> OBNNetworkManager::fetchRealTimeUsersForBuilding(const std::string& buildingIdentifier,
                                                                                OBNSuccessHandler success,
                                                                                OBNFailureHandler failure) {
    addTask("realtime/building/" + WKRPercentEncode(buildingIdentifier), getOptions(kWKROperationRealtimeUsers),
            success, failure);
    return std::nullopt;
}

bool OBNNetworkManager::retrieveModelWithURL(const std::optional<std::string>& link, OBNModelArchiveHandler success,
                                             OBNFailureHandler failure) {
    // The link and both handlers are checked together, so false does not tell which was missing.
    // The optional is tested first because the later steps read its content.
    if (!link || link->empty() || !success || !failure) return false;
    // The queue adds the "/api/v1" segment once, so the link loses every copy of it.
    std::string relative = *link;
    // The search restarts from the beginning after each removal, because erasing seven characters
    // can join the text around them into a new copy. "/api/api/v1/v1" first becomes "/api/v1" and
    // then an empty string, whereas a single forward pass would leave the joined copy behind.
    for (size_t at = relative.find("/api/v1"); at != std::string::npos; at = relative.find("/api/v1")) {
        relative.erase(at, 7);
    }
    std::string path = WKRSafeRelativePath(relative);
    if (path.empty()) return false;
    addTask(
        path, getOptions(kWKROperationModel),
        [success](const WKRData&, const WKRMapping& mapping) {
            const OBNModelArchive* archive = OBNMappingValue<OBNModelArchive>(mapping);
            if (archive && *archive) success(*archive);
        },
        failure);
    return true;
}

bool OBNNetworkManager::retrieveModelForBuilding(const OBNIndoorBuilding& building, OBNModelArchiveHandler success,
                                                 OBNFailureHandler failure) {
    // hasValidModel is asked before building.model is followed, so the next line depends on this
    // order. Invalid models and missing handlers are both answered with false.
    if (!success || !failure || !building.hasValidModel()) return false;
    return retrieveModelWithURL(building.model->relativeLinkToDownload, std::move(success), std::move(failure));
}

bool OBNNetworkManager::retrieveModelWithModelInfo(const OBNPositioningBuildingInfo& modelInfo,
                                                   OBNModelArchiveHandler success, OBNFailureHandler failure) {
    // The pointer test comes before the read of its direction, and short-circuiting makes that
    // order necessary. The remaining checks and the cleaning of the link are left to
    // retrieveModelWithURL.
    if (!success || !failure || !modelInfo.modelURL || modelInfo.modelURL->direction.empty()) return false;
    return retrieveModelWithURL(modelInfo.modelURL->direction, std::move(success), std::move(failure));
}

std::optional<platform::Error> OBNNetworkManager::fetchGeofencesWithOptions(const platform::Value::Dictionary& options,
                                                                            OBNSuccessHandler success,
                                                                            OBNFailureHandler failure) {
    std::string identifiers;
    // A missing key or a value that is not a string leaves the identifiers empty, and the request
    // still goes out with an empty building_id.
    if (const platform::Value* value = WKRValueForKey(options, "buildingIdentifiers"); value && value->asString()) {
        // Each identifier is encoded; the commas between them stay.
        const std::string& text = *value->asString();
        size_t start = 0;
        while (true) {
            size_t comma = text.find(',', start);
            // Cuts one identifier per turn. For "12,15" the first turn takes two characters from 0
            // and moves start to 3; the second finds no comma, takes the rest and ends the loop. A
            // trailing comma is handled too: start then equals the text's length, which substr
            // accepts, and the last piece is empty.
            identifiers += WKRPercentEncode(text.substr(start, comma == std::string::npos ? comma : comma - start));
            if (comma == std::string::npos) break;
            identifiers += ",";
            start = comma + 1;
        }
    }
    std::string path = "geofences/search?building_id=" + identifiers + "&page=1&size=1000000";
    OBNConsole::write("uri is: " + path);
    addTask(path, getOptions(kWKROperationGeofences), success, failure);
    return std::nullopt;
}

bool OBNNetworkManager::fetchGeofencesFromBuilding(const std::string& buildingIdentifier, OBNSuccessHandler success,
                                                   OBNFailureHandler failure) {
    // Wraps the identifier in the options the general search reads. Because that search splits at
    // commas, a text such as "12,15" passed here asks for two buildings.
    fetchGeofencesWithOptions({{"buildingIdentifiers", buildingIdentifier}}, std::move(success), std::move(failure));
    return true;
}

void OBNNetworkManager::retrieveModelApsForBuildings(const std::vector<std::string>& buildings,
                                                     OBNSuccessHandler success, OBNFailureHandler failure) {
    retrieveModelApsWithURL("model", buildings, std::move(success), std::move(failure));
}

void OBNNetworkManager::retrieveModelApsWithURL(const std::string& path, const std::vector<std::string>&,
                                                OBNSuccessHandler success, OBNFailureHandler failure) {
    addTask(path, getOptions(kWKROperationModelAps), std::move(success), std::move(failure));
}

bool OBNNetworkManager::fetchOrganizationThemeWithOptions(const platform::Value::Dictionary&, OBNSuccessHandler success,
                                                          OBNFailureHandler failure) {
    OBNConsole::write("uri is: /auth/organizations");
    addTask("/auth/organizations", getOptions(kWKROperationOrganization), std::move(success), std::move(failure));
    return false;
}

void OBNNetworkManager::updloadSimFiles(const WKRData& zip, const std::string& buildingIdentifier,
                                        OBNSuccessHandler success, OBNFailureHandler failure) {
    // This path starts with "buildings/" rather than "projects/", so projectPath cannot build it
    // and the identifier is encoded here. The zip travels in the options under kWKRZipFile.
    addTask("buildings/" + WKRPercentEncode(buildingIdentifier) + "/sim_files",
            postOptions(kWKROperationSimFiles, kWKRZipFile, zip), std::move(success), std::move(failure));
}

bool OBNNetworkManager::loginWithUser(const std::optional<std::string>& user,
                                      const std::optional<std::string>& password, OBNErrorCompletion completion) {
    if (!user || user->empty() || !password || password->empty() || !completion) return false;
    // The token call waits its turn in the queue, so it never runs beside another request.
    queue_->addTokenTask(
        [completion](const WKRData&, const WKRMapping& mapping) {
            auto token = resultsOr<std::shared_ptr<OBNToken>>(mapping);
            // A successful answer alone is not enough: the token must be present and carry expiry
            // claims. Otherwise the login ends with the unusable token error, although the request
            // itself succeeded.
            if (!token || !token->hasExpiryClaims) {
                OBNServices::provideToken(nullptr);
                completion(WKRCommunicationManager::unusableTokenError());
                return;
            }
            // The token is handed over before the completion runs, so a request the caller starts
            // from the completion comes after the change. The failing paths keep the same order
            // with a null token.
            OBNServices::provideToken(token);
            completion(std::nullopt);
        },
        [completion](const platform::Error& error) {
            OBNServices::provideToken(nullptr);
            completion(error);
        });
    return true;
}

void OBNNetworkManager::uploadRealtimeLocations(const std::vector<std::shared_ptr<OBNLocation>>& locations,
                                                const std::optional<std::string>& sessionId, OBNSuccessHandler success,
                                                OBNFailureHandler failure) {
    // The locations are turned into JSON at the time of the call, not when the task's turn comes,
    // so changes made to them while the upload waits are not sent.
    WKRData body = OBNLocationParser::parseRealtimeLocationsToJson(locations, sessionId);
    addTask("realtime/positions", postOptions(kWKROperationRealtimePositions, kWKRPositions, body), std::move(success),
            std::move(failure));
}

void OBNNetworkManager::uploadMetadataWithJson(const nlohmann::json& metadata, OBNSuccessHandler success,
                                               OBNFailureHandler failure) {
    std::string text;
    // dump throws when a string in the metadata is not valid UTF-8, for example. Catching it here
    // keeps the exception from reaching the caller, and nothing is queued in that case.
    try {
        text = metadata.dump(2);
    } catch (const nlohmann::json::exception& exception) {
        OBNConsole::write("There was an error parsing metadata. Code: " + std::to_string(exception.id) +
                          " Domain: JSON Description: " + exception.what());
        // Unlike a request failure, this one is reported directly, before the method returns. The
        // handler is tested first because it was not checked earlier and calling an empty one
        // would throw.
        if (failure) failure(OBNCommunicationErrorFactory::createValidationError("Metadata cannot be serialized"));
        return;
    }
    addTask("realtime/metadata", postOptions(kWKROperationMetadata, kWKRMetadata, WKRData(text.begin(), text.end())),
            std::move(success), std::move(failure));
}
