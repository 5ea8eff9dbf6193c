#pragma once
// What every building detector offers, and what it tells the one that runs it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Location/OBNLocationRequest.h"
#include "platform/foundation/Error.h"

class OBNBuildingDetectorInterface;

enum OBNBuildingDetectorEnvironment : std::int64_t { kOBNEnvironmentIndoor = 0, kOBNEnvironmentOutdoor = 1 };

class OBNBuildingDetectorDelegate {
public:
    virtual ~OBNBuildingDetectorDelegate() = default;
    // Environment 0 indoor (with the building), 1 outdoor (without one).
    virtual void buildingDetector(OBNBuildingDetectorInterface& detector, std::int64_t environment,
                                  const std::optional<std::string>& buildingIdentifier) = 0;
    virtual void buildingDetector(OBNBuildingDetectorInterface& detector, const platform::Error& error) = 0;
};

class OBNBuildingDetectorInterface {
public:
    enum Type : std::int64_t { kGPS = 0, kBeaconScans = 1 };

    virtual ~OBNBuildingDetectorInterface() = default;
    virtual void detectWithLocationRequest(const OBNLocationRequest& request) = 0;
    virtual void stopDetecting() = 0;
    virtual void setDelegate(std::weak_ptr<OBNBuildingDetectorDelegate> delegate) = 0;
    virtual std::int64_t buildingDetectorType() const = 0;
    // Whether the data the detector was made with is stale, so that a new one must be prepared.
    virtual bool shouldBeRestarted() const { return false; }
};

class OBNDetectorDownloaderInterface {
public:
    virtual ~OBNDetectorDownloaderInterface() = default;
    virtual void cancelDownload() = 0;
};

// Downloads what the beacon-scan detector needs and answers the candidate building identifiers.
class OBNScansDetectorDownloaderInterface : public OBNDetectorDownloaderInterface {
public:
    using Completion = std::function<void(const std::vector<std::string>& buildingIdentifiers,
                                          const std::optional<platform::Error>& error)>;
    virtual void downloadWithCompletion(Completion completion) = 0;
};
