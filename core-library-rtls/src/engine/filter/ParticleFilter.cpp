/*
 * Builds the filter around one building model, holds the sensor switches, fills the particles and
 * turns the estimate into quality figures and a smoothed position. The switches say what may be
 * used, and the flags in active_ combine them with what a set brings at the moment a setter runs,
 * so a switch changed later does not alter flags already set. reinitialise and startAtPose both
 * set the resample count that isConverged compares. updateAccuracy belongs before smoothEstimate,
 * which reads accuracy_ and rewrites the estimate in place.
 */
#include "engine/filter/ParticleFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/model/BuildingModel.h"
#include "engine/model/FenceSet.h"
#include "engine/model/NumericConversions.h"
#include "engine/filter/ParticleOrdering.h"

namespace {

// One tenth of the walkable area in square-metre-cells, between 5000 and 20000.
std::uint32_t particleCountFor(const FloorMapSet& floorMaps) {
    const float area = static_cast<float>(floorMaps.countPassableCells()) * floorMaps.firstCellSize();
    const auto tenth = static_cast<float>(saturatingCast<std::int32_t>(area)) / 10.0f;
    // An area value of 30000 gives a tenth of 3000, raised to 5000; 500000 gives 50000, lowered to
    // 20000.
    return std::clamp(saturatingCast<std::uint32_t>(tenth), ParticleFilter::kMinParticles,
                      ParticleFilter::kMaxParticles);
}

float radioMaxCellsPerMetre(const BuildingModel& model) {
    // With both radio models present the Wi-Fi resolution wins.
    return model.hasWifiRadioModel ? model.wifiRadioModel.cellsPerMetre : model.bleRadioModel.cellsPerMetre;
}

}  // namespace

// Members are built in the header's declaration order, not in the order of this list. particles_
// has to stay declared before the helpers that receive it, and stats_ before injector_.
ParticleFilter::ParticleFilter(const BuildingModel* model, std::uint64_t buildingKey)
    : buildingKey_(buildingKey),
      model_(model),
      particleCount_(particleCountFor(model->floorMapSet)),
      pathGrid_(model->floorMapSet, model->settings().railWidth),
      resampler_(particles_),
      injector_(particles_, stats_, model->floorMapSet, particleCount_, model->settings().floorsTable),
      hypotheses_(particles_, model->floorMapSet),
      motion_(particles_, model->pathGraph, model->settings().floorsTable,
              static_cast<std::uint32_t>(model->floorMapSet.floors().size())),
      radioMax_(radioMaxCellsPerMetre(*model)),
      ownSizes_(buildingInfoOf(*model)),
      gpsFenceList_(gpsFences(model->fenceSet)),
      wifiFenceList_(wifiFences(model->fenceSet)),
      bleFenceList_(bleFences(model->fenceSet)),
      noWifiFenceList_(noWifiFences(model->fenceSet)),
      noBleFenceList_(noBleFences(model->fenceSet)),
      fenceWeightFactors_(model->fenceSet, model->settings().floorIds) {
    switches_.wifi = model_->hasWifiRadioModel;
    switches_.ble = model_->hasBleRadioModel;
    // With a single floor there is nothing for a floor classifier to decide.
    if (model_->floorMapCount == 1) {
        switches_.wifiFloorClassifier = false;
        switches_.bleFloorClassifier = false;
    } else {
        switches_.wifiFloorClassifier = model_->hasWifiForest;
        switches_.bleFloorClassifier = model_->hasBleForest;
    }
    // Only capacity is set aside here; reinitialise and startAtPose create the particles.
    particles_.reserve(particleCount_);
}

// Per-set flags.

void ParticleFilter::setCompassActive(bool fresh) { active_.compass = fresh && switches_.compass; }
void ParticleFilter::setWifiActive(bool fresh) { active_.wifi = fresh && switches_.wifi; }
void ParticleFilter::setBleActive(bool fresh) { active_.ble = fresh && switches_.ble; }
void ParticleFilter::setGnssActive(bool fresh) { active_.gnss = fresh && switches_.gps; }
void ParticleFilter::setVisualOdometryActive(bool fresh) { active_.visualOdometry = fresh && switches_.visualOdometry; }
void ParticleFilter::setPedometerActive(bool fresh) { active_.pedometer = fresh && switches_.pedometer; }
void ParticleFilter::setAltimeterActive(bool fresh) { active_.altimeter = fresh && switches_.barometer; }
void ParticleFilter::setPathLikelihoodActive(bool fresh) { active_.pathLikelihood = fresh && switches_.pathPositions; }
// No switch gates this flag, so the path grid is rebuilt even while path positions are switched
// off.
void ParticleFilter::setPathRebuild(bool fresh) { active_.pathRebuild = fresh; }

void ParticleFilter::setWifiForestActive(bool fresh) {
    active_.wifiForest = forestFlag(fresh, switches_.wifiFloorClassifier, wifiFenceList_);
}

void ParticleFilter::setBleForestActive(bool fresh) {
    active_.bleForest = forestFlag(fresh, switches_.bleFloorClassifier, bleFenceList_);
}

// A classifier that is switched off still runs inside the fences that ask for it.
bool ParticleFilter::forestFlag(bool fresh, bool classifierSwitch, const std::vector<Fence>& fences) const {
    if (!fresh) {
        return false;
    }
    return classifierSwitch || estimateInside(fences);
}

bool ParticleFilter::estimateInside(const std::vector<Fence>& fences) const {
    // The pose is the latest estimate, y up, while the fences are y down: with a map height of 50,
    // y = 12 becomes 38. An empty fence list gives false.
    const float yDown = model_->floorMapSet.mapHeight() - estimate_.pose.y;
    return std::any_of(fences.begin(), fences.end(),
                       [&](const Fence& fence) { return fenceContains(fence, estimate_.pose.x, yDown); });
}

// Configuration.

void ParticleFilter::setUseWifiFloorClassifier(bool use) {
    switches_.wifiFloorClassifier = use && model_->hasWifiForest;
}

void ParticleFilter::setUseBleFloorClassifier(bool use) { switches_.bleFloorClassifier = use && model_->hasBleForest; }

void ParticleFilter::applyLimitedScanThreshold() {
    // The BLE switch is read once, here, so BLE has to be configured before this call; switching
    // it on later does not restore the old limit.
    if (!switches_.ble) {
        presence_.wifiMissMax = presence_.limitedScanMax;
    }
}

// Commands.

void ParticleFilter::toggleWifi() { switches_.wifi = !switches_.wifi && model_->hasWifiRadioModel; }
// Without a BLE radio model the switch can only end up off.
void ParticleFilter::toggleBle() { switches_.ble = !switches_.ble && model_->hasBleRadioModel; }

void ParticleFilter::toggleCompass() {
    switches_.compass = !switches_.compass;
    switches_.walkCompass = !switches_.walkCompass;
}

void ParticleFilter::setDriveMode() {
    switches_.compass = false;
    motion_.setMode(MotionMode::drive);
}

void ParticleFilter::setWalkMode() {
    // walkCompass remembers the compass choice while other modes clear only switches_.compass.
    switches_.compass = switches_.walkCompass;
    motion_.setMode(MotionMode::walk);
    switches_.pedometer = true;
    switches_.visualOdometry = false;
}

void ParticleFilter::setRadioMaxMode() {
    switches_.compass = false;
    motion_.setMode(MotionMode::radioMax);
    switches_.mapCheck = true;
    switches_.wifiFloorClassifier = false;
    switches_.bleFloorClassifier = false;
    // step returns before the resampler in this mode, so the count is set by hand: with
    // settleCount_ at 2, the test 2 < 3 in isConverged passes.
    resampler_.resampleCount = 3;
}

void ParticleFilter::setVehicleVisualOdometryMode() {
    switches_.compass = false;
    motion_.setMode(MotionMode::vehicleVisualOdometry);
    // Pedometer and visual odometry both feed motion_.pushOdometry, so a mode command that turns
    // one on turns the other off.
    switches_.pedometer = false;
    switches_.visualOdometry = true;
}

void ParticleFilter::setWalkVisualOdometryMode() {
    motion_.setMode(MotionMode::walkVisualOdometry);
    switches_.pedometer = false;
    switches_.visualOdometry = true;
}

void ParticleFilter::enablePedometer() {
    switches_.pedometer = true;
    switches_.visualOdometry = false;
}

// Starting points.

void ParticleFilter::reinitialise() {
    // isConverged stays false until the count exceeds settleCount_. The estimate itself is left as
    // it was.
    resampler_.resampleCount = 0;
    // A generator built anew on each call is what makes the spread repeatable; a member would
    // carry its sequence on.
    KISS draws;
    const float uniform = 1.0f / static_cast<float>(particleCount_);
    particles_.resize(particleCount_);
    for (Particle& particle : particles_) {
        particle.pose = injector_.randomPose(draws);
        particle.weight = 1.0f;
        particle.normalizedWeight = uniform;
    }
    normaliseAndOrder(particles_);
}

void ParticleFilter::startAtPose(FloorIndex floorIndex, bool yawKnown, float x, float y, float yaw, float radius) {
    const FloorPose pose{floorIndex, x, y, 0.0f, yaw};
    // On a floor the building lacks the particles weigh nothing and the estimate is no pose,
    // as after a step; a step that is skipped (a vehicle standing still) must not report it.
    const bool onBuildingFloor = floorIndex.isBelow(model_->floorMapSet.floors().size());
    estimate_ = PositionEstimate{onBuildingFloor ? pose : FloorPose{}, makeEstimateSpread(0.0f, 0.0f)};
    // All particles start on the same pose and motion_.spread scatters them below. The weight must
    // not be 0, because computeWeights treats such a particle as dead.
    particles_.assign(particleCount_, Particle{1e-5f, 1.0f / static_cast<float>(particleCount_), pose});
    // With settleCount_ at 2 this gives 3, so the count test in isConverged holds right after the
    // start.
    resampler_.resampleCount = static_cast<std::uint32_t>(settleCount_ + 1.0f);
    // An unknown yaw needs half a turn of spread, a known one only an eighth.
    const float yawSpread = yawKnown ? std::numbers::pi_v<float> / 4.0f : std::numbers::pi_v<float>;
    motion_.spread(radius, yawSpread);
}

// Status and quality.

bool ParticleFilter::isConverged() const {
    // The larger of the two entries decides. With a radius of 20 a spread of 81 gives 18 and
    // passes, while 100 gives exactly 20 and fails; the resample count must also exceed
    // settleCount_.
    const float spread = std::max(estimate_.spread[0], estimate_.spread[4]);
    return 2.0f * std::sqrt(spread) < convergenceRadius_ && settleCount_ < static_cast<float>(resampler_.resampleCount);
}

bool ParticleFilter::isYawConverged() const { return estimate_.spread[8] < yawSpreadLimit_; }

void ParticleFilter::updateAccuracy() { accuracy_ = 0.5f * estimate_.spread[0]; }

void ParticleFilter::smoothEstimate() {
    FloorPose& pose = estimate_.pose;
    // Averaging positions across floors would mean nothing, so a floor change restarts the
    // smoothers at the current pose. lastConverged_ changes only through setLastConvergedPose, so
    // this branch is taken again until the caller stores a pose on the new floor.
    if (smootherReset_ || pose.floorIndex != lastConverged_.floorIndex) {
        xSmoother_.gain = ySmoother_.gain = accuracySmoother_.gain = smoothingGain_;
        accuracySmoother_.value = accuracy_;
        xSmoother_.value = pose.x;
        ySmoother_.value = pose.y;
        smootherReset_ = false;
        return;
    }
    xSmoother_.update(pose.x);
    ySmoother_.update(pose.y);
    accuracySmoother_.update(accuracy_);
    accuracy_ = accuracySmoother_.value;
    const FloorPose smoothed{pose.floorIndex, xSmoother_.value, ySmoother_.value, 0.0f, pose.yaw};
    // The average of two walkable positions can lie inside a wall, so the smoothed pose is moved
    // back to its own floor's walkable area.
    const FloorPose snapped = model_->floorMapSet.snapOnOwnFloor(smoothed);
    if (!isNoPose(snapped)) {
        pose = snapped;
        pose.z = 0.0f;
    } else {
        // With nothing to snap to, the position falls back to the last converged one; the
        // smoothers keep their new values.
        pose.x = lastConverged_.x;
        pose.y = lastConverged_.y;
        pose.z = 0.0f;
    }
}

StatusInputs ParticleFilter::statusInputs() const {
    StatusInputs inputs;
    inputs.converged = isConverged();
    inputs.yawConverged = isYawConverged();
    inputs.radioEverSeen = presence_.radioEverSeen();
    inputs.gnssActive = active_.gnss;
    inputs.invalidPose = isNoPose(estimate_.pose);
    inputs.radioPresent = presence_.radioPresent();
    return inputs;
}

InfoThread& ParticleFilter::infoThread() const {
    return infoThreadFor(std::this_thread::get_id(), buildingKey_, ownSizes_);
}
