#pragma once
// The kit's public repository of cloud data. Every fetch first asks the disk cache whether a
// fresh stored answer exists and, unless the caller forces a request, answers from disk;
// otherwise it asks the network layer, stores the raw answer and hands the parsed records on.
// Network answers arrive on the main queue, asynchronous cache reads on the main queue too, and
// synchronous cache reads (building list, theme, mapping, geofences) before the call returns.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Communication/OBNNetworkManager.h"
#include "Repository/OBNFileManager.h"
#include "Repository/OBNRequestOptions.h"
#include "Utils/OBNInPhoneFileUtil.h"

class OBNBuilding;
class OBNEvent;
class OBNFloor;
class OBNGeofence;
class OBNGraph;
class OBNInternalBuildingInfo;
class OBNInternalGeofence;
class OBNPOI;
class OBNPOICategory;
class OBNPOIExterior;
class OBNPositioningBuildingInfo;

// The success answer: "results" holds the records.
using OBNResultHandler = std::function<void(const WKRMapping& answer)>;
template <class T>
using OBNRecordsCompletion =
    std::function<void(const WKRList<T>& records, const std::optional<platform::Error>& error)>;
using OBNInfoByBuilding = std::map<std::string, std::any>;
using OBNInternalInfoByBuilding = std::map<std::string, std::shared_ptr<OBNInternalBuildingInfo>>;

// Told how a model download goes (1 current or stored, 2 downloading or failed, 3 not
// processable, 4 an earlier model is still stored).
class OBNModelDownloadObserver {
public:
    virtual ~OBNModelDownloadObserver() = default;
    virtual void notifyChangeOfModelDowloadStatus(std::int64_t status) = 0;
};

inline constexpr const char* kOBNRepositoryErrorInvalidStoredInfo =
    "Unable to parse stored information. Try to force network request.";

class OBNCommunicationManager : public std::enable_shared_from_this<OBNCommunicationManager> {
public:
    static std::shared_ptr<OBNCommunicationManager> sharedManager();
    // A repository over its own network layer (tests, tools); the disk cache is the shared one.
    static std::shared_ptr<OBNCommunicationManager> make(std::shared_ptr<OBNNetworkManager> networkManager);

    std::optional<OBNDate> cacheDate() const;
    std::int64_t cacheMaxAge() const;
    void setCacheMaxAge(std::int64_t seconds);
    void clearCache();

    // Buildings, building information, floors, categories, icons, theme.
    std::optional<platform::Error> fetchBuildingsWithOptions(const OBNOptions& options, OBNResultHandler success,
                                                             OBNFailureHandler failure);
    std::optional<platform::Error> fetchBuildingInfo(const std::string& buildingIdentifier, const OBNOptions& options,
                                                     OBNResultHandler success, OBNFailureHandler failure);
    // Success: building identifier -> information; failure: what was obtained and every error.
    std::optional<platform::Error> fetchCompleteBuildingInfoForBuildings(
        const std::vector<std::string>& buildingIdentifiers, const OBNOptions& options,
        std::function<void(const OBNInfoByBuilding&)> success,
        std::function<void(const OBNInfoByBuilding&, const std::vector<platform::Error>&)> failure);
    std::optional<platform::Error> fetchFloorsForBuilding(const std::string& buildingIdentifier,
                                                          const OBNOptions& options, OBNResultHandler success,
                                                          OBNFailureHandler failure);
    bool fetchCategoriesWithOptions(const OBNOptions& options, OBNRecordsCompletion<OBNPOICategory> completion);
    bool fetchCategoriesWithCompletion(OBNRecordsCompletion<OBNPOICategory> completion);
    // Stored icons answer on the cache's queue, downloaded ones on the main queue.
    bool fetchSelected(bool selected, const std::shared_ptr<OBNPOICategory>& category, OBNDataCompletion completion);
    // YES when a request was sent, NO when the answer came from disk (or nothing happened).
    bool fetchOrganizationThemeWithOptions(const OBNOptions& options, OBNResultHandler success,
                                           OBNFailureHandler failure);
    static WKRList<OBNPOI> completePOIs(const WKRList<OBNPOI>& pois, const WKRList<OBNPOICategory>& categories);

    // POIs with their categories, filtered by custom fields when asked.
    std::optional<platform::Error> fetchPoisOfBuilding(const std::string& buildingIdentifier, const OBNOptions& options,
                                                       OBNResultHandler success, OBNFailureHandler failure);
    std::optional<platform::Error> fetchOutdoorPoisOfBuilding(const std::string& buildingIdentifier,
                                                              const OBNOptions& options, OBNResultHandler success,
                                                              OBNFailureHandler failure);

    // Positioning data: prefetch, access points, models, geofences.
    bool prefetchPositioningInfoForBuildings(const std::optional<std::vector<std::string>>& buildingIdentifiers,
                                             const OBNOptions& options,
                                             std::function<void(const std::optional<platform::Error>&)> completion);
    void fetchBuildingModelAps(
        const std::vector<std::string>& buildingIdentifiers,
        std::function<void(const std::optional<WKRBuildingsAps>&, const std::optional<platform::Error>&)> completion);
    std::optional<platform::Error> fetchBuildingModelsForInternalBuildingInfos(
        const OBNInternalInfoByBuilding& infos, std::function<void()> success,
        std::function<void(const std::vector<platform::Error>&)> failure);
    bool fetchBuildingModelForBuildingIdentifier(const std::string& buildingIdentifier,
                                                 const std::optional<std::string>& modelURL,
                                                 const std::optional<std::string>& generationDate,
                                                 const std::shared_ptr<OBNModelDownloadObserver>& observer,
                                                 std::function<void()> success, OBNFailureHandler failure);
    bool fetchBuildingModelWithPositioningInfo(const OBNPositioningBuildingInfo& info, OBNModelArchiveHandler success,
                                               OBNFailureHandler failure);
    bool retrieveModelForBuilding(const OBNIndoorBuilding& building, OBNModelArchiveHandler success,
                                  OBNFailureHandler failure);
    std::optional<platform::Error> fetchGeofencesWithOptions(const OBNOptions& options, OBNResultHandler success,
                                                             OBNFailureHandler failure);
    std::optional<platform::Error> fetchGeofencesFromBuilding(const std::shared_ptr<OBNBuilding>& building,
                                                              const OBNOptions& options,
                                                              OBNRecordsCompletion<OBNGeofence> completion);
    static WKRList<OBNGeofence> buildingDetectionGeofencesFromInternalGeofences(
        const WKRList<OBNInternalGeofence>& geofences,
        const std::map<std::string, std::shared_ptr<OBNBuilding>>& buildings);
    static std::optional<platform::Error> processPrefetchErrors(const std::vector<platform::Error>& errors);

    // The older building model, events, graph, other devices, login.
    bool fetchIndoorBuildingsWithOptions(const OBNOptions& options, OBNRecordsCompletion<OBNIndoorBuilding> completion);
    bool fetchInfoOfIndoorBuilding(
        const OBNIndoorBuilding& building, const OBNOptions& options,
        std::function<void(const std::optional<WKRMapping>&, const std::optional<platform::Error>&)> completion);
    bool fetchIndoorLevelsFromIndoorBuilding(const OBNIndoorBuilding& building, const OBNOptions& options,
                                             OBNRecordsCompletion<OBNIndoorLevel> completion);
    bool fetchGraphFromIndoorBuilding(const OBNIndoorBuilding& building, const OBNOptions& options,
                                      OBNRecordsCompletion<OBNGraph> completion);
    bool fetchEventsFromIndoorBuilding(const OBNIndoorBuilding& building, const OBNOptions& options,
                                       OBNRecordsCompletion<OBNEvent> completion);
    bool fetchEventsFromBuilding(const OBNBuilding& building, const OBNOptions& options,
                                 OBNRecordsCompletion<OBNEvent> completion);
    bool fetchPOIsFromIndoorBuilding(const OBNIndoorBuilding& building, const OBNOptions& options,
                                     OBNRecordsCompletion<OBNPOI> completion);
    bool fetchOutdoorPOIsFromIndoorBuilding(const OBNIndoorBuilding& building, const OBNOptions& options,
                                            OBNRecordsCompletion<OBNPOIExterior> completion);
    bool fetchMapFromFloor(const OBNFloor& floor, OBNImageCompletion completion);
    bool fetchIndoorLevelMapFromIndoorLevel(const OBNIndoorLevel& level, OBNImageCompletion completion);
    void fetchRealTimeUsersForBuilding(const std::string& buildingIdentifier, const OBNOptions& options,
                                       OBNResultHandler success, OBNFailureHandler failure);
    bool loginWithUser(const std::optional<std::string>& user, const std::optional<std::string>& password,
                       OBNErrorCompletion completion);
    bool logoutWithCompletion(std::function<void()> completion);
    // Not supported by this kit: they answer NO and call nothing.
    bool fetchRoutesFromIndoorBuilding(const OBNIndoorBuilding&) { return false; }
    bool pushCalibrationsForFloorIdentifier(std::int64_t, const std::vector<std::string>&) { return false; }
    bool createOccurrenceForEvent(const OBNEvent&) { return false; }
    bool updateOccurrenceForEvent(const OBNEvent&) { return false; }

    const std::shared_ptr<OBNNetworkManager>& networkManager() const { return networkManager_; }
    const std::shared_ptr<OBNFileManager>& fileManager() const { return fileManager_; }
    OBNInPhoneFileUtil& inPhoneFileUtil() { return inPhoneFileUtil_; }

    explicit OBNCommunicationManager(std::shared_ptr<OBNNetworkManager> networkManager);

private:
    void completeBuildingInfo(const std::shared_ptr<OBNInternalBuildingInfo>& info, const OBNOptions& options,
                              OBNResultHandler success, OBNFailureHandler failure);
    void preloadFloorplans(const WKRList<OBNFloor>& floors, const OBNOptions& options);
    void preloadPOIImages(const WKRList<OBNPOICategory>& categories, const OBNOptions& options);
    void preloadNextIcons(WKRList<OBNPOICategory> categories);
    std::optional<platform::Error> fetchGeneralPois(const std::string& buildingIdentifier, const OBNOptions& options,
                                                    bool indoor, OBNResultHandler success, OBNFailureHandler failure);
    void completePoiList(const WKRList<OBNPOI>& pois, bool fromNetwork, const OBNOptions& options,
                         OBNResultHandler success, OBNFailureHandler failure);
    // The common shape of the older level, graph and event fetches.
    template <class T>
    bool fetchOlder(const OBNIndoorBuilding& building, const OBNOptions& options, int resource,
                    OBNRecordsCompletion<T> completion,
                    std::function<bool(const OBNIndoorBuilding&, OBNTripleCompletion<WKRList<T>>)> network,
                    std::function<WKRList<T>(const std::any&)> stored);

    std::shared_ptr<OBNNetworkManager> networkManager_;
    std::shared_ptr<OBNFileManager> fileManager_;
    OBNInPhoneFileUtil inPhoneFileUtil_;
};

// Fetches the building list with up to a number of immediate retries; one fetch at a time.
class OBNRetryFetchCommunicationWrapper : public std::enable_shared_from_this<OBNRetryFetchCommunicationWrapper> {
public:
    explicit OBNRetryFetchCommunicationWrapper(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager())
        : repository_(std::move(repository)) {}

    // Ignored while a fetch runs.
    void fetchBuildingsWithOptions(const OBNOptions& options, OBNResultHandler success, OBNFailureHandler failure,
                                   std::int64_t maxNumberRetry);
    // Answers still on their way are dropped.
    void stop() { isRunning_ = false; }
    bool isRunning() const { return isRunning_; }

private:
    void attempt(const OBNOptions& options, OBNResultHandler success, OBNFailureHandler failure,
                 std::int64_t maxNumberRetry, std::int64_t currentRetry);

    std::shared_ptr<OBNCommunicationManager> repository_;
    bool isRunning_ = false;
};

// The cloud API's version, told by how the access-point mapping answers.
class OBNApiVersionManager {
public:
    explicit OBNApiVersionManager(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager())
        : repository_(std::move(repository)) {}
    void apiVersionNumberWithCompletion(
        std::function<void(const std::optional<std::int64_t>&, const std::optional<platform::Error>&)> completion);
    static std::optional<std::int64_t> semanticVersionToNumber(const std::optional<std::string>& text);

private:
    std::shared_ptr<OBNCommunicationManager> repository_;
};
