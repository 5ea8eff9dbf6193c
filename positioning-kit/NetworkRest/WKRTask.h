#pragma once
// One call to the kit cloud: its path, options (with the operation code) and handlers.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

using WKRData = platform::Value::Data;
// What the endpoint layer parsed from an answer; "results" holds the records of the operation.
using WKRMapping = std::map<std::string, std::any>;
using WKRSuccessHandler = std::function<void(const WKRData& data, const WKRMapping& mapping)>;
using WKRFailureHandler = std::function<void(const platform::Error& error)>;

// Option keys of a task.
inline constexpr const char* kWKROperation = "operation";
inline constexpr const char* kWKRRestOperation = "REST_OPERATION";
inline constexpr const char* FILECALL = "FILECALL";
inline constexpr const char* COMMANAGERFILECALL = "FILECALL";
inline constexpr const char* kWKRMethod = "method";
inline constexpr const char* kWKRTaskID = "taskID";
inline constexpr const char* kWKRZipFile = "zipFile";
inline constexpr const char* kWKRPositions = "positions";
inline constexpr const char* kWKRMetadata = "metadata";

// Operation codes of the cloud's calls.
enum WKROperation : std::int64_t {
    kWKROperationBuildings = 0,
    kWKROperationFloors = 1,
    kWKROperationPois = 2,
    kWKROperationOutdoorPois = 3,
    kWKROperationGraph = 4,
    kWKROperationEvents = 5,
    kWKROperationBuildingInfo = 6,
    kWKROperationCategories = 8,
    kWKROperationIcon = 9,
    kWKROperationRealtimeUsers = 10,
    kWKROperationModel = 11,
    kWKROperationGeofences = 12,
    kWKROperationModelAps = 13,
    kWKROperationOrganization = 14,
    kWKROperationSimFiles = 15,
    kWKROperationToken = 16,
    kWKROperationRealtimePositions = 17,
    kWKROperationMetadata = 18,
};

class WKRTask {
public:
    WKRTask(std::string url, platform::Value::Dictionary options, WKRSuccessHandler successHandler,
            WKRFailureHandler failureHandler)
        : url(std::move(url)),
          options(std::move(options)),
          successHandler(std::move(successHandler)),
          failureHandler(std::move(failureHandler)) {}

    std::string description() const;

    // The operation code, or -1 when the task has none.
    std::int64_t operation() const;

    std::string url;
    platform::Value::Dictionary options;
    WKRSuccessHandler successHandler;
    WKRFailureHandler failureHandler;
};

// The kit's dictionary lookup: the stored value, or nothing when the key is absent or holds null.
const platform::Value* WKRValueForKey(const platform::Value::Dictionary& dictionary, const std::string& key);
std::optional<std::int64_t> WKRIntegerForKey(const platform::Value::Dictionary& dictionary, const std::string& key);
bool WKRBoolForKey(const platform::Value::Dictionary& dictionary, const std::string& key);
