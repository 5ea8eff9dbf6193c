/*
 * Builds the particle filter from a building model, keeps the switches that say which evidence may
 * be used, and supplies starting clouds, convergence tests and smoothing. The setters combine a
 * set's freshness with the switches into the flags in `active`, so they have to run before that
 * set is processed. The clustering and motion parts work on the one particle vector owned here,
 * and the estimate they lead to feeds back into the fence tests and status of the next set.
 * Accuracy must be updated before the estimate is smoothed, because smoothing reads it and writes
 * it back.
 */
#include "engine/ParticleFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/BuildingModel.h"
#include "engine/FenceSet.h"
#include "engine/NumericConversions.h"
#include "engine/ParticleOrdering.h"

namespace {

// One tenth of the walkable area in square-metre-cells, between 5000 and 20000.
std::uint32_t particleCountFor(const FloorMapSet& floorMaps) {
    // The clamp decides at both ends: a product of 80000 gives 8000 particles, while 30000 gives
    // 3000 and is raised to 5000.
    const float area = static_cast<float>(floorMaps.countPassableCells()) * floorMaps.firstCellSize();
    const auto tenth = static_cast<float>(saturatingCast<std::int32_t>(area)) / 10.0f;
    return std::clamp(saturatingCast<std::uint32_t>(tenth), ParticleFilter::kMinParticles,
                      ParticleFilter::kMaxParticles);
}

// Wi-Fi wins when the building has both radio models; with neither, the BLE model's field is used
// as it stands.
float radioMaxCellsPerMetre(const BuildingModel& model) {
    return model.hasWifiRadioModel ? model.wifiRadioModel.cellsPerMetre : model.bleRadioModel.cellsPerMetre;
}

}  // namespace

// The model is dereferenced unchecked and kept as a pointer, so it must be non-null and outlive
// the filter. HypothesisSet holds a reference to particles_, so the vector may be refilled in
// place but must remain the same object.
ParticleFilter::ParticleFilter(const BuildingModel* model, std::uint64_t buildingKey)
    : buildingKey(buildingKey),
      model(model),
      particleCount_(particleCountFor(model->floorMapSet)),
      pathGrid(model->floorMapSet, model->settings().railWidth),
      resampler(particles_),
      injector(particles_, stats, model->floorMapSet, particleCount_, model->settings().floorsTable),
      hypotheses(particles_, model->floorMapSet),
      motion(particles_, model->pathGraph, model->settings().floorsTable,
             static_cast<std::uint32_t>(model->floorMapSet.floors().size())),
      radioMax(radioMaxCellsPerMetre(*model)),
      ownSizes(buildingInfoOf(*model)),
      gpsFenceList(gpsFences(model->fenceSet)),
      wifiFenceList(wifiFences(model->fenceSet)),
      bleFenceList(bleFences(model->fenceSet)),
      noWifiFenceList(noWifiFences(model->fenceSet)),
      noBleFenceList(noBleFences(model->fenceSet)),
      fenceWeightFactors(model->fenceSet, model->settings().floorIds) {
    switches.wifi = model->hasWifiRadioModel;
    switches.ble = model->hasBleRadioModel;
    // With a single floor map there is no floor to choose, so both classifiers start off even when
    // forests are loaded. setUseWifiFloorClassifier and its BLE twin can still turn them on later.
    if (model->floorMapCount == 1) {
        switches.wifiFloorClassifier = false;
        switches.bleFloorClassifier = false;
    } else {
        switches.wifiFloorClassifier = model->hasWifiForest;
        switches.bleFloorClassifier = model->hasBleForest;
    }
    // Both starting methods fill the vector to exactly this size, so they need no reallocation.
    particles_.reserve(particleCount_);
}

// Per-set flags.

void ParticleFilter::setCompassActive(bool fresh) { active.compass = fresh && switches.compass; }
void ParticleFilter::setWifiActive(bool fresh) { active.wifi = fresh && switches.wifi; }
void ParticleFilter::setBleActive(bool fresh) { active.ble = fresh && switches.ble; }
void ParticleFilter::setGnssActive(bool fresh) { active.gnss = fresh && switches.gps; }
void ParticleFilter::setVisualOdometryActive(bool fresh) { active.visualOdometry = fresh && switches.visualOdometry; }
void ParticleFilter::setPedometerActive(bool fresh) { active.pedometer = fresh && switches.pedometer; }
void ParticleFilter::setAltimeterActive(bool fresh) { active.altimeter = fresh && switches.barometer; }
void ParticleFilter::setPathLikelihoodActive(bool fresh) { active.pathLikelihood = fresh && switches.pathPositions; }
// No switch holds this back: the path grid is rebuilt on request even while path weighting is off.
void ParticleFilter::setPathRebuild(bool fresh) { active.pathRebuild = fresh; }

void ParticleFilter::setWifiForestActive(bool fresh) {
    active.wifiForest = forestFlag(fresh, switches.wifiFloorClassifier, wifiFenceList);
}

void ParticleFilter::setBleForestActive(bool fresh) {
    active.bleForest = forestFlag(fresh, switches.bleFloorClassifier, bleFenceList);
}

// A classifier that is switched off still runs inside the fences that ask for it.
bool ParticleFilter::forestFlag(bool fresh, bool classifierSwitch, const std::vector<Fence>& fences) const {
    // The fences are tested against the estimate of the previous set, since this set has not been
    // stepped yet.
    if (!fresh) {
        return false;
    }
    return classifierSwitch || estimateInside(fences);
}

bool ParticleFilter::estimateInside(const std::vector<Fence>& fences) const {
    // Poses measure y upwards and fences downwards from the top edge: on a map 100 high, y = 30
    // becomes 70. An empty fence list yields false, so it can neither force a classifier on nor
    // suppress one.
    const float yDown = model->floorMapSet.mapHeight() - estimate_.pose.y;
    return std::any_of(fences.begin(), fences.end(),
                       [&](const Fence& fence) { return fenceContains(fence, estimate_.pose.x, yDown); });
}

// Configuration.

void ParticleFilter::setUseWifiFloorClassifier(bool use) {
    switches.wifiFloorClassifier = use && model->hasWifiForest;
}

void ParticleFilter::setUseBleFloorClassifier(bool use) {
    switches.bleFloorClassifier = use && model->hasBleForest;
}

void ParticleFilter::applyLimitedScanThreshold() {
    // Reads the BLE switch as it is at the call, so settle that switch first; toggling BLE
    // afterwards does not bring the earlier limit back.
    if (!switches.ble) {
        presence.wifiMissMax = presence.limitedScanMax;
    }
}

// Commands.

void ParticleFilter::toggleWifi() { switches.wifi = !switches.wifi && model->hasWifiRadioModel; }
// Without a BLE model the switch cannot come on, because off gives !false && false; switching off
// works regardless.
void ParticleFilter::toggleBle() { switches.ble = !switches.ble && model->hasBleRadioModel; }

void ParticleFilter::toggleCompass() {
    switches.compass = !switches.compass;
    switches.walkCompass = !switches.walkCompass;
}

void ParticleFilter::setDriveMode() {
    switches.compass = false;
    motion.setMode(MotionMode::drive);
}

void ParticleFilter::setWalkMode() {
    // The vehicle and radio modes clear compass but leave walkCompass alone, so the user's walking
    // choice is restored here.
    switches.compass = switches.walkCompass;
    motion.setMode(MotionMode::walk);
    switches.pedometer = true;
    switches.visualOdometry = false;
}

void ParticleFilter::setRadioMaxMode() {
    switches.compass = false;
    motion.setMode(MotionMode::radioMax);
    switches.mapCheck = true;
    // These stay off after leaving the mode, as no other mode setter turns the classifiers back
    // on.
    switches.wifiFloorClassifier = false;
    switches.bleFloorClassifier = false;
    // step() returns before the resampler in this mode, so the count that isConverged compares
    // with settleCount is set by hand.
    resampler.resampleCount = 3;
}

void ParticleFilter::setVehicleVisualOdometryMode() {
    switches.compass = false;
    motion.setMode(MotionMode::vehicleVisualOdometry);
    switches.pedometer = false;
    switches.visualOdometry = true;
}

void ParticleFilter::setWalkVisualOdometryMode() {
    // Unlike the vehicle variant, this leaves the compass switch as it was.
    motion.setMode(MotionMode::walkVisualOdometry);
    switches.pedometer = false;
    switches.visualOdometry = true;
}

void ParticleFilter::enablePedometer() {
    switches.pedometer = true;
    switches.visualOdometry = false;
}

// Starting points.

void ParticleFilter::reinitialise() {
    resampler.resampleCount = 0;
    // A new generator starts from the fixed seeds, so every reinitialisation sees the same number
    // sequence. estimate_ is not touched and keeps its old pose until a later step.
    KISS draws;
    const float uniform = 1.0f / static_cast<float>(particleCount_);
    particles_.resize(particleCount_);
    for (Particle& particle : particles_) {
        particle.pose = injector.randomPose(draws);
        particle.weight = 1.0f;
        particle.normalizedWeight = uniform;
    }
    normaliseAndOrder(particles_);
}

void ParticleFilter::startAtPose(FloorIndex floorIndex, bool yawKnown, float x, float y, float yaw,
                                 float radius) {
    const FloorPose pose{floorIndex, x, y, 0.0f, yaw};
    // On a floor the building lacks the particles weigh nothing and the estimate is no pose,
    // as after a step; a step that is skipped (a vehicle standing still) must not report it.
    const bool onBuildingFloor = floorIndex.isBelow(model->floorMapSet.floors().size());
    estimate_ = PositionEstimate{onBuildingFloor ? pose : FloorPose{}, makeEstimateSpread(0.0f, 0.0f)};
    // All particles first sit on the same pose; motion.spread below scatters them, so it has to
    // come after this fill.
    particles_.assign(particleCount_, Particle{1e-5f, 1.0f / static_cast<float>(particleCount_), pose});
    // One above settleCount lets the settle test in isConverged pass at once: a settleCount of 4
    // gives 5, and 4 < 5. Convergence then hangs on the spread alone.
    resampler.resampleCount = static_cast<std::uint32_t>(settleCount + 1.0f);
    // A given yaw is loosened by 45 degrees, an unknown one by 180.
    const float yawSpread = yawKnown ? std::numbers::pi_v<float> / 4.0f : std::numbers::pi_v<float>;
    motion.spread(radius, yawSpread);
}

// Status and quality.

bool ParticleFilter::isConverged() const {
    // The worse of the two position spreads decides. They are squared lengths, so a spread of 4 is
    // compared as 2 × 2 = 4 with convergenceRadius. A tight cloud is not enough: the resample
    // count must also have passed settleCount.
    const float spread = std::max(estimate_.spread[0], estimate_.spread[4]);
    return 2.0f * std::sqrt(spread) < convergenceRadius && settleCount < static_cast<float>(resampler.resampleCount);
}

bool ParticleFilter::isYawConverged() const { return estimate_.spread[8] < yawSpreadLimit; }

void ParticleFilter::updateAccuracy() { accuracy_ = 0.5f * estimate_.spread[0]; }

void ParticleFilter::smoothEstimate() {
    FloorPose& pose = estimate_.pose;
    // After a reset or a floor change the smoothers are loaded with the current values instead of
    // averaging across two floors, and the pose is passed through unsmoothed.
    if (smootherReset || pose.floorIndex != lastConverged.floorIndex) {
        xSmoother.gain = ySmoother.gain = accuracySmoother.gain = smoothingGain;
        accuracySmoother.value = accuracy_;
        xSmoother.value = pose.x;
        ySmoother.value = pose.y;
        smootherReset = false;
        return;
    }
    xSmoother.update(pose.x);
    ySmoother.update(pose.y);
    accuracySmoother.update(accuracy_);
    accuracy_ = accuracySmoother.value;
    const FloorPose smoothed{pose.floorIndex, xSmoother.value, ySmoother.value, 0.0f, pose.yaw};
    // The average of two walkable points can fall inside a wall, hence the snap on the same floor.
    const FloorPose snapped = model->floorMapSet.snapOnOwnFloor(smoothed);
    if (!isNoPose(snapped)) {
        pose = snapped;
        pose.z = 0.0f;
    } else {
        // With no passable cell found, the last converged position is reused with the current yaw.
        // It lies on the same floor, since a floor change took the reset branch above.
        pose.x = lastConverged.x;
        pose.y = lastConverged.y;
        pose.z = 0.0f;
    }
}

StatusInputs ParticleFilter::statusInputs() const {
    StatusInputs inputs;
    inputs.converged = isConverged();
    inputs.yawConverged = isYawConverged();
    inputs.radioEverSeen = presence.radioEverSeen();
    inputs.gnssActive = active.gnss;
    inputs.invalidPose = isNoPose(estimate_.pose);
    inputs.radioPresent = presence.radioPresent();
    return inputs;
}

// The buffers are looked up by calling thread and building, so processReadings and step for one
// set must run on the same thread for the step to find the prepared maps.
InfoThread& ParticleFilter::infoThread() const {
    return infoThreadFor(std::this_thread::get_id(), buildingKey, ownSizes);
}
