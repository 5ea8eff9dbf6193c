#pragma once
// Names every call the kit makes to its cloud. Each operation turns its arguments into a task
// with an operation code, a path and options, adds it to the REST task queue and, when the
// answer comes back, reshapes the parsed result for its caller. As the queue's delegate it
// decides success or failure, parses successful answers and calls every handler on the main
// queue. Also: floor-plan images and the adapters to the older building model.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/OBNIndoorBuilding.h"
#include "NetworkRest/WKRCommunicationManager.h"
#include "NetworkRest/WKRParser.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Value.h"

class OBNFloor;
class OBNInternalBuildingInfo;
class OBNLocation;
class OBNPOICategory;
class OBNPositioningBuildingInfo;

namespace platform {
class DownloadedFile;
class URLSession;
}  // namespace platform

using OBNSuccessHandler = std::function<void(const WKRData& data, const WKRMapping& results)>;
using OBNFailureHandler = std::function<void(const platform::Error& error)>;
// (bytes, result, nothing) on success, (nothing, empty result, error) on failure.
template <class Result>
using OBNTripleCompletion = std::function<void(const std::optional<WKRData>& data, const Result& result,
                                               const std::optional<platform::Error>& error)>;
using OBNDataCompletion =
    std::function<void(const std::optional<WKRData>& data, const std::optional<platform::Error>& error)>;
// A downloaded model archive: a file, removed once the last holder lets it go.
using OBNModelArchive = std::shared_ptr<const platform::DownloadedFile>;
using OBNModelArchiveHandler = std::function<void(const OBNModelArchive& archive)>;
using OBNImageCompletion = std::function<void(const std::optional<WKRData>& image)>;
using OBNErrorCompletion = std::function<void(const std::optional<platform::Error>& error)>;

// The value under `key` of a result mapping when it holds a T.
template <class T>
const T* OBNMappingValue(const WKRMapping& mapping, const std::string& key = "results") {
    auto found = mapping.find(key);
    return found == mapping.end() ? nullptr : std::any_cast<T>(&found->second);
}

class OBNNetworkManager : public WKRCommunicationManagerDelegate,
                          public std::enable_shared_from_this<OBNNetworkManager> {
public:
    static std::shared_ptr<OBNNetworkManager> sharedManager();
    // A manager over its own queue (tests, tools); images download through `imageSession`.
    static std::shared_ptr<OBNNetworkManager> make(std::shared_ptr<WKRCommunicationManager> queue,
                                                   std::shared_ptr<platform::URLSession> imageSession);

    // Cloud operations. Those answering an error answer nothing when the task was queued.
    std::optional<platform::Error> fetchBuildingsSuccess(OBNSuccessHandler success, OBNFailureHandler failure);
    std::optional<platform::Error> fetchFloorsForBuilding(const std::string& buildingIdentifier,
                                                          const platform::Value::Dictionary& options,
                                                          OBNSuccessHandler success, OBNFailureHandler failure);
    std::optional<platform::Error> fetchPoisOfBuilding(const std::string& buildingIdentifier, OBNSuccessHandler success,
                                                       OBNFailureHandler failure);
    bool fetchPOIsFromIndoorBuilding(const OBNIndoorBuilding& building,
                                     OBNTripleCompletion<WKRList<OBNPOI>> completion);
    std::optional<platform::Error> fetchOutdoorPoisForBuilding(const std::string& buildingIdentifier,
                                                               OBNSuccessHandler success, OBNFailureHandler failure);
    bool fetchGraphFromIndoorBuilding(const OBNIndoorBuilding& building,
                                      OBNTripleCompletion<WKRList<OBNGraph>> completion);
    bool fetchEventsFromIndoorBuilding(const OBNIndoorBuilding& building,
                                       OBNTripleCompletion<WKRList<OBNEvent>> completion);
    std::optional<platform::Error> fetchBuildingInfo(const std::string& buildingIdentifier, OBNSuccessHandler success,
                                                     OBNFailureHandler failure);
    bool fetchCategoriesWithCompletion(OBNTripleCompletion<WKRList<OBNPOICategory>> completion);
    bool fetchSelected(bool selected, const std::shared_ptr<OBNPOICategory>& category, OBNDataCompletion completion);
    std::optional<platform::Error> fetchRealTimeUsersForBuilding(const std::string& buildingIdentifier,
                                                                 OBNSuccessHandler success, OBNFailureHandler failure);
    // Model archives arrive as files, never whole in memory.
    bool retrieveModelWithURL(const std::optional<std::string>& link, OBNModelArchiveHandler success,
                              OBNFailureHandler failure);
    bool retrieveModelForBuilding(const OBNIndoorBuilding& building, OBNModelArchiveHandler success,
                                  OBNFailureHandler failure);
    bool retrieveModelWithModelInfo(const OBNPositioningBuildingInfo& modelInfo, OBNModelArchiveHandler success,
                                    OBNFailureHandler failure);
    std::optional<platform::Error> fetchGeofencesWithOptions(const platform::Value::Dictionary& options,
                                                             OBNSuccessHandler success, OBNFailureHandler failure);
    bool fetchGeofencesFromBuilding(const std::string& buildingIdentifier, OBNSuccessHandler success,
                                    OBNFailureHandler failure);
    // The buildings are not used: the call always asks for the whole account's mapping.
    void retrieveModelApsForBuildings(const std::vector<std::string>& buildings, OBNSuccessHandler success,
                                      OBNFailureHandler failure);
    void retrieveModelApsWithURL(const std::string& path, const std::vector<std::string>& buildings,
                                 OBNSuccessHandler success, OBNFailureHandler failure);
    bool fetchOrganizationThemeWithOptions(const platform::Value::Dictionary& options, OBNSuccessHandler success,
                                           OBNFailureHandler failure);
    void updloadSimFiles(const WKRData& zip, const std::string& buildingIdentifier, OBNSuccessHandler success,
                         OBNFailureHandler failure);
    bool loginWithUser(const std::optional<std::string>& user, const std::optional<std::string>& password,
                       OBNErrorCompletion completion);
    void uploadRealtimeLocations(const std::vector<std::shared_ptr<OBNLocation>>& locations,
                                 const std::optional<std::string>& sessionId, OBNSuccessHandler success,
                                 OBNFailureHandler failure);
    void uploadMetadataWithJson(const nlohmann::json& metadata, OBNSuccessHandler success, OBNFailureHandler failure);
    bool fetchRoutesFromIndoorBuilding(const OBNIndoorBuilding& building) { return false; }

    // Floor-plan images, downloaded once into the library folder.
    bool fetchMapFromFloor(const OBNFloor& floor, OBNImageCompletion completion);
    bool fetchIndoorLevelMapFromIndoorLevel(const OBNIndoorLevel& level, OBNImageCompletion completion);
    bool preloadImagesFromFloors(const WKRList<OBNFloor>& floors);
    void fetchFloorPlanImageForLevels(const std::optional<WKRList<OBNIndoorLevel>>& levels,
                                      const WKRList<OBNIndoorLevel>& completeLevels, OBNErrorCompletion completion);
    void fetchImagesForLevels(const WKRList<OBNIndoorLevel>& levels, const WKRData& data,
                              const WKRList<OBNIndoorLevel>& completeLevels,
                              OBNTripleCompletion<WKRList<OBNIndoorLevel>> completion);
    static std::string hashFromMapURL(const std::string& mapURL);
    static std::string keyForIndoorLevel(const OBNIndoorLevel& level);
    static std::filesystem::path applicationLibraryDirectory();
    static bool checkForDirectoryAndCreateIfItDoesNotExist(const std::filesystem::path& path);
    // The file of a floor's plan, or nothing when the building id or the file name is not safe.
    static std::optional<std::filesystem::path> floorPlanPath(const std::string& buildingIdentifier,
                                                              const std::string& mapURL);

    // Older building model adapters.
    bool fetchIndoorBuildingsWithCompletion(OBNTripleCompletion<WKRList<OBNIndoorBuilding>> completion);
    bool fetchInfoOfIndoorBuilding(const OBNIndoorBuilding& building, OBNTripleCompletion<WKRMapping> completion);
    // The older form of a building's information: "indoorBuilding", "levels", "floors", "pois",
    // "outdoorPois", "events" and, when there is one, "graph".
    static WKRMapping indoorInformationFromInternalBuildingInfo(const OBNInternalBuildingInfo& info);
    bool fetchIndoorLevelsFromIndoorBuilding(const OBNIndoorBuilding& building,
                                             OBNTripleCompletion<WKRList<OBNIndoorLevel>> completion);
    // Older POI lists: elements with `level_identifier` (a number) and `typeName` (a text).
    template <class POI>
    static std::vector<std::shared_ptr<POI>> filterPOIs(const std::vector<std::shared_ptr<POI>>& pois,
                                                        const OBNIndoorLevel& level);
    template <class POI>
    static std::vector<std::shared_ptr<POI>> filterPOIs(const std::vector<std::shared_ptr<POI>>& pois,
                                                        const std::optional<std::string>& category,
                                                        const std::shared_ptr<OBNIndoorLevel>& level);

    // Delegate of the REST queue.
    void communicationManagerDidProcessTask(WKRCommunicationManager& manager, const std::shared_ptr<WKRTask>& task,
                                            const std::shared_ptr<WKRTaskResponse>& response) override;
    WKRMapping mappingFromResponse(const WKRTaskResponse& response) const;
    static WKRMapping parseForDataType(std::int64_t operation, const WKRParser& parser);

    // Checks the handlers and that the identifier reads as a number.
    static std::optional<platform::Error> validateParametersBuildingIdentifier(const std::string& buildingIdentifier,
                                                                               const OBNSuccessHandler& success,
                                                                               const OBNFailureHandler& failure);

    const std::shared_ptr<WKRCommunicationManager>& restCommunicationManager() const { return queue_; }

    OBNNetworkManager(std::shared_ptr<WKRCommunicationManager> queue,
                      std::shared_ptr<platform::URLSession> imageSession);

private:
    void addTask(const std::string& path, platform::Value::Dictionary options, OBNSuccessHandler success,
                 OBNFailureHandler failure);
    // With `joinInFlight`, a request for an image being downloaded waits for that download
    // (the chains); without, it is refused.
    bool fetchImage(const std::string& key, const std::string& buildingIdentifier, const std::string& mapURL,
                    OBNImageCompletion completion, bool joinInFlight);
    void downloadImage(const std::string& key, const std::string& buildingIdentifier, const std::string& mapURL);
    void finishImage(const std::string& key, const std::optional<WKRData>& image);
    void preloadNextImage(WKRList<OBNFloor> floors);
    void fetchNextLevelImage(WKRList<OBNIndoorLevel> levels, OBNErrorCompletion completion);

    struct ImageRequest {
        double startedAt = 0;  // seconds since 1970
        std::vector<OBNImageCompletion> completions;
    };

    const std::shared_ptr<WKRCommunicationManager> queue_;
    const std::shared_ptr<platform::URLSession> imageSession_;
    platform::DispatchQueue fetchImageQueue_;
    std::mutex imageMutex_;
    std::map<std::string, ImageRequest> imageRequestsDateDict_;  // downloads in flight, by key
};

template <class POI>
std::vector<std::shared_ptr<POI>> OBNNetworkManager::filterPOIs(const std::vector<std::shared_ptr<POI>>& pois,
                                                                const OBNIndoorLevel& level) {
    std::vector<std::shared_ptr<POI>> kept;
    for (const auto& poi : pois) {
        if (poi && poi->level_identifier.isEqualToNumber(level.identifier)) kept.push_back(poi);
    }
    return kept;
}

template <class POI>
std::vector<std::shared_ptr<POI>> OBNNetworkManager::filterPOIs(const std::vector<std::shared_ptr<POI>>& pois,
                                                                const std::optional<std::string>& category,
                                                                const std::shared_ptr<OBNIndoorLevel>& level) {
    std::vector<std::shared_ptr<POI>> kept;
    for (const auto& poi : pois) {
        if (!poi) continue;
        if (category && poi->typeName != category) continue;
        if (level && !poi->level_identifier.isEqualToNumber(level->identifier)) continue;
        kept.push_back(poi);
    }
    return kept;
}
