// Floor-plan images, downloaded one at a time into the library folder and answered from there
// afterwards, and the adapters to the older building model.
#include <filesystem>

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalBuilding.h"
#include "Communication/OBNCommunicationErrors.h"
#include "Communication/OBNNetworkManager.h"
#include "DebugTool/OBNConsole.h"
#include "Model/OBNFloor.h"
#include "Model/OBNIndoorBuilding.h"
#include "NetworkRest/WKRPath.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Files.h"
#include "platform/network/URLSession.h"

namespace {

// Answers floor-plan requests from the library folder when a non-empty file is there, and
// otherwise downloads the image, stores it and tells the waiting callers. fetchImage registers a
// request in imageRequestsDateDict_ under imageMutex_, downloadImage runs from fetchImageQueue_,
// and finishImage removes the entry and calls the completions through onMain. A registered key
// must reach finishImage, or later requests for it would be refused or left waiting. The preload
// and level methods walk their lists by starting the next image from the completion of the one
// before. The adapters at the end reshape building and floor answers into the older model.
std::optional<WKRData> readNonEmptyFile(const std::filesystem::path& path) {
    auto size = platform::files::fileSize(path);
    if (!size || *size == 0) return std::nullopt;
    return platform::files::readContents(path);
}

// Writes a downloaded floor plan into its building's images folder, making the folders on the way.
// Answers why the first step that failed did, or nothing once the file is written.
std::optional<std::string> storeFloorPlan(const std::string& key, const std::string& buildingIdentifier,
                                          const std::string& mapURL, const WKRData& image) {
    std::filesystem::path buildings = OBNNetworkManager::applicationLibraryDirectory() / "buildings";
    auto path = OBNNetworkManager::floorPlanPath(buildingIdentifier, mapURL);
    // The names are checked before any folder is made, because the building identifier is joined
    // to the path directly further down.
    if (!path) return "failure creating file: unsafe name for the floor plan of key " + key;
    if (!OBNNetworkManager::checkForDirectoryAndCreateIfItDoesNotExist(buildings))
        return "failure creating buildings directory";
    // Folders are made one level at a time, parent first: buildings, then buildings/12, then
    // buildings/12/images. The helper cannot create missing parents, so the order matters.
    if (!OBNNetworkManager::checkForDirectoryAndCreateIfItDoesNotExist(buildings / buildingIdentifier))
        return "failure creating directory: " + (buildings / buildingIdentifier).string() + " ";
    if (!OBNNetworkManager::checkForDirectoryAndCreateIfItDoesNotExist(path->parent_path()))
        return "failure creating directory: " + path->parent_path().string();
    // fetchImage accepts a stored file on its size alone, so a half-written plan would pass for a
    // complete one. That is why the write has to be atomic.
    if (!platform::files::writeAtomically(*path, image)) return "failure creating file at path: " + path->string();
    return std::nullopt;
}

}  // namespace

std::string OBNNetworkManager::hashFromMapURL(const std::string& mapURL) {
    // The query and fragment are cut first, so a slash inside them cannot be taken for a path
    // separator. "maps/3/plan.png?v=2" becomes "maps/3/plan.png" and finally "plan.png";
    // "maps/plan/" loses its last slash and gives "plan".
    std::string path = mapURL.substr(0, mapURL.find_first_of("?#"));
    while (!path.empty() && path.back() == '/') path.pop_back();
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The key names the request in imageRequestsDateDict_. Floors use their own identifier for the
// same dictionary, so a level and a floor with equal identifiers share one running download.
std::string OBNNetworkManager::keyForIndoorLevel(const OBNIndoorLevel& level) { return level.identifier.text(); }

std::filesystem::path OBNNetworkManager::applicationLibraryDirectory() {
    // Always present on a phone; made here on first use.
    std::filesystem::path library = platform::FileLocations::libraryFolder();
    platform::files::createDirectory(library);
    return library;
}

bool OBNNetworkManager::checkForDirectoryAndCreateIfItDoesNotExist(const std::filesystem::path& path) {
    if (platform::files::exists(path)) return true;
    std::error_code error;
    // Makes only the last folder of the path and fails if its parent is missing. The error_code
    // form reports trouble through the return value instead of throwing, so the failure can be
    // logged and answered with false.
    if (std::filesystem::create_directory(path, error)) return true;
    OBNConsole::write("error creating buildings: " + path.string() + " folder");
    return false;
}

std::optional<std::filesystem::path> OBNNetworkManager::floorPlanPath(const std::string& buildingIdentifier,
                                                                      const std::string& mapURL) {
    // Both names come from the cloud: they must not leave the images folder.
    std::string fileName = hashFromMapURL(mapURL);
    // Building 12 with "maps/plan.png?v=2" leads to buildings/12/images/plan.png in the library.
    // An empty result means the plan can be neither read from disk nor stored, but fetchImage may
    // still download it.
    if (!WKRIsDigitsOnly(buildingIdentifier) || !WKRIsSafeFileName(fileName)) return std::nullopt;
    return applicationLibraryDirectory() / "buildings" / buildingIdentifier / "images" / fileName;
}

bool OBNNetworkManager::fetchMapFromFloor(const OBNFloor& floor, OBNImageCompletion completion) {
    // Missing fields become empty strings instead of ending the call here. The last argument
    // declines to join a running download: a second request for the same floor gets false, and its
    // completion is not called.
    return fetchImage(floor.identifier.value_or(""), floor.buildingIdentifier.value_or(""),
                      floor.mapURL ? floor.mapURL->direction : "", std::move(completion), false);
}

bool OBNNetworkManager::fetchIndoorLevelMapFromIndoorLevel(const OBNIndoorLevel& level, OBNImageCompletion completion) {
    return fetchImage(keyForIndoorLevel(level), level.project_identifier.text(), level.map_url.value_or(""),
                      std::move(completion), false);
}

// False means the completion will not be called: it was empty, or the same key is already loading
// and the caller did not ask to join. Otherwise the image comes from disk at once, from the
// download already running, or from a new one.
bool OBNNetworkManager::fetchImage(const std::string& key, const std::string& buildingIdentifier,
                                   const std::string& mapURL, OBNImageCompletion completion, bool joinInFlight) {
    if (!completion) return false;
    {
        // The lock covers only the look at the dictionary. Reading the file and calling the
        // completion happen outside it, so a completion may itself ask for another image.
        std::lock_guard lock(imageMutex_);
        auto inFlight = imageRequestsDateDict_.find(key);
        if (inFlight != imageRequestsDateDict_.end()) {
            if (!joinInFlight) return false;
            inFlight->second.completions.push_back(std::move(completion));
            return true;
        }
    }
    if (auto path = floorPlanPath(buildingIdentifier, mapURL)) {
        if (auto stored = readNonEmptyFile(*path)) {
            // A stored image is delivered before this method returns, on the caller's thread,
            // while downloaded ones go through onMain. Callers must cope with both.
            completion(stored);
            return true;
        }
    }
    {
        std::lock_guard lock(imageMutex_);
        // The request is registered before the work is queued, so finishImage finds the completion
        // however quickly the download ends.
        imageRequestsDateDict_[key] = ImageRequest{platform::clock().secondsSince1970(), {std::move(completion)}};
    }
    // The shared pointer keeps the manager alive until the queued work has run. It requires the
    // manager to be owned by a shared_ptr, since shared_from_this throws otherwise.
    auto self = shared_from_this();
    fetchImageQueue_.async(
        [self, key, buildingIdentifier, mapURL] { self->downloadImage(key, buildingIdentifier, mapURL); });
    return true;
}

void OBNNetworkManager::downloadImage(const std::string& key, const std::string& buildingIdentifier,
                                      const std::string& mapURL) {
    auto url = platform::URL::fromString(mapURL);
    if (!url) {
        // Even an address that cannot be parsed has to pass through finishImage, which tells the
        // waiting callers and frees the key for another try.
        finishImage(key, std::nullopt);
        return;
    }
    auto self = shared_from_this();
    // A plain request to the absolute address, without the kit's headers or token.
    platform::URLRequest request(*url);
    request.maximumBodyBytes = queue_->limits().maximumImageBytes;
    // An idle timeout alone would let a trickling answer hold this floor's requests for ever.
    request.totalTimeoutInterval = queue_->limits().deadlineSecondsFor(kWKROperationIcon);
    imageSession_
        ->dataTask(request,
                   [self, key, buildingIdentifier, mapURL](std::optional<WKRData> body,
                                                           std::optional<platform::HTTPURLResponse> response,
                                                           std::optional<platform::Error> error) {
                       // An answer counts as an image only with no error, a body, a response and a
                       // status below 400. A 404 page that arrives with a body is thus neither
                       // stored nor delivered.
                       bool ok = !error && body && response && response->statusCode < 400;
                       // The work returns to the image queue, so writing the file does not take
                       // place in the session's callback.
                       self->fetchImageQueue_.async([self, key, buildingIdentifier, mapURL, ok, body] {
                           if (ok) {
                               // A failure to store is only logged. The callers still get the
                               // downloaded bytes, and a later request downloads the plan again if
                               // no usable file is there.
                               if (auto failure = storeFloorPlan(key, buildingIdentifier, mapURL, *body))
                                   OBNConsole::write(*failure);
                           }
                           // Finishing comes after storing, so by the time the key is free the
                           // file is normally in place and the next request can be answered from
                           // disk.
                           self->finishImage(key, ok ? body : std::nullopt);
                       });
                   })
        ->resume();
}

void OBNNetworkManager::finishImage(const std::string& key, const std::optional<WKRData>& image) {
    std::vector<OBNImageCompletion> completions;
    {
        std::lock_guard lock(imageMutex_);
        auto found = imageRequestsDateDict_.find(key);
        if (found != imageRequestsDateDict_.end()) {
            // The completions are moved out and the entry erased under the lock, then called
            // outside it. A completion can therefore request the same key again without meeting
            // its own finished entry.
            completions = std::move(found->second.completions);
            imageRequestsDateDict_.erase(found);
        }
    }
    platform::onMain([completions = std::move(completions), image] {
        for (const auto& completion : completions) completion(image);
    });
}

bool OBNNetworkManager::preloadImagesFromFloors(const WKRList<OBNFloor>& floors) {
    if (floors.empty()) return false;
    preloadNextImage(floors);
    return true;
}

// Works from the back of the list: floors A, B, C load as C, B, A. The list is taken by value, so
// the pending callback holds its own shorter copy and the caller's list is untouched.
void OBNNetworkManager::preloadNextImage(WKRList<OBNFloor> floors) {
    if (floors.empty()) return;
    std::shared_ptr<OBNFloor> floor = floors.back();
    floors.pop_back();
    auto self = shared_from_this();
    auto next = [self, floors](const std::optional<WKRData>& image) {
        // A missing image is logged and the chain goes on, so one bad floor does not stop the
        // others. A null floor is sent the same way.
        if (!image) OBNConsole::write("Orbena >>> Error preloading image from floor");
        self->preloadNextImage(floors);
    };
    if (!floor) {
        next(std::nullopt);
        return;
    }
    // Joining a running download matters here: if fetchImage refused a key already loading, next
    // would not be called and the remaining floors would not be preloaded.
    fetchImage(floor->identifier.value_or(""), floor->buildingIdentifier.value_or(""),
               floor->mapURL ? floor->mapURL->direction : "", next, true);
}

void OBNNetworkManager::fetchFloorPlanImageForLevels(const std::optional<WKRList<OBNIndoorLevel>>& levels,
                                                     const WKRList<OBNIndoorLevel>&, OBNErrorCompletion completion) {
    if (!completion) return;
    // No list at all is an error and is reported at once. An empty list differs:
    // fetchNextLevelImage finds nothing to load and reports success.
    if (!levels) {
        completion(platform::Error(kOBNCommunicationManagerErrorDomain, 3));
        return;
    }
    fetchNextLevelImage(*levels, std::move(completion));
}

void OBNNetworkManager::fetchNextLevelImage(WKRList<OBNIndoorLevel> levels, OBNErrorCompletion completion) {
    if (levels.empty()) {
        completion(std::nullopt);
        return;
    }
    std::shared_ptr<OBNIndoorLevel> level = levels.back();
    levels.pop_back();
    auto self = shared_from_this();
    auto next = [self, levels, completion](const std::optional<WKRData>& image) {
        // Unlike the preload chain, this one stops at the first missing image and reports the
        // error; the levels still left are not tried. Success is reported only when the list has
        // run empty.
        if (!image) {
            completion(platform::Error(kOBNCommunicationManagerErrorDomain, 3));
            return;
        }
        self->fetchNextLevelImage(levels, completion);
    };
    if (!level) {
        next(std::nullopt);
        return;
    }
    fetchImage(keyForIndoorLevel(*level), level->project_identifier.text(), level->map_url.value_or(""), next, true);
}

void OBNNetworkManager::fetchImagesForLevels(const WKRList<OBNIndoorLevel>& levels, const WKRData& data,
                                             const WKRList<OBNIndoorLevel>& completeLevels,
                                             OBNTripleCompletion<WKRList<OBNIndoorLevel>> completion) {
    // Two lists play different parts: levels decides which images are loaded, completeLevels is
    // what the caller receives at the end.
    fetchFloorPlanImageForLevels(levels, completeLevels,
                                 [data, completeLevels, completion](const std::optional<platform::Error>& error) {
                                     // When the plans are already on disk the chain can finish on
                                     // the calling thread, so the result is sent through onMain to
                                     // reach the caller in the same way as after a download.
                                     platform::onMain([data, completeLevels, completion, error] {
                                         if (error)
                                             completion(std::nullopt, {}, error);
                                         else
                                             completion(data, completeLevels, std::nullopt);
                                     });
                                 });
}

// Older building model adapters

bool OBNNetworkManager::fetchIndoorBuildingsWithCompletion(OBNTripleCompletion<WKRList<OBNIndoorBuilding>> completion) {
    if (!completion) return false;
    auto error = fetchBuildingsSuccess(
        [completion](const WKRData& data, const WKRMapping& mapping) {
            // Reads the second entry that fetchBuildingsSuccess adds, because the conversion needs
            // the internal buildings and "results" holds only the plain ones.
            const auto* internal = OBNMappingValue<WKRList<OBNInternalBuilding>>(mapping, "internalBuildings");
            completion(data,
                       internal ? OBNInternalBuilding::indoorBuildingsFromInternalBuildings(*internal)
                                : WKRList<OBNIndoorBuilding>{},
                       std::nullopt);
        },
        [completion](const platform::Error& error) { completion(std::nullopt, {}, error); });
    return !error;
}

WKRMapping OBNNetworkManager::indoorInformationFromInternalBuildingInfo(const OBNInternalBuildingInfo& info) {
    WKRMapping result;
    result["indoorBuilding"] = OBNInternalBuilding::indoorBuildingFromInternalBuildingInfo(info);
    result["levels"] = OBNFloor::indoorLevelsFromFloors(info.floors);
    result["floors"] = info.floors;
    result["pois"] = info.indoorPois;
    result["outdoorPois"] = info.outdoorPois;
    result["events"] = info.events;
    // The graph entry is present only when there is a graph, so readers must expect the key to be
    // absent. The other keys are set even when their lists are empty.
    if (info.graph()) result["graph"] = info.graph();
    return result;
}

bool OBNNetworkManager::fetchInfoOfIndoorBuilding(const OBNIndoorBuilding& building,
                                                  OBNTripleCompletion<WKRMapping> completion) {
    // Zero and negative identifiers are refused before a request is made. False means the
    // completion will not be called, whether it comes from here or from the check in
    // fetchBuildingInfo.
    if (!completion || building.identifier.longLongValue() <= 0) return false;
    auto error = fetchBuildingInfo(
        building.identifier.text(),
        [completion](const WKRData& data, const WKRMapping& mapping) {
            WKRMapping result;
            // Both the lookup and the pointer it finds may be null. Either way the completion gets
            // the data with an empty mapping and no error, so callers should look for the keys
            // they need.
            if (const auto* found = OBNMappingValue<std::shared_ptr<OBNInternalBuildingInfo>>(mapping);
                found && *found) {
                result = indoorInformationFromInternalBuildingInfo(**found);
            }
            completion(data, result, std::nullopt);
        },
        [completion](const platform::Error& error) { completion(std::nullopt, {}, error); });
    return !error;
}

bool OBNNetworkManager::fetchIndoorLevelsFromIndoorBuilding(const OBNIndoorBuilding& building,
                                                            OBNTripleCompletion<WKRList<OBNIndoorLevel>> completion) {
    if (!completion) return false;
    // The floors answer arrives later and then starts the image downloads through a member call,
    // so the callback has to hold the manager itself.
    auto self = shared_from_this();
    auto error = fetchFloorsForBuilding(
        building.identifier.text(), {},
        [self, completion](const WKRData& data, const WKRMapping& mapping) {
            const auto* floors = OBNMappingValue<WKRList<OBNFloor>>(mapping);
            WKRList<OBNIndoorLevel> levels =
                floors ? OBNFloor::indoorLevelsFromFloors(*floors) : WKRList<OBNIndoorLevel>{};
            // The caller hears only once every image is on disk.
            self->fetchImagesForLevels(levels, data, levels, completion);
        },
        [completion](const platform::Error& error) { completion(std::nullopt, {}, error); });
    return !error;
}
