#pragma once
// The kit's JSON disk cache: the raw bytes of cloud answers, one file per resource, per kit user
// and building, named with the bytes' digest and the time they were stored, and read back through
// the cloud parser while younger than the maximum age.
#include <any>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNDate.h"
#include "NetworkRest/WKRTask.h"
#include "Repository/OBNRequestOptions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"

inline constexpr const char* kOBNFileManagerDomain = "kOBNFileManagerDomain";

// Resource kinds; each has a base name, a folder and a parse operation.
enum OBNResourceKind : int {
    kOBNResourceBuildings = 0,
    kOBNResourceBuilding = 1,
    kOBNResourceBuildingInfo = 2,
    kOBNResourceLevel = 3,
    kOBNResourcePoi = 4,
    kOBNResourceOutdoorPoi = 5,
    kOBNResourceGraph = 6,
    kOBNResourceCategory = 7,
    kOBNResourceEvent = 8,
    kOBNResourceCategoryIcon = 9,
    kOBNResourceNone = 10,
    kOBNResourceFloor = 11,
    kOBNResourceGeofence = 12,
    kOBNResourceApsBuildings = 13,
    kOBNResourceGeofences = 14,
    kOBNResourceOrganizationTheme = 15,
};

// Cache option keys.
inline constexpr const char* kOBNCacheBuildingID = "buildingID";
inline constexpr const char* kOBNCacheIconName = "iconName";
inline constexpr const char* kOBNCacheUncheckTimestamp = "uncheckTimestamp";
inline constexpr const char* kOBNCacheTimestamp = "timestamp";  // an OBNDate

// States answered by existDataForResource.
enum OBNCacheState : int {
    kOBNCacheNoUser = 0,
    kOBNCacheUnlisted = 1,
    kOBNCacheNoFile = 2,
    kOBNCacheStale = 3,
    kOBNCacheFresh = 4,
};

// Parsed records travel as the parser's own result types (the same as the network layer's
// "results"): a list, a single record or a mapping; empty for kinds without a parse operation.
using OBNCacheCompletion = std::function<void(const std::any& records, const std::optional<platform::Error>& error)>;

class OBNFileManager {
public:
    static std::shared_ptr<OBNFileManager> sharedManager();

    std::int64_t cacheMaxAge() const { return cacheMaxAge_; }
    // A negative age is stored as 0.
    void setCacheMaxAge(std::int64_t seconds);
    // The kit user: the account e-mail of the credentials, else the user name.
    std::optional<std::string> user() const;
    const platform::DispatchQueue& backgroundQueue() const { return backgroundQueue_; }

    bool saveData(const WKRData& data, int resource, const OBNOptions& options);
    OBNCacheState existDataForResource(int resource, const OBNOptions& options) const;
    // The cache policy's test: a fresh stored answer, and request options that do not force the cloud.
    bool answersFromDisk(int resource, const OBNOptions& cacheOptions, const OBNOptions& requestOptions) const {
        return existDataForResource(resource, cacheOptions) == kOBNCacheFresh && !OBNIsForcingRequest(requestOptions);
    }
    std::any restoreDataForResource(int resource, const OBNOptions& options, platform::Error* error) const;
    // Reads on "Cache Queue"; the completion runs on `returnQueue`, the main queue when none.
    bool fetchDataForResource(int resource, const OBNOptions& options, platform::Error* error,
                              std::optional<platform::DispatchQueue> returnQueue, OBNCacheCompletion completion) const;
    // The raw bytes of the file, delivered on "Cache Queue". Nothing is delivered when no file
    // matches at the time of the read.
    bool fetchContentsOfResource(int resource, const OBNOptions& options, platform::Error* error,
                                 std::function<void(const WKRData& data)> completion) const;
    static std::any parsedData(const WKRData& data, int resource, platform::Error* error);
    // When the building list was stored.
    std::optional<OBNDate> cacheDate() const;
    // Removes every stored answer, every stored model and the access-point database's rows.
    void clearCache();

    static void deleteFolder(const std::filesystem::path& path);
    static bool deleteFileAtPath(const std::filesystem::path& path);
    static std::optional<std::vector<std::string>> contentsAtPath(const std::filesystem::path& path);
    static std::string errorMessageForErrorCode(std::int64_t code);

    // Nothing when an option that names a path part is not one safe component.
    static std::optional<std::string> basenameForResource(int resource, const OBNOptions& options);
    static std::string filenameForResource(const std::string& basename, const WKRData& data, OBNDate timestamp);
    // The folders below the library folder; empty without a user digest or with unsafe options.
    static std::vector<std::string> urlComponentsForResource(int resource, const OBNOptions& options,
                                                             const std::optional<std::string>& userDigest);

private:
    OBNFileManager();
    struct Location {
        std::filesystem::path folder;
        std::string basename;
    };
    // Where the kind's files live for the current user; nothing without a user.
    std::optional<Location> locate(int resource, const OBNOptions& options, bool* unsafe) const;
    std::optional<std::filesystem::path> findFile(const Location& location, platform::Error* error) const;

    std::atomic<std::int64_t> cacheMaxAge_{86400};
    platform::DispatchQueue backgroundQueue_;
};
