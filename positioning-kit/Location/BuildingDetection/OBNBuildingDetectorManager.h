#pragma once
// Chooses, prepares and runs the building detector the request asks for, and tells its delegate
// (the location manager) the environment the detector finds. A detector is kept after a stop and
// reused while it allows, so its buildings and database are prepared once.
#include <memory>
#include <optional>
#include <vector>

#include "Beacon/OBNBeaconManager.h"
#include "Location/BuildingDetection/OBNBuildingDetectorInterface.h"
#include "Repository/OBNCommunicationManager.h"

// It answers its delegate as a detector itself, whichever detector found the environment.
class OBNBuildingDetectorManager : public OBNBuildingDetectorInterface,
                                   public OBNBuildingDetectorDelegate,
                                   public std::enable_shared_from_this<OBNBuildingDetectorManager> {
public:
    explicit OBNBuildingDetectorManager(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager())
        : repository_(std::move(repository)) {}

    void detectWithLocationRequest(const OBNLocationRequest& request) override;
    void stopDetecting() override;
    // The current detector's type; GPS before there is one.
    std::int64_t buildingDetectorType() const override {
        return currentDetector ? currentDetector->buildingDetectorType() : kGPS;
    }
    virtual void startRetrievingSensorInfoForIndoorOutdoorDetection();
    void startRetrievingSensorInfoWithCustomBeaconFilters(const std::vector<OBNBeaconFilter>& filters);

    void setDelegate(std::weak_ptr<OBNBuildingDetectorDelegate> newDelegate) override {
        delegate = std::move(newDelegate);
    }
    void setBleManager(std::shared_ptr<OBNBeaconManager> manager) { bleManager = std::move(manager); }

    void buildingDetector(OBNBuildingDetectorInterface& detector, std::int64_t environment,
                          const std::optional<std::string>& buildingIdentifier) override;
    void buildingDetector(OBNBuildingDetectorInterface& detector, const platform::Error& error) override;

    std::weak_ptr<OBNBuildingDetectorDelegate> delegate;  // the location manager, which owns this one
    std::shared_ptr<OBNBeaconManager> bleManager;
    std::shared_ptr<OBNDetectorDownloaderInterface> downloader;
    std::shared_ptr<OBNBuildingDetectorInterface> currentDetector;  // kept after a stop
    std::optional<OBNLocationRequest> locationRequest;
    bool isRunning = false;

private:
    void initialize();
    void initializeGpsDetector();
    void initializeScansDetector();
    void goOn(const std::optional<platform::Error>& error);
    void reportError(const platform::Error& error);

    std::shared_ptr<OBNCommunicationManager> repository_;
};
