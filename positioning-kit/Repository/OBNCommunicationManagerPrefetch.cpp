// Bringing what positioning needs onto the device: the access-point mapping, building
// information, positioning models and geofences; the retried building list; the API version.
#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalGeofence.h"
#include "APIModels/OBNPositioningBuildingInfo.h"
#include "DebugTool/OBNConsole.h"
#include "DebugTool/OBNDebugTool.h"
#include "Model/OBNIndoorBuilding.h"
#include "APIModels/OBNIndoorBuildingModel.h"
#include "Repository/OBNCommunicationManager.h"
#include "Repository/OBNPostNetworkBackgroundProcessing.h"
#include "Repository/OBNRepositoryErrors.h"
#include "Repository/OBNStoredAnswer.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/Numbers.h"

namespace {

using Errors = std::vector<platform::Error>;

// The pointer form of any_cast gives null on a type mismatch instead of throwing, so an empty
// holder, or one with records of another type, becomes a default-constructed T. Callers therefore
// see "no records" as an empty list or a null pointer.
template <class T>
T recordsOr(const std::any& records) {
    const T* value = std::any_cast<T>(&records);
    return value ? *value : T{};
}

// The options come in by value, so the flag is set on a copy and the caller's own options stay as
// they were.
OBNOptions withCompleteInformation(OBNOptions options) {
    options[OBNCompleteInformationKey] = true;
    return options;
}

}  // namespace

// Runs the steps one after another: building list (when no identifiers are given), access-point
// mapping, building information, models, geofences, then the completion. A failed step after the
// list does not stop the chain. Only a missing completion gives false; true means that the work
// was started, not that it succeeded. An empty vector counts as given identifiers and skips the
// list, unlike nullopt.
bool OBNCommunicationManager::prefetchPositioningInfoForBuildings(
    const std::optional<std::vector<std::string>>& buildingIdentifiers, const OBNOptions& options,
    std::function<void(const std::optional<platform::Error>&)> completion) {
    if (!completion) return false;
    OBNConsole::write("Orbena >> Starting prefetch");
    // The callbacks run after this function has returned, so the steps share one list through the
    // pointer they copy. It takes errors from storing the mapping and from fetching building
    // information; failures of models and geofences are not added to it.
    auto errors = std::make_shared<Errors>();
    // Held by the callbacks so that the manager outlives the requests it starts. shared_from_this
    // needs an object that a shared_ptr already owns.
    auto self = shared_from_this();
    // The chain's steps, last first; each starts from the completion of the one before.
    auto finish = [errors, completion] {
        auto error = processPrefetchErrors(*errors);
        completion(error);
    };
    auto geofences = [self, finish] {
        // The parameter is generic so that one lambda fits both the success and the failure
        // handler. The geofences themselves are not needed here: fetching them fills the cache.
        auto done = [finish](const auto&) { finish(); };
        // A returned error means the request was refused and finish has to be called from here, or
        // the caller's completion would never run. The empty options mean that the caller's
        // options do not reach this step.
        if (self->fetchGeofencesWithOptions({}, done, done)) finish();
    };
    auto models = [self, geofences](const OBNInfoByBuilding& infos) {
        OBNInternalInfoByBuilding internal;
        for (const auto& [identifier, info] : infos) {
            // The values are type-erased, and a model can be fetched only for a building whose
            // information really holds an internal record. Other entries and null records are left
            // out, which keeps the next step from seeing them.
            if (auto record = recordsOr<std::shared_ptr<OBNInternalBuildingInfo>>(info)) internal[identifier] = record;
        }
        // Success and failure both lead on to the geofences, so one building without a usable
        // model does not keep the rest of the data from arriving.
        self->fetchBuildingModelsForInternalBuildingInfos(internal, geofences,
                                                          [geofences](const Errors&) { geofences(); });
    };
    auto information = [self, options, errors, models](const std::vector<std::string>& identifiers) {
        self->fetchCompleteBuildingInfoForBuildings(
            identifiers, withCompleteInformation(options), models,
            [errors, models](const OBNInfoByBuilding& obtained, const Errors& failures) {
                // The failure handler receives what was obtained together with the errors.
                // Recording the errors and still passing on the obtained part lets, say, two good
                // buildings out of three get their models.
                errors->insert(errors->end(), failures.begin(), failures.end());
                models(obtained);
            });
    };
    auto accessPoints = [self, errors, information](const std::vector<std::string>& identifiers) {
        self->fetchBuildingModelAps(
            identifiers, [errors, information, identifiers](const std::optional<WKRBuildingsAps>& mapping,
                                                            const std::optional<platform::Error>& error) {
                // The outcome goes through the storing step even when the request failed, because
                // mapping and error are handed over together. Information is requested from the
                // storing step's completion, so it starts after the mapping has been dealt with,
                // and it starts whether or not an error came back.
                OBNPostNetworkBackgroundProcessing::sharedManager()->storeBuildingModelApsNetworkResult(
                    mapping, error,
                    [errors, information, identifiers](const std::optional<std::vector<std::string>>&,
                                                       const std::optional<platform::Error>& stored) {
                        if (stored) errors->push_back(*stored);
                        information(identifiers);
                    });
            });
    };
    if (buildingIdentifiers) {
        accessPoints(*buildingIdentifiers);
        return true;
    }
    // Without identifiers the list must come first, since the later steps need to know which
    // buildings to ask for. This is the one request whose failure ends the prefetch early: the
    // error goes straight to the completion, past the shared error list.
    fetchBuildingsWithOptions(
        options,
        [accessPoints](const WKRMapping& answer) {
            OBNConsole::write("Orbena >> Downloaded list of buildings");
            std::vector<std::string> identifiers;
            if (const auto* buildings = OBNMappingValue<WKRList<OBNBuilding>>(answer)) {
                for (const auto& building : *buildings) identifiers.push_back(building->identifier.value_or(""));
            }
            accessPoints(identifiers);
        },
        [completion](const platform::Error& error) {
            OBNConsole::write("Orbena >> Finished prefetch with error " + error.localizedDescription());
            completion(error);
        });
    return true;
}

// Reduces the collected errors to at most one, picked by the helper's priority order, because the
// completion takes a single optional error. The log line and the caller get the same choice.
std::optional<platform::Error> OBNCommunicationManager::processPrefetchErrors(
    const std::vector<platform::Error>& errors) {
    auto error = OBNErrorHelper::orderByPriorityPrefetchErrors(errors);
    OBNConsole::write(error ? "Orbena >> Finished prefetch with error " + error->localizedDescription()
                            : std::string("Orbena >> Finished prefetch"));
    return error;
}

// The identifiers matter only for the network request. A stored answer is looked up by resource
// alone, so a fresh one is returned whatever identifiers were passed. The completion gets either a
// mapping or an error, and on the stored path it runs before this method returns.
void OBNCommunicationManager::fetchBuildingModelAps(
    const std::vector<std::string>& buildingIdentifiers,
    std::function<void(const std::optional<WKRBuildingsAps>&, const std::optional<platform::Error>&)> completion) {
    // Always from the disk while fresh: no request options can force the cloud here.
    const OBNStoredAnswer stored(fileManager_, kOBNResourceApsBuildings);
    if (stored.answers({})) {
        platform::Error error;
        std::any records = stored.restore(&error);
        // An empty domain is how an untouched error is told from a filled one, here and in the
        // other cache reads. A failed read is reported to the caller and does not fall back to the
        // network.
        if (!error.domain.empty()) {
            OBNConsole::write("Orbena >>> Error retrieving BuildingModelAps from cache");
            completion(std::nullopt, error);
        } else {
            completion(recordsOr<WKRBuildingsAps>(records), std::nullopt);
        }
        return;
    }
    networkManager_->retrieveModelApsForBuildings(
        buildingIdentifiers,
        [stored, completion](const WKRData& data, const WKRMapping& mapping) {
            // The bytes are stored as they arrived, and reading them back parses them again. A
            // failed save is only logged, so the caller still gets the mapping that was just
            // downloaded.
            stored.save(data, "Orbena >> An error ocurred trying to save BuildingModelAps in cache.");
            const auto* results = OBNMappingValue<WKRBuildingsAps>(mapping);
            completion(results ? *results : WKRBuildingsAps{}, std::nullopt);
        },
        [completion](const platform::Error& error) {
            OBNConsole::write("Orbena >>> Error retrieving BuildingModelAps from network");
            completion(std::nullopt, error);
        });
}

// Fetches the models side by side and answers once, after the last has finished. A returned error
// means that a handler was missing and nothing was started; nullopt means that one of the two
// handlers will follow. One failed building is enough to choose failure, though the other models
// stay on the device. An empty map records no errors and so ends in success.
std::optional<platform::Error> OBNCommunicationManager::fetchBuildingModelsForInternalBuildingInfos(
    const OBNInternalInfoByBuilding& infos, std::function<void()> success,
    std::function<void(const std::vector<platform::Error>&)> failure) {
    if (auto refused = OBNRepositoryErrors::checkHandlers(success, failure)) return refused;
    auto errors = std::make_shared<Errors>();
    platform::DispatchGroup group;
    for (const auto& [identifier, info] : infos) {
        // A null record is treated like an uncalibrated building. It is recorded and skipped
        // before entering the group, so there is no leave to balance.
        if (!info || !info->hasBuildingBeenCalibrated()) {
            errors->push_back(
                OBNCommunicationErrorFactory::createNonCalibratedBuildingErrorForBuildingIdentifier(identifier));
            continue;
        }
        // Entering comes before the fetch because the handlers can run inside the call, for
        // instance when the model on the device is current. Leaving first would unbalance the
        // group.
        group.enter();
        // Tells two kinds of false apart. With an empty URL the fetch calls failure, which sets
        // this flag and leaves the group, and then returns false; leaving again below would be one
        // leave too many. With a download that was not queued, the flag is still false and the
        // code below must leave instead.
        auto answered = std::make_shared<bool>(false);
        bool started = fetchBuildingModelForBuildingIdentifier(
            identifier, info->positioningBuildingInfo->modelURL->direction, info->modelGenerationDateJsonFormat,
            nullptr,
            [group, answered] {
                *answered = true;
                group.leave();
            },
            [group, errors, answered](const platform::Error& error) {
                *answered = true;
                errors->push_back(error);
                group.leave();
            });
        // A download the network layer would not queue (an unsafe link) calls nothing: it fails here.
        if (!started && !*answered) {
            errors->push_back(OBNCommunicationErrorFactory::createValidationError("Model URL is not valid"));
            group.leave();
        }
    }
    // Waits until the enters and leaves balance, then reads the error list on the main queue. With
    // three buildings, one of them uncalibrated, two enter the group, and failure gets at least
    // one error even if both downloads succeed.
    group.notify(platform::DispatchQueue::main(), [errors, success, failure] {
        OBNConsole::write("Orbena >>> Finished bulk download of all model info");
        if (errors->empty()) {
            success();
        } else {
            failure(*errors);
        }
    });
    return std::nullopt;
}

// Downloads and unpacks a model unless the one on the device is current. The observer may be null;
// its statuses are 1 for a model ready to use, 2 for a download started or failed, 3 for an
// archive that could not be unpacked and 4 for a failed download with a model still on the device.
// The result says whether the request was accepted, not how it ended.
bool OBNCommunicationManager::fetchBuildingModelForBuildingIdentifier(
    const std::string& buildingIdentifier, const std::optional<std::string>& modelURL,
    const std::optional<std::string>& generationDate, const std::shared_ptr<OBNModelDownloadObserver>& observer,
    std::function<void()> success, OBNFailureHandler failure) {
    if (!success || !failure) return false;
    auto tell = [observer](std::int64_t status) {
        if (observer) observer->notifyChangeOfModelDowloadStatus(status);
    };
    if (!modelURL || modelURL->empty()) {
        // Here failure runs and false is returned as well, so a caller cannot take false to mean
        // that no handler was called.
        failure(OBNCommunicationErrorFactory::createValidationError("Model URL cant be nil"));
        return false;
    }
    // With a current model success is called before this method returns, and the network is not
    // touched.
    if (!inPhoneFileUtil_.shouldUpdateModelWithBuildingId(buildingIdentifier, generationDate)) {
        tell(1);
        success();
        return true;
    }
    tell(2);
    auto self = shared_from_this();
    return networkManager_->retrieveModelWithURL(
        modelURL,
        [self, buildingIdentifier, generationDate, tell, success, failure](const OBNModelArchive& archive) {
            // A finished download is not yet success: the archive must also be processed for this
            // building. The generation date goes along with it, as the later check for an update
            // compares by building and date.
            if (self->inPhoneFileUtil_.processDownloadedModelWithBuildingIdentifier(buildingIdentifier, archive->path(),
                                                                                    generationDate)) {
                tell(1);
                success();
            } else {
                tell(3);
                failure(OBNCommunicationErrorFactory::createUncompressingZipModelErrorForBuildingIdentifier(
                    buildingIdentifier));
            }
        },
        [self, buildingIdentifier, tell, failure](const platform::Error& error) {
            // The observer first learns that the download did not complete, then, if an earlier
            // model exists, that this one remains. Failure is called in both cases, so the caller
            // still sees the network error.
            tell(2);
            if (self->inPhoneFileUtil_.existModelForBuildingIdentifier(buildingIdentifier)) tell(4);
            failure(error);
        });
}

// Hands the downloaded archive to the caller. Unlike the fetch by identifier, it neither compares
// with the model on the device nor unpacks anything.
bool OBNCommunicationManager::fetchBuildingModelWithPositioningInfo(const OBNPositioningBuildingInfo& info,
                                                                    OBNModelArchiveHandler success,
                                                                    OBNFailureHandler failure) {
    return networkManager_->retrieveModelWithModelInfo(info, std::move(success), std::move(failure));
}

bool OBNCommunicationManager::retrieveModelForBuilding(const OBNIndoorBuilding& building,
                                                       OBNModelArchiveHandler success, OBNFailureHandler failure) {
    return networkManager_->retrieveModelForBuilding(building, std::move(success), std::move(failure));
}

// The building list is fetched first because the internal geofences are matched against their
// buildings before they are returned. The same options then decide whether the stored geofences
// may answer.
std::optional<platform::Error> OBNCommunicationManager::fetchGeofencesWithOptions(const OBNOptions& options,
                                                                                  OBNResultHandler success,
                                                                                  OBNFailureHandler failure) {
    if (auto refused = OBNRepositoryErrors::checkHandlers(success, failure)) return refused;
    auto self = shared_from_this();
    return fetchBuildingsWithOptions(
        options,
        [self, options, success, failure](const WKRMapping& answer) {
            std::string identifiers;
            // Keyed by identifier for the lookup during conversion. If an identifier occurs twice,
            // the later building replaces the earlier one here, while the joined text keeps both.
            std::map<std::string, std::shared_ptr<OBNBuilding>> buildings;
            if (const auto* list = OBNMappingValue<WKRList<OBNBuilding>>(answer)) {
                for (const auto& building : *list) {
                    const std::string identifier = building->identifier.value_or("");
                    // Builds the comma-separated request parameter: buildings 12 and 34 give
                    // "12,34".
                    identifiers += (identifiers.empty() ? "" : ",") + identifier;
                    buildings[identifier] = building;
                }
            }
            // Checked before the cache, so an account without buildings gets this error even if
            // geofences are still stored.
            if (buildings.empty()) {
                failure(OBNRepositoryErrors::repositoryError(
                    "Unable to find buildings on this account. Try creating building on the dashboard first."));
                return;
            }
            const OBNStoredAnswer stored(self->fileManager_, kOBNResourceGeofences);
            if (stored.answers(options)) {
                platform::Error error;
                std::any records = stored.restore(&error);
                if (!error.domain.empty()) {
                    failure(error);
                    return;
                }
                OBNConsole::write("restored geofences from cache");
                success({{"results", buildingDetectionGeofencesFromInternalGeofences(
                                         recordsOr<WKRList<OBNInternalGeofence>>(records), buildings)}});
                return;
            }
            self->networkManager_->fetchGeofencesWithOptions(
                {{"buildingIdentifiers", identifiers}},
                [stored, buildings, success](const WKRData& data, const WKRMapping& mapping) {
                    // The internal geofences are saved before conversion. A later read from the
                    // cache converts them again, against the building list of that moment. A
                    // failed save does not affect the result.
                    OBNConsole::write(stored.save(data) ? "saved geofences on cache"
                                                        : "unable to save geofences on cache");
                    const auto* internal = OBNMappingValue<WKRList<OBNInternalGeofence>>(mapping);
                    WKRMapping result{
                        {"results", buildingDetectionGeofencesFromInternalGeofences(
                                        internal ? *internal : WKRList<OBNInternalGeofence>{}, buildings)}};
                    // The network answer is passed to the main thread, while the cached answer
                    // above is delivered on the thread that brought the building list.
                    platform::onMain([success, result] { success(result); });
                },
                failure);
        },
        failure);
}

// Keeps the geofences that belong to a listed building and pass its detection check, in the order
// they came. A null entry is skipped silently; one without an inner geofence is looked up under
// empty text, and what is rejected is logged. The converter returns a list, so one internal
// geofence need not give exactly one result.
WKRList<OBNGeofence> OBNCommunicationManager::buildingDetectionGeofencesFromInternalGeofences(
    const WKRList<OBNInternalGeofence>& geofences,
    const std::map<std::string, std::shared_ptr<OBNBuilding>>& buildings) {
    WKRList<OBNGeofence> result;
    for (const auto& geofence : geofences) {
        if (!geofence) continue;
        const std::string buildingIdentifier =
            geofence->geofence ? geofence->geofence->buildingIdentifier.value_or("") : std::string();
        auto building = buildings.find(buildingIdentifier);
        if (building != buildings.end() && building->second &&
            geofence->isValidBuildingDetectionGeofenceForBuilding(*building->second)) {
            auto converted = OBNInternalGeofence::geofencesFromInternalGeofences({geofence}, building->second);
            result.insert(result.end(), converted.begin(), converted.end());
        } else {
            OBNConsole::write("geofence: " + geofence->description() + " not considered in training");
        }
    }
    return result;
}

// Bad arguments are reported through the return value and the completion is not called. After
// nullopt, the result or the error comes through the completion, possibly before this method
// returns.
std::optional<platform::Error> OBNCommunicationManager::fetchGeofencesFromBuilding(
    const std::shared_ptr<OBNBuilding>& building, const OBNOptions& options,
    OBNRecordsCompletion<OBNGeofence> completion) {
    // A missing identifier is read as empty text and has to fail this test, because the identifier
    // is dereferenced further down without another check.
    if (!building || platform::numbers::integerValue(building->identifier.value_or("")) <= 0) {
        return OBNCommunicationErrorFactory::createValidationError("Building Identifier must contain a valid number.");
    }
    if (!completion) {
        return OBNCommunicationErrorFactory::createValidationError(
            "Please provide a valid completion handler to retrieve geofences.");
    }
    const std::string identifier = *building->identifier;
    OBNOptions cacheOptions = options;
    // The cache builds folder and file names from its options, so the identifier must be among
    // them before the stored answer is created. That keeps the geofences of building 12 apart from
    // those of building 34.
    cacheOptions[kOBNCacheBuildingID] = identifier;
    const OBNStoredAnswer stored(fileManager_, kOBNResourceGeofence, cacheOptions);
    if (stored.answers(cacheOptions)) {
        platform::Error error;
        std::any records = stored.restore(&error);
        if (!error.domain.empty()) {
            OBNConsole::write("Orbena >>> Error retrieving info from cache");
            completion({}, error);
        } else {
            completion(OBNInternalGeofence::geofencesFromInternalGeofences(
                           recordsOr<WKRList<OBNInternalGeofence>>(records), building),
                       std::nullopt);
        }
        return std::nullopt;
    }
    networkManager_->fetchGeofencesFromBuilding(
        identifier,
        [stored, building, completion](const WKRData& data, const WKRMapping& mapping) {
            stored.save(data, "Orbena >> An error ocurred trying to save geofences in cache.");
            const auto* internal = OBNMappingValue<WKRList<OBNInternalGeofence>>(mapping);
            completion(OBNInternalGeofence::geofencesFromInternalGeofences(
                           internal ? *internal : WKRList<OBNInternalGeofence>{}, building),
                       std::nullopt);
        },
        [completion](const platform::Error& error) {
            OBNConsole::write("Orbena >>> Error retrieving info from network");
            completion({}, error);
        });
    return std::nullopt;
}

// One run at a time: a call made while another is in progress returns without calling either of
// its handlers.
void OBNRetryFetchCommunicationWrapper::fetchBuildingsWithOptions(const OBNOptions& options, OBNResultHandler success,
                                                                  OBNFailureHandler failure,
                                                                  std::int64_t maxNumberRetry) {
    if (isRunning_) return;
    // Set before the first attempt, since an answer can arrive while attempt is still running and
    // would be dropped if the flag were not yet true.
    isRunning_ = true;
    attempt(options, std::move(success), std::move(failure), maxNumberRetry, 0);
}

// Makes one request and, on failure, calls itself with the next number, without a pause in
// between. The handlers are copied into the lambdas, not moved, because failure is used again
// below for a refusal.
void OBNRetryFetchCommunicationWrapper::attempt(const OBNOptions& options, OBNResultHandler success,
                                                OBNFailureHandler failure, std::int64_t maxNumberRetry,
                                                std::int64_t currentRetry) {
    auto self = shared_from_this();
    auto refused = repository_->fetchBuildingsWithOptions(
        options,
        [self, success](const WKRMapping& answer) {
            if (!self->isRunning_) return;
            // Cleared before the handler runs, so that the handler itself can start a new run. An
            // answer that finds the flag already cleared is dropped, which keeps a run from being
            // reported twice.
            self->isRunning_ = false;
            success(answer);
        },
        [self, options, success, failure, maxNumberRetry, currentRetry](const platform::Error& error) {
            if (!self->isRunning_) return;
            // The limit counts attempts, the first included. With a limit of 3 the attempts are
            // numbered 0, 1 and 2, and after number 2 the test 3 < 3 ends the run. A limit of 1, 0
            // or less still makes one attempt.
            if (currentRetry + 1 < maxNumberRetry) {
                self->attempt(options, success, failure, maxNumberRetry, currentRetry + 1);
                return;
            }
            OBNConsole::write("Orbena >>> Max number of retries reached. Network call has failed.");
            self->isRunning_ = false;
            failure(error);
        });
    // A refused request is not repeated, as the same arguments would be refused again. The flag
    // must be cleared here too, or later calls would be ignored.
    if (refused) {
        isRunning_ = false;
        failure(*refused);
    }
}

// Derives the version from how the access-point request ends, not from a version the server
// states. A 404 counts as version 0.0.1, giving 1, and an answer as 0.0.2, giving 2. Other errors
// say nothing about the version and are passed on. A stored mapping also counts as an answer.
void OBNApiVersionManager::apiVersionNumberWithCompletion(
    std::function<void(const std::optional<std::int64_t>&, const std::optional<platform::Error>&)> completion) {
    repository_->fetchBuildingModelAps(
        {}, [completion](const std::optional<WKRBuildingsAps>&, const std::optional<platform::Error>& error) {
            if (error && error->code != 404) {
                completion(std::nullopt, error);
                return;
            }
            completion(semanticVersionToNumber(error ? "0.0.1" : "0.0.2"), std::nullopt);
        });
}

// Packs three parts into one comparable number: "1.2.3" gives 1002003. The order of versions is
// kept as long as the second and third parts stay below 1000. Missing text, or a number of parts
// other than three, gives nullopt.
std::optional<std::int64_t> OBNApiVersionManager::semanticVersionToNumber(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty pieces are kept, so "1..3" still has three parts. The last piece is added before the
    // loop ends, so text without a dot gives one part and is refused below.
    while (true) {
        std::size_t dot = text->find('.', start);
        parts.push_back(text->substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 3) return std::nullopt;
    return platform::numbers::integerValue(parts[0]) * 1000000 + platform::numbers::integerValue(parts[1]) * 1000 +
           platform::numbers::integerValue(parts[2]);
}
