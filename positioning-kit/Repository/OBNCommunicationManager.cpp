// Buildings, building information, floors, categories with their icons and the organization theme,
// each under the common cache policy.
#include "Repository/OBNCommunicationManager.h"

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalBuilding.h"
#include "Communication/OBNCommunicationErrors.h"
#include "DebugTool/OBNConsole.h"
#include "Model/OBNFloor.h"
#include "Model/OBNOrganizationTheme.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOICategory.h"
#include "Repository/OBNRepositoryErrors.h"
#include "Repository/OBNStoredAnswer.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/Numbers.h"

namespace {

// Cache key options for one building. Building info and floors pass these to their stored answer,
// which keeps the entries of different buildings apart; the building list and the categories are
// stored without them.
OBNOptions buildingCacheOptions(const std::string& buildingIdentifier) {
    return {{kOBNCacheBuildingID, buildingIdentifier}};
}

// Unwraps the public building from each internal record. Null records and records without a
// building are dropped, so the result can be shorter than the input: three records of which one is
// null give two buildings.
WKRList<OBNBuilding> buildingsOf(const WKRList<OBNInternalBuilding>& internalBuildings) {
    WKRList<OBNBuilding> buildings;
    for (const auto& internal : internalBuildings) {
        if (internal && internal->building) buildings.push_back(internal->building);
    }
    return buildings;
}

// Reads a typed value out of a type-erased record. The pointer form of any_cast yields null on an
// empty or differently typed value instead of throwing, so callers get an empty list or a null
// shared pointer and must check for null where that matters.
template <class T>
T recordsOr(const std::any& records) {
    const T* value = std::any_cast<T>(&records);
    return value ? *value : T{};
}

}  // namespace

// Built on first use and kept until the program exits; initialization of a function-local static
// is thread-safe. Code that needs another network manager calls make instead.
std::shared_ptr<OBNCommunicationManager> OBNCommunicationManager::sharedManager() {
    static const std::shared_ptr<OBNCommunicationManager> shared = make(OBNNetworkManager::sharedManager());
    return shared;
}

// Instances must be owned by a shared_ptr, as they are here, because the fetch methods call
// shared_from_this and the icon preloading calls weak_from_this. On an instance created on the
// stack, shared_from_this would throw.
std::shared_ptr<OBNCommunicationManager> OBNCommunicationManager::make(
    std::shared_ptr<OBNNetworkManager> networkManager) {
    return std::make_shared<OBNCommunicationManager>(std::move(networkManager));
}

// The network manager is passed in, but the file manager comes from its shared accessor. Changing
// the maximum age or clearing the cache through one repository therefore goes to that shared
// object, not to a private cache.
OBNCommunicationManager::OBNCommunicationManager(std::shared_ptr<OBNNetworkManager> networkManager)
    : networkManager_(std::move(networkManager)), fileManager_(OBNFileManager::sharedManager()) {}

std::optional<OBNDate> OBNCommunicationManager::cacheDate() const { return fileManager_->cacheDate(); }

std::int64_t OBNCommunicationManager::cacheMaxAge() const { return fileManager_->cacheMaxAge(); }

void OBNCommunicationManager::setCacheMaxAge(std::int64_t seconds) { fileManager_->setCacheMaxAge(seconds); }

void OBNCommunicationManager::clearCache() { fileManager_->clearCache(); }

// A returned error means the request was refused and no handler will run; nullopt means the
// outcome arrives through a handler. With a usable stored answer the handler runs before this
// method returns, so callers must be ready for a synchronous call.
std::optional<platform::Error> OBNCommunicationManager::fetchBuildingsWithOptions(const OBNOptions& options,
                                                                                  OBNResultHandler success,
                                                                                  OBNFailureHandler failure) {
    if (auto refused = OBNRepositoryErrors::checkHandlers(success, failure)) return refused;
    const OBNStoredAnswer stored(fileManager_, kOBNResourceBuildings);
    if (stored.answers(options)) {
        platform::Error error;
        std::any records = stored.restore(&error);
        // The error is an out-parameter with no separate flag, so an empty domain is what marks a
        // successful restore.
        if (!error.domain.empty()) {
            failure(error);
        } else {
            success({{"results", buildingsOf(recordsOr<WKRList<OBNInternalBuilding>>(records))}});
        }
        return std::nullopt;
    }
    return networkManager_->fetchBuildingsSuccess(
        [stored, success](const WKRData& data, const WKRMapping& mapping) {
            // The raw data is stored, not the converted list, which is why the cached path above
            // also restores internal buildings and passes them through buildingsOf.
            stored.save(data);
            const auto* internal = OBNMappingValue<WKRList<OBNInternalBuilding>>(mapping, "internalBuildings");
            // The network mapping carries the list under "internalBuildings", while callers read
            // "results"; converting here gives both paths the same answer shape. A mapping without
            // the list becomes an empty result, not a failure.
            WKRMapping answer{{"results", buildingsOf(internal ? *internal : WKRList<OBNInternalBuilding>{})}};
            // The pointer into the mapping is good only during this callback, so the answer is
            // built first and copied into the closure that runs on the main queue.
            platform::onMain([success, answer] { success(answer); });
        },
        failure);
}

// Gets the building record from storage or the network, then hands it to completeBuildingInfo,
// which joins in the categories before success is called. One request can thus involve two
// fetches, and a failure in either one reaches the same failure handler.
std::optional<platform::Error> OBNCommunicationManager::fetchBuildingInfo(const std::string& buildingIdentifier,
                                                                          const OBNOptions& options,
                                                                          OBNResultHandler success,
                                                                          OBNFailureHandler failure) {
    if (auto refused = OBNRepositoryErrors::checkBuildingRequest(buildingIdentifier, success, failure)) return refused;
    const OBNOptions cacheOptions = buildingCacheOptions(buildingIdentifier);
    auto self = shared_from_this();
    const OBNStoredAnswer stored(fileManager_, kOBNResourceBuildingInfo, cacheOptions);
    // The returned bool says whether the stored answer took over the request. When it did, the
    // network must not be asked as well, or the handlers would run twice.
    if (stored.read(options, [self, options, success, failure](const std::any& records,
                                                               const std::optional<platform::Error>& error) {
            auto info = recordsOr<std::shared_ptr<OBNInternalBuildingInfo>>(records);
            // Records of an unexpected type come out of recordsOr as a null pointer, so the null
            // test catches them along with reported read errors. The caller gets one repository
            // error for both, and the underlying cause goes to the log.
            if (error || !info) {
                OBNRepositoryErrors::logFailedRead(error);
                failure(OBNRepositoryErrors::repositoryError(kOBNRepositoryErrorInvalidStoredInfo));
                return;
            }
            self->completeBuildingInfo(info, options, success, failure);
        })) {
        return std::nullopt;
    }
    return networkManager_->fetchBuildingInfo(
        buildingIdentifier,
        [self, stored, options, success, failure](const WKRData& data, const WKRMapping& mapping) {
            stored.save(data, "Orbena >> Failure saving buildingInfo to cache: 0");
            const auto* info = OBNMappingValue<std::shared_ptr<OBNInternalBuildingInfo>>(mapping);
            // Two levels are checked: the mapping may lack the record, or hold a null pointer.
            // completeBuildingInfo dereferences the record without a test, so neither may pass.
            if (!info || !*info) {
                failure(OBNRepositoryErrors::repositoryError(kOBNRepositoryErrorInvalidStoredInfo));
                return;
            }
            self->completeBuildingInfo(*info, options, success, failure);
        },
        failure);
}

// Attaches a category to the points of interest and then answers the caller. The same options are
// passed on to the category fetch, so a forced request or a preload setting given for the building
// also applies to the categories.
void OBNCommunicationManager::completeBuildingInfo(const std::shared_ptr<OBNInternalBuildingInfo>& info,
                                                   const OBNOptions& options, OBNResultHandler success,
                                                   OBNFailureHandler failure) {
    // Without the option, callers get the public form converted from the internal record; only an
    // explicit true hands out the internal record itself. The type stored under "results"
    // therefore depends on this flag.
    const bool complete = OBNOptionBool(options, OBNCompleteInformationKey).value_or(false);
    fetchCategoriesWithOptions(
        options, [info, complete, success, failure](const WKRList<OBNPOICategory>& categories,
                                                    const std::optional<platform::Error>& error) {
            // Points of interest without their categories are not delivered: a category failure
            // fails the whole building request, even though the building record was obtained.
            if (error) {
                failure(*error);
                return;
            }
            info->indoorPois = completePOIs(info->indoorPois, categories);
            info->outdoorPois = completePOIs(info->outdoorPois, categories);
            if (complete) {
                success({{"results", info}});
            } else {
                success({{"results", OBNInternalBuildingInfo::buildingInfoFromInternalBuildingInfo(*info)}});
            }
        });
    // Runs outside the category callback, so floorplans are requested whether or not the
    // categories arrive, and success does not wait for them.
    preloadFloorplans(info->floors, options);
}

// Runs one fetchBuildingInfo per identifier and answers once, when they have all finished. If one
// of three buildings fails, failure receives the two good results together with one error, so
// partial results are not lost.
std::optional<platform::Error> OBNCommunicationManager::fetchCompleteBuildingInfoForBuildings(
    const std::vector<std::string>& buildingIdentifiers, const OBNOptions& options,
    std::function<void(const OBNInfoByBuilding&)> success,
    std::function<void(const OBNInfoByBuilding&, const std::vector<platform::Error>&)> failure) {
    if (!success) return OBNCommunicationErrorFactory::createValidationError(kOBNSuccessHandlerMissing);
    if (!failure) return OBNCommunicationErrorFactory::createValidationError(kOBNFailureHandlerMissing);
    struct Bulk {
        OBNInfoByBuilding results;
        std::vector<platform::Error> errors;
    };
    // Shared by the callbacks of every building and by the final notification, which may run long
    // after this method has returned.
    auto bulk = std::make_shared<Bulk>();
    platform::DispatchGroup group;
    for (const auto& identifier : buildingIdentifiers) {
        // Entering before the fetch matters: a stored answer can call back at once, and leaving
        // before entering would unbalance the group. Each identifier must leave exactly once,
        // through success, through failure or through the refusal below.
        group.enter();
        auto failed = [bulk, group, identifier](const platform::Error& error) {
            OBNConsole::write("Orbena >>> Error downloading info for building " + identifier +
                              " caused by: " + error.localizedDescription());
            bulk->errors.push_back(error);
            group.leave();
        };
        // Results are keyed by the identifier asked for, so the public form (which has none) is kept too.
        auto refused = fetchBuildingInfo(
            identifier, options,
            [bulk, group, identifier](const WKRMapping& answer) {
                if (auto found = answer.find("results"); found != answer.end())
                    bulk->results[identifier] = found->second;
                group.leave();
            },
            failed);
        // A refused request calls no handler, so the refusal is passed to the same function by
        // hand. Without this the group would wait forever for that building.
        if (refused) failed(*refused);
    }
    // An identifier listed twice is fetched twice but fills one entry, as the later result
    // replaces the earlier one.
    group.notify(platform::DispatchQueue::main(), [bulk, success, failure] {
        OBNConsole::write("Orbena >>> Finished bulk download of all building info");
        if (!bulk->errors.empty()) {
            failure(bulk->results, bulk->errors);
        } else {
            success(bulk->results);
        }
    });
    // Only missing handlers are reported through the return value. A bad identifier in the list
    // shows up among the errors given to failure.
    return std::nullopt;
}

// Follows the same path as the building information, but needs no second fetch: the floors are
// delivered as they were read, and their floorplans are requested just before the success handler
// runs.
std::optional<platform::Error> OBNCommunicationManager::fetchFloorsForBuilding(const std::string& buildingIdentifier,
                                                                               const OBNOptions& options,
                                                                               OBNResultHandler success,
                                                                               OBNFailureHandler failure) {
    if (auto refused = OBNRepositoryErrors::checkBuildingRequest(buildingIdentifier, success, failure)) return refused;
    const OBNOptions cacheOptions = buildingCacheOptions(buildingIdentifier);
    auto self = shared_from_this();
    const OBNStoredAnswer stored(fileManager_, kOBNResourceFloor, cacheOptions);
    if (stored.answers(options)) OBNConsole::write("Floors got from cache");
    if (stored.read(options, [self, options, success, failure](const std::any& records,
                                                               const std::optional<platform::Error>& error) {
            if (error) {
                OBNRepositoryErrors::logFailedRead(error);
                failure(OBNRepositoryErrors::repositoryError(kOBNRepositoryErrorInvalidStoredInfo));
                return;
            }
            // Records that are not a floor list become an empty list here and are reported as
            // success, unlike building information, where a missing record is a failure.
            auto floors = recordsOr<WKRList<OBNFloor>>(records);
            self->preloadFloorplans(floors, options);
            success({{"results", floors}});
        })) {
        return std::nullopt;
    }
    return networkManager_->fetchFloorsForBuilding(
        buildingIdentifier, {},
        [self, stored, options, success](const WKRData& data, const WKRMapping& mapping) {
            stored.save(data, "Orbena >> Error saving floors to cache: 0");
            const auto* floors = OBNMappingValue<WKRList<OBNFloor>>(mapping);
            // The mapping is passed on to the caller unchanged; the list is looked up only for the
            // preload, and a missing one means there is nothing to preload.
            self->preloadFloorplans(floors ? *floors : WKRList<OBNFloor>{}, options);
            success(mapping);
            OBNConsole::write("Floors got from network");
        },
        failure);
}

bool OBNCommunicationManager::fetchCategoriesWithCompletion(OBNRecordsCompletion<OBNPOICategory> completion) {
    return fetchCategoriesWithOptions({}, std::move(completion));
}

// Returns false when there is no completion to call. A stored list returns true, and otherwise the
// result is whatever the network manager reports for the request.
bool OBNCommunicationManager::fetchCategoriesWithOptions(const OBNOptions& options,
                                                         OBNRecordsCompletion<OBNPOICategory> completion) {
    if (!completion) return false;
    auto self = shared_from_this();
    const OBNStoredAnswer stored(fileManager_, kOBNResourceCategory);
    if (stored.read(options,
                    [self, options, completion](const std::any& records, const std::optional<platform::Error>& error) {
                        if (error) {
                            // An unreadable stored list is asked for again over the network.
                            OBNRepositoryErrors::logFailedRead(error);
                            // The options are copied because the caller's are const. The force key
                            // makes the second pass go past the stored list that has just failed,
                            // and the other options, such as the preload setting, stay in force.
                            OBNOptions forced = options;
                            forced[OBNForceRequestKey] = true;
                            self->fetchCategoriesWithOptions(forced, completion);
                            return;
                        }
                        auto categories = recordsOr<WKRList<OBNPOICategory>>(records);
                        self->preloadPOIImages(categories, options);
                        completion(categories, std::nullopt);
                    })) {
        return true;
    }
    return networkManager_->fetchCategoriesWithCompletion(
        [self, stored, options, completion](const std::optional<WKRData>& data,
                                            const WKRList<OBNPOICategory>& categories,
                                            const std::optional<platform::Error>& error) {
            // Only a good answer is stored and preloaded, so a failed request does not replace the
            // stored list. The completion runs in both cases.
            if (!error) {
                stored.save(data, "Orbena >> Failure saving POI categories to cache: 0");
                self->preloadPOIImages(categories, options);
            }
            completion(categories, error);
        });
}

// Returns false, without calling the completion, when the completion, the category or the icon
// address is missing. preloadNextIcons relies on this to know that it has to continue the chain
// itself.
bool OBNCommunicationManager::fetchSelected(bool selected, const std::shared_ptr<OBNPOICategory>& category,
                                            OBNDataCompletion completion) {
    if (!completion || !category) return false;
    const std::shared_ptr<OBNURL>& icon = selected ? category->selectedIconURL : category->iconURL;
    if (!icon || icon->direction.empty()) return false;
    // The stored name is a hash of the address, so the normal and selected icons of a category are
    // separate entries when their addresses differ, and categories sharing an address share one
    // entry.
    const OBNOptions cacheOptions{{kOBNCacheIconName, OBNNetworkManager::hashFromMapURL(icon->direction)},
                                  {kOBNCacheUncheckTimestamp, true}};
    // Icons are images: a fresh stored one is handed over as its bytes, not parsed.
    const OBNStoredAnswer stored(fileManager_, kOBNResourceCategoryIcon, cacheOptions);
    if (stored.answers({})) {
        return fileManager_->fetchContentsOfResource(
            kOBNResourceCategoryIcon, cacheOptions, nullptr,
            [completion](const WKRData& bytes) { completion(bytes, std::nullopt); });
    }
    return networkManager_->fetchSelected(
        selected, category,
        [stored, completion](const std::optional<WKRData>& bytes, const std::optional<platform::Error>& error) {
            if (!error) stored.save(bytes);
            completion(bytes, error);
        });
}

// True means a network request was started. False covers both missing handlers and a request
// already answered from storage, so a caller cannot take false to mean that no handler has run.
bool OBNCommunicationManager::fetchOrganizationThemeWithOptions(const OBNOptions& options, OBNResultHandler success,
                                                                OBNFailureHandler failure) {
    if (!success || !failure) return false;
    const OBNStoredAnswer stored(fileManager_, kOBNResourceOrganizationTheme);
    if (stored.answers(options)) {
        platform::Error error;
        std::any records = stored.restore(&error);
        if (!error.domain.empty()) {
            failure(error);
        } else {
            success({{"results", recordsOr<std::shared_ptr<OBNOrganizationTheme>>(records)}});
        }
        return false;
    }
    networkManager_->fetchOrganizationThemeWithOptions(
        {},
        [stored, success](const WKRData& data, const WKRMapping& mapping) {
            stored.save(data);
            platform::onMain([success, mapping] { success(mapping); });
        },
        failure);
    return true;
}

// Preloading is on unless the options explicitly turn it off: a missing key counts as true.
void OBNCommunicationManager::preloadFloorplans(const WKRList<OBNFloor>& floors, const OBNOptions& options) {
    if (!OBNOptionBool(options, OBNPreloadImagesKey).value_or(true)) return;
    OBNConsole::write("Orbena >>> Preloading floorplans to cache.");
    networkManager_->preloadImagesFromFloors(floors);
}

void OBNCommunicationManager::preloadPOIImages(const WKRList<OBNPOICategory>& categories, const OBNOptions& options) {
    if (!OBNOptionBool(options, OBNPreloadImagesKey).value_or(true)) return;
    preloadNextIcons(categories);
}

// Works through the list by passing a shorter copy to itself. For categories A, B, C the order is
// C normal, C selected, B normal, B selected, A normal, A selected, and then the empty list ends
// the chain.
void OBNCommunicationManager::preloadNextIcons(WKRList<OBNPOICategory> categories) {
    // One icon at a time from the last category; a category without an icon address is skipped.
    if (categories.empty()) return;
    auto category = categories.back();
    categories.pop_back();
    // The chain holds the repository weakly: icons still waiting in the network queue must not keep
    // it, its network manager and that queue alive once everyone else has let go.
    std::weak_ptr<OBNCommunicationManager> weak = weak_from_this();
    // Captures the list after pop_back. Built any earlier, it would still contain the current
    // category and the chain would repeat it without end.
    auto next = [weak, categories] {
        if (auto self = weak.lock()) self->preloadNextIcons(categories);
    };
    auto logFailure = [category](const char* selected) {
        const std::string name = category && category->name ? category->name->value().value_or("(null)") : "(null)";
        OBNConsole::write("Orbena >>> Error preloading icon for category: " + name + " selected: " + selected);
    };
    auto selectedIcon = [weak, category, next, logFailure] {
        auto self = weak.lock();
        if (!self) return;
        bool started = self->fetchSelected(
            true, category, [next, logFailure](const auto&, const std::optional<platform::Error>& error) {
                // An icon that fails is logged and the chain goes on, so one bad address does not
                // hold back the remaining categories.
                if (error) logFailure("YES");
                next();
            });
        // When nothing was started the callback will not run, so the next step is taken here.
        // Exactly one of the two must continue: both would fork the chain, neither would stop it.
        if (!started) next();
    };
    bool started = fetchSelected(false, category,
                                 [selectedIcon, logFailure](const auto&, const std::optional<platform::Error>& error) {
                                     if (error) logFailure("NO");
                                     selectedIcon();
                                 });
    if (!started) selectedIcon();
}

// Sets the category on the existing objects and returns a list of the same pointers, so whoever
// else holds these points of interest sees the change too.
WKRList<OBNPOI> OBNCommunicationManager::completePOIs(const WKRList<OBNPOI>& pois,
                                                      const WKRList<OBNPOICategory>& categories) {
    std::map<std::string, std::shared_ptr<OBNPOICategory>> byIdentifier;
    for (const auto& category : categories) {
        // With duplicate identifiers the last category wins. One without an identifier is filed
        // under "(null)", the same key used below for a point of interest without one, so those
        // two match each other.
        if (category) byIdentifier[category->identifier.value_or("(null)")] = category;
    }
    // One placeholder is created per call and shared by the unmatched points of interest, so each
    // non-null one leaves with a category. Changing it through one of them would change it for the
    // others.
    auto placeholder = std::make_shared<OBNPOICategory>();
    placeholder->identifier = "0";
    placeholder->code = "orbena-no-category";
    placeholder->setNameEn("No Category");
    placeholder->setNameEs("No hay categoría");
    for (const auto& poi : pois) {
        if (!poi) continue;
        auto found = byIdentifier.find(poi->categoryIdentifier.value_or("(null)"));
        poi->category = found == byIdentifier.end() ? placeholder : found->second;
    }
    return pois;
}
