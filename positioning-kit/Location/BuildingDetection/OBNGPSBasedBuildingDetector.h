/*
 * Declares a detector that faces two ways: callers drive it through the detector interface, while
 * the location manager drives it through the delegate callbacks. A caller sets the delegate, then
 * starts detection, and answers arrive later through that delegate. The candidates are handed over
 * at construction and serve every run.
 */
#pragma once
// Detects the building from GPS fixes against the outlines of the account's buildings. Outlines
// are built on first use and kept for the detector's life.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Location/BuildingDetection/OBNBuildingDetectorInterface.h"
#include "Location/Errors/OBNCoreLocationAuthorizationHelper.h"
#include "Location/Internal/Sensors/OBNConfigurableFrecuencyGpsManager.h"
#include "Model/OBNBuilding.h"

// Instances have to be owned by a shared_ptr, because the location manager is given a weak pointer
// obtained from the object itself.
class OBNGPSBasedBuildingDetector : public OBNBuildingDetectorInterface,
                                    public platform::LocationManagerDelegate,
                                    public std::enable_shared_from_this<OBNGPSBasedBuildingDetector> {
public:
    explicit OBNGPSBasedBuildingDetector(std::vector<std::shared_ptr<OBNBuilding>> candidateBuildings);

    void detectWithLocationRequest(const OBNLocationRequest& request) override;
    void stopDetecting() override;
    void setDelegate(std::weak_ptr<OBNBuildingDetectorDelegate> newDelegate) override {
        delegate = std::move(newDelegate);
    }
    std::int64_t buildingDetectorType() const override { return kGPS; }

    // The building whose outline holds the coordinate, trying candidates nearest centre first.
    std::shared_ptr<OBNBuilding> buildingContaining(const OBNCoordinate2D& coordinate);

    void didUpdateLocations(platform::LocationManager& manager,
                            const std::vector<platform::Location>& locations) override;
    void didFailWithError(platform::LocationManager& manager, const platform::Error& error) override;
    void didChangeAuthorization(platform::LocationManager& manager) override;

    std::shared_ptr<OBNOutdoorLocationOptions> outdoorOptions;  // only while detecting
    // Weak, so the detector doesn't prolong its listener's life.
    std::weak_ptr<OBNBuildingDetectorDelegate> delegate;
    // Null entries are allowed and skipped; the list order decides between equally distant
    // buildings.
    std::vector<std::shared_ptr<OBNBuilding>> candidateBuildings;
    // Keyed by building identifier, with corners in the order north-west, north-east, south-east,
    // south-west.
    std::map<std::string, std::vector<OBNCoordinate2D>> candidateBoundingBoxes;
    OBNCoreLocationAuthorizationHelper coreLocationAuthHelper;
    // Created in the constructor and reused, with its settings renewed at each start.
    std::shared_ptr<OBNConfigurableFrecuencyGpsManager> frequencyGpsManager;

private:
    const std::vector<OBNCoordinate2D>& outlineOf(const OBNBuilding& building);
    void report(std::int64_t environment, const std::optional<std::string>& buildingIdentifier);
    void fail(const platform::Error& error);
};
