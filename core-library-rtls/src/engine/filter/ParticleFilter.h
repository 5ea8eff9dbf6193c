#pragma once

// The localisation engine: weighted particles over the building's floor grids, moved by
// the motion model, weighed against every sensor of a set, resampled, partly replaced by
// random particles when the sensors disagree, and clustered into one position estimate.
// In radio-max mode the best cell of the summed radio maps replaces the particles.

#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/filter/ExpSmoother.h"
#include "engine/model/Fence.h"
#include "engine/model/FenceWeightFactors.h"
#include "engine/filter/GnssSensor.h"
#include "engine/evidence/HypothesisSet.h"
#include "engine/filter/InfoThread.h"
#include "engine/filter/LikelihoodFlattening.h"
#include "engine/filter/LikelihoodStats.h"
#include "engine/evidence/MotionModel.h"
#include "engine/evidence/Particle.h"
#include "engine/filter/ParticleInjector.h"
#include "engine/evidence/PathPositionsGrid.h"
#include "engine/evidence/PhoneSensorReading.h"
#include "engine/evidence/PositionEstimate.h"
#include "engine/filter/PositioningStatus.h"
#include "engine/evidence/RadioMaxEstimator.h"
#include "engine/filter/Resampler.h"
#include "engine/filter/SensorFlags.h"

struct BuildingModel;
struct FloorMap;

// Whether the cell under the pose allows walking along its yaw: bit t of the cell byte
// stands for heading t·π/4 + π/2. Off the grid, or with a NaN yaw, nothing is allowed.
bool headingAllowedOn(const FloorMap& map, const FloorPose& pose);

class ParticleFilter {
public:
    static constexpr std::uint32_t kMinParticles = 5000;
    static constexpr std::uint32_t kMaxParticles = 20000;

    // The model must outlive the filter.
    ParticleFilter(const BuildingModel* model, std::uint64_t buildingKey);
    ParticleFilter(const ParticleFilter&) = delete;
    ParticleFilter& operator=(const ParticleFilter&) = delete;

    // Per-set flags: whether this set brings a new reading of the kind.
    void setCompassActive(bool fresh);
    void setWifiActive(bool fresh);
    void setBleActive(bool fresh);
    void setWifiForestActive(bool fresh);
    void setBleForestActive(bool fresh);
    void setGnssActive(bool fresh);
    void setVisualOdometryActive(bool fresh);
    void setPedometerActive(bool fresh);
    void setAltimeterActive(bool fresh);
    void setPathLikelihoodActive(bool fresh);
    void setPathRebuild(bool fresh);

    // Configuration.
    void setUseBle(bool use) { switches_.ble = use; }
    void setUseWifi(bool use) { switches_.wifi = use; }
    void setUseGps(bool use) { switches_.gps = use; }
    void setUseBarometer(bool use) { switches_.barometer = use; }
    void setGpsDefaultFloor(FloorIndex floorIndex) { gpsDefaultFloorIndex_ = floorIndex; }
    void setUseWifiFloorClassifier(bool use);
    void setUseBleFloorClassifier(bool use);
    // With limited Wi-Fi scans and BLE off, Wi-Fi may stay silent longer before the
    // building counts as left.
    void applyLimitedScanThreshold();

    // Commands.
    void toggleWifi();
    void toggleBle();
    void toggleCompass();
    void toggleGps() { switches_.gps = !switches_.gps; }
    void toggleBarometer() { switches_.barometer = !switches_.barometer; }
    void togglePathPositions() { switches_.pathPositions = !switches_.pathPositions; }
    void toggleMapCheck() { switches_.mapCheck = !switches_.mapCheck; }
    void setDriveMode();
    void setWalkMode();
    void setRadioMaxMode();
    void setVehicleVisualOdometryMode();
    void setWalkVisualOdometryMode();
    void enableWifiScanLimitations() { switches_.wifiScanLimitations = true; }
    void enableGnssOutdoor() { switches_.gnssOutdoor = true; }
    void enablePedometer();

    // Spreads the particles at random over every passable cell, the same way every time.
    void reinitialise();
    void startAtPose(FloorIndex floorIndex, bool yawKnown, float x, float y, float yaw, float radius);

    // One set: prepare its evidence, then move, weigh, resample, inject and estimate.
    void processReadings(const PhoneSensorReading& reading);
    void step();

    // Status and quality.
    bool isConverged() const;
    bool isYawConverged() const;
    void updateAccuracy();
    void smoothEstimate();
    StatusInputs statusInputs() const;

    const PositionEstimate& estimate() const { return estimate_; }
    PositionEstimate& estimate() { return estimate_; }
    const std::vector<Particle>& particles() const { return particles_; }
    std::uint32_t particleCount() const { return particleCount_; }
    float accuracy() const { return accuracy_; }
    float nearBuildingRadius() const { return nearBuildingRadius_; }
    std::uint16_t wifiMatched() const { return wifiMatched_; }
    std::uint16_t bleMatched() const { return bleMatched_; }
    const SensorSwitches& sensorSwitches() const { return switches_; }
    const ActiveSensors& activeSensors() const { return active_; }
    const LikelihoodFlattening& flatteningConstants() const { return flattening_; }
    const RadioPresence& radioPresence() const { return presence_; }
    std::uint32_t resampleCount() const { return resampler_.resampleCount; }
    double injectionRatio() const { return injector_.injectionRatio; }
    MotionMode motionMode() const { return motion_.currentMode(); }
    void setLastConvergedPose(const FloorPose& pose) { lastConverged_ = pose; }
    FloorIndex gpsDefaultFloor() const { return gpsDefaultFloorIndex_; }

private:
    InfoThread& infoThread() const;
    bool estimateInside(const std::vector<Fence>& fences) const;
    bool forestFlag(bool fresh, bool classifierSwitch, const std::vector<Fence>& fences) const;
    void updateFlattening(const PhoneSensorReading& reading);
    void prepareGnss(const PhoneSensorReading& reading, InfoThread& info);
    void computeWeights(const InfoThread& info);
    bool headingAllowed(const FloorPose& pose) const;
    FloorIndex gnssFloorIndex(const InfoThread& info) const;

    std::mutex engineMutex_;
    std::vector<Particle> particles_;
    ActiveSensors active_;
    std::uint64_t buildingKey_;
    const BuildingModel* model_;
    std::uint32_t particleCount_;
    SensorSwitches switches_;
    FloorIndex gpsDefaultFloorIndex_{0};  // kUnknownFloorIndex: the configured floor is not in the building
    float nearBuildingRadius_ = 20.0f;
    float convergenceRadius_ = 20.0f;
    float yawSpreadLimit_ = 0.9243375f;
    float settleCount_ = 2.0f;
    PathPositionsGrid pathGrid_;
    PositionEstimate estimate_;
    LikelihoodStats stats_;
    Resampler resampler_;
    ParticleInjector injector_;
    HypothesisSet hypotheses_;
    MotionModel motion_;
    RadioMaxEstimator radioMax_;
    RadioPresence presence_;
    externalSensor::GnssSensor gnss_;
    std::uint16_t wifiMatched_ = 0;
    std::uint16_t bleMatched_ = 0;
    GnssFixHistory gnssHistory_;
    bool gnssInFence_ = false;
    LikelihoodFlattening flattening_;
    BuildingInfo ownSizes_;

    // Fence lists, selected once from the model.
    std::vector<Fence> gpsFenceList_;
    std::vector<Fence> wifiFenceList_;
    std::vector<Fence> bleFenceList_;
    std::vector<Fence> noWifiFenceList_;
    std::vector<Fence> noBleFenceList_;
    FenceWeightFactors fenceWeightFactors_;

    // Reported radius and smoothing of converged estimates.
    float accuracy_ = 0.0f;
    ExpSmoother xSmoother_;
    ExpSmoother ySmoother_;
    ExpSmoother accuracySmoother_;
    float smoothingGain_ = 0.3f;
    bool smootherReset_ = true;
    FloorPose lastConverged_{};
};
