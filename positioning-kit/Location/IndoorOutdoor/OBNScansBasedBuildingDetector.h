#pragma once
// Detects the building from the beacons heard in the last seconds against the access-point
// database, every 5 seconds, with the geofence detector as a second opinion when the request
// asks for it. Stops itself once it finds a building.
#include <memory>
#include <string>
#include <vector>

#include "Beacon/OBNBeaconFilter.h"
#include "Location/BuildingDetection/OBNBuildingDetectorInterface.h"
#include "Location/BuildingDetection/OBNBuildingDetectorResult.h"
#include "Location/BuildingDetection/OBNGeofenceBuildingDetector.h"
#include "Location/IndoorOutdoor/internal/OBNDBManager.h"
#include "platform/foundation/Timer.h"

class OBNScansBasedBuildingDetector : public OBNBuildingDetectorInterface,
                                      public std::enable_shared_from_this<OBNScansBasedBuildingDetector> {
public:
    static constexpr double kDetectionIntervalSeconds = 5.0;
    static constexpr std::int64_t kScansLifetimeSeconds = 10;

    OBNScansBasedBuildingDetector(
        std::vector<std::string> candidateBuildingsIds, std::vector<OBNBeaconFilter> customBeaconFilters,
        std::shared_ptr<OBNDBManager> dbManager = std::make_shared<OBNDBManager>(),
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager());

    void detectWithLocationRequest(const OBNLocationRequest& request) override;
    void stopDetecting() override;
    void setDelegate(std::weak_ptr<OBNBuildingDetectorDelegate> newDelegate) override {
        delegate = std::move(newDelegate);
    }
    std::int64_t buildingDetectorType() const override { return kBeaconScans; }
    // The database no longer holds exactly the candidate buildings.
    bool shouldBeRestarted() const override;

    // The access-point identifiers (major × 10000 + minor) heard recently, once each, first heard first.
    static std::vector<std::string> recentlyScannedAps();
    OBNBuildingDetectorResult detectOnce();

    // Made when geofences first take part.
    std::shared_ptr<OBNGeofenceBuildingDetector> geofenceBuildingDetector;
    std::vector<std::string> candidateBuildings;
    std::vector<OBNBeaconFilter> customBeaconFilters;
    std::shared_ptr<OBNDBManager> dbManager;
    std::shared_ptr<platform::Timer> detectionTimer;
    std::weak_ptr<OBNBuildingDetectorDelegate> delegate;

private:
    void runDetection();

    std::shared_ptr<OBNCommunicationManager> repository_;  // where the geofences come from
};
