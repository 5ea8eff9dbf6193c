// One set of the particle filter: preparing the set's evidence, then the step that moves,
// weighs, resamples, injects and estimates.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/BuildingModel.h"
#include "engine/NumericConversions.h"
#include "engine/ParticleFilter.h"
#include "engine/ParticleOrdering.h"
#include "engine/RadioLikelihood.h"

namespace {

// Quality of a sensor from its flattening constant: 1 for a sharp sensor, 0 for a flat one.
float qualityOf(float constant) {
    // A constant of 0.2 or less gives 1, 0.6 gives 0.5, and 1 or more gives 0.
    return static_cast<float>(std::clamp(1.25 - 1.25 * static_cast<double>(constant), 0.0, 1.0));
}

bool isFound(const FloorPose& pose) { return !isNoPose(pose); }

}  // namespace

// Prepares everything that step() reads, so it must run first, with the flags in `active` already
// set for this reading. It may lower a flag again when the evidence turns out unusable.
void ParticleFilter::processReadings(const PhoneSensorReading& reading) {
    InfoThread& info = infoThread();
    // An inactive radio reports zero matches, and presence is updated with that zero as well.
    wifiMatched_ = active.wifi ? countMatched(model->wifiRadioModel, reading.wifi.readings) : 0;
    bleMatched_ = active.ble ? countMatched(model->bleRadioModel, reading.ble.readings) : 0;
    presence.update(wifiMatched_, bleMatched_);

    gnssInFence = false;
    if (active.gnss && switches.gnssOutdoor) {
        // The location is already in the fences' downward y, so it needs no flip. The first fence
        // that contains it wins, which makes list order matter where fences overlap.
        for (const Fence& fence : gpsFenceList) {
            if (fenceContains(fence, reading.location.x, reading.location.y)) {
                gnssInFence = true;
                info.gnssFenceFloorId = lowSigned16(fence.floorId.value());
                break;
            }
        }
    }

    // Has to follow the fence test, whose result it reads, and precede the injector's qualities,
    // which are derived from the constants it sets.
    updateFlattening(reading);
    injector.quality = {qualityOf(flattening.wifi), qualityOf(flattening.ble), qualityOf(flattening.wifiForest),
                        qualityOf(flattening.bleForest), qualityOf(flattening.gnss)};

    if (active.gnss) {
        prepareGnss(reading, info);
    }
    if (active.wifi) {
        // The result replaces the flag, so computeWeights skips Wi-Fi when no usable maps came out
        // of the scan.
        active.wifi = prepareLikelihoodMaps({model->wifiRadioModel, model->wifiSimilarities}, info.wifiMaps,
                                            reading.wifi.readings);
    }
    if (active.wifiForest) {
        // Judged by the previous set's estimate; inside such a fence the classifier is dropped for
        // this set, even if forestFlag had let it through.
        if (estimateInside(noWifiFenceList)) {
            active.wifiForest = false;
        } else {
            classifyFloors(model->wifiClassifier, reading.wifi.readings, info.wifiForestInput,
                           info.wifiFloorProbabilities);
        }
    }
    if (active.ble) {
        active.ble = prepareLikelihoodMaps({model->bleRadioModel, model->bleSimilarities}, info.bleMaps,
                                           reading.ble.readings);
    }
    if (active.bleForest) {
        if (estimateInside(noBleFenceList)) {
            active.bleForest = false;
        } else {
            classifyFloors(model->bleClassifier, reading.ble.readings, info.bleForestInput,
                           info.bleFloorProbabilities);
        }
    }
    if (active.compass) {
        info.compassValue = prepareCompass(model->buildingOrientation, reading.compass);
    }
    if (active.pathRebuild) {
        pathGrid.rebuild(reading.path.points);
    }
    // One odometry source per set: visual odometry takes precedence when both are active, so the
    // same movement is not pushed twice.
    if (active.visualOdometry) {
        motion.pushOdometry(reading.visualOdometry);
    } else if (active.pedometer) {
        motion.pushOdometry(reading.pedometer);
    }
    motion.setUseBarometer(switches.barometer);
    if (active.altimeter) {
        motion.pushAltimeter(reading.altimeter);
    }
}

void ParticleFilter::updateFlattening(const PhoneSensorReading& reading) {
    if (active.ble) {
        flattening.ble = flattening.radioConstant(reading.timestamp, flattening.lastBleTime, flattening.bleInterval);
    }
    if (active.wifi) {
        flattening.wifi =
            flattening.radioConstant(reading.timestamp, flattening.lastWifiTime, flattening.wifiInterval);
    }
    if (active.bleForest) {
        // The forest constants are shares of the radio constants, so the radios are handled first.
        // If a radio is inactive, its constant from an earlier set is used.
        flattening.bleForest = flattening.ble * flattening.forestShare;
    }
    if (active.wifiForest) {
        flattening.wifiForest = flattening.wifi * flattening.forestShare;
    }
    if (active.gnss) {
        flattening.gnss = flattening.gnssConstant(reading.location.accuracy);
    }
    // Inside a GNSS fence outdoors the radios hardly count.
    if (switches.gnssOutdoor && gnssInFence && switches.gps) {
        // Placed last to override the values computed above. qualityOf turns 100 into 0, so the
        // injector is also told that these sources are worthless, while BLE gets its own
        // configurable constant.
        flattening.wifi = 100.0f;
        flattening.bleForest = 100.0f;
        flattening.wifiForest = 100.0f;
        flattening.ble = flattening.bleOverride;
    }
}

void ParticleFilter::prepareGnss(const PhoneSensorReading& reading, InfoThread& info) {
    const LocationReading& fix = reading.location;
    const float mapHeight = model->floorMapSet.mapHeight();
    const bool converged = isConverged();
    const bool radioPresent = presence.radioPresent() != 0.0f;
    bool onDefaultFloor = false;
    const auto& floors = model->floorMapSet.floors();
    // The default floor may not exist in this building; the check guards the indexing below and
    // leaves onDefaultFloor false.
    if (gpsDefaultFloorIndex.isBelow(floors.size())) {
        const FloorPose pose{gpsDefaultFloorIndex, fix.x, mapHeight - fix.y, 0.0f, fix.yaw};
        onDefaultFloor =
            isFound(model->floorMapSet.snapToPassable(floors[gpsDefaultFloorIndex.value()], pose, 5.0f));
    }
    // Once the filter has converged and a radio is present, the fix no longer has a say on the
    // floor, and computeWeights then stops treating other floors as off the fix.
    info.gnssOnDefaultFloor = onDefaultFloor && (!converged || !radioPresent);
    // The history takes y as delivered, whereas gnssFix holds it flipped to match particle poses.
    gnssHistory.record(fix.x, fix.y, fix.yaw, fix.accuracy);
    info.gnssFix = {fix.x, mapHeight - fix.y, fix.yaw, fix.accuracy};
}

void ParticleFilter::step() {
    InfoThread& info = infoThread();
    // This mode works from the radio maps and the fix alone: particles are neither moved nor
    // weighed, and a null map pointer marks an inactive radio.
    if (motion.currentMode() == MotionMode::radioMax) {
        RadioMaxInputs inputs;
        inputs.wifiMaps = active.wifi ? &info.wifiMaps : nullptr;
        inputs.bleMaps = active.ble ? &info.bleMaps : nullptr;
        if (active.gnss && gnssHistory.isFixUsable()) {
            inputs.fix = RadioMaxFix{info.gnssFix.x,
                                     info.gnssFix.y,
                                     info.gnssFix.yaw,
                                     info.gnssFix.accuracy,
                                     gpsDefaultFloorIndex,
                                     info.gnssOnDefaultFloor};
        }
        inputs.motionProbability = motion.motionProbability();
        inputs.odometryTimestamp = motion.latestTimestamp();
        estimate_ = radioMax.step(info.radioMaxSum, inputs);
        return;
    }
    if (motion.currentMode() == MotionMode::vehicleVisualOdometry) {
        // A converged vehicle that is standing still keeps its estimate and particles unchanged.
        // All three conditions are needed, so an unconverged filter goes on stepping even at rest.
        const bool settled = motion.motionProbability() < 0.2f && motion.stepLength() < 0.3f && isConverged();
        if (settled) {
            return;
        }
    }
    // Held until the function returns, covering the whole particle update; the two early exits
    // above never take it.
    const std::lock_guard lock(engineMutex);
    motion.motionStep(static_cast<float>(injector.injectionRatio));
    // The order matters from here: weights are computed for the moved particles, normalised, and
    // their sum handed to the resampler. Injection comes after resampling, and the estimate sees
    // the injected particles too.
    computeWeights(info);
    const float weightSum = normaliseWeights(particles_);
    resampler.resampleIfNeeded(weightSum);
    injector.inject(flattening.wifiInterval, flattening.bleInterval);
    estimate_ = hypotheses.positionEstimate();
}

bool headingAllowedOn(const FloorMap& map, const FloorPose& pose) {
    // Rows count down from rowMax as y grows: with rowMax 99 and 0.5 m cells, y = 10 gives row 79.
    // Columns grow with x, so x = 12.3 gives 24.6 and column 24.
    const float rowValue = map.rowMax - pose.y / map.cellSize;
    const float columnValue = pose.x / map.cellSize;
    // Truncated toward zero, (-1, size) holds the grid's cells; NaN fails the test.
    if (!(rowValue > -1.0f && rowValue < static_cast<float>(map.grid->rows()) && columnValue > -1.0f &&
          columnValue < static_cast<float>(map.grid->cols()))) {
        return false;
    }
    const auto row = static_cast<std::int32_t>(rowValue);
    const auto column = static_cast<std::int32_t>(columnValue);
    // The map's own bounds can be narrower than the grid, so a cell that exists in the grid may
    // still be refused.
    if (!(static_cast<float>(row) >= map.rowMin && static_cast<float>(row) <= map.rowMax &&
          static_cast<float>(column) >= map.columnMin && static_cast<float>(column) <= map.columnMax)) {
        return false;
    }
    // Each of the eight bits stands for one 45-degree heading sector; a cell with no bits set
    // refuses every heading and so acts as blocked.
    const std::uint8_t directions = (*map.grid)(row, column);
    if (std::isnan(pose.yaw)) {
        return false;
    }
    if (directions == 0xFF) {
        return true;  // every heading allowed
    }
    constexpr float pi = std::numbers::pi_v<float>;
    // Bit 0 is the heading pi/2, hence the shift. Yaw 0 becomes -pi/2, wraps to 3pi/2 and lands on
    // bit 6; yaw pi lands on bit 2.
    float d = pose.yaw - pi / 2.0f;
    if (d > 2.0f * pi) {
        d -= 2.0f * pi;
    } else if (d < 0.0f) {
        d += 2.0f * pi;
    }
    const float turns = std::nearbyint(d / (pi / 4.0f));
    // Rounding just below a full turn gives 8, which the remainder folds back to bit 0. Adding 8
    // keeps the shift count non-negative for negative turns.
    const std::int32_t bit = ((saturatingCast<std::int32_t>(turns) % 8) + 8) % 8;
    return ((directions >> bit) & 1u) != 0;
}

bool ParticleFilter::headingAllowed(const FloorPose& pose) const {
    // Indexes the floors unchecked, so the caller must have tested the floor index first, as
    // computeWeights does.
    return headingAllowedOn(model->floorMapSet.floors()[pose.floorIndex.value()], pose);
}

FloorIndex ParticleFilter::gnssFloorIndex(const InfoThread& info) const {
    // Outside a fence the default floor applies; inside one its floor id does, and an id the
    // settings do not list becomes kUnknownFloorIndex.
    if (!gnssInFence) {
        return gpsDefaultFloorIndex;
    }
    return model->settings().floorIndexOf(FloorId{info.gnssFenceFloorId}).value_or(kUnknownFloorIndex);
}

void ParticleFilter::computeWeights(const InfoThread& info) {
    stats.clear();
    // The compass is left out of this step when the heading changed by more than 90 degrees.
    const bool compassActive = active.compass && !(std::fabs(motion.headingChange()) > std::numbers::pi_v<float> / 2);
    const std::uint32_t floorCount = static_cast<std::uint32_t>(model->floorMapSet.floors().size());
    // Floor 0 is a mere filler when GNSS is inactive, as fixFloor is read in the GNSS branch
    // alone.
    const FloorIndex fixFloor = active.gnss ? gnssFloorIndex(info) : FloorIndex{0};
    const TrapeziumSimilarity& headingSimilarity = *model->trapeziumSimilarity;
    const double mapHeight = model->floorMapSet.mapHeight();

    for (Particle& particle : particles_) {
        const FloorPose& pose = particle.pose;
        float likelihood = 1.0f;
        if (switches.mapCheck) {
            // A particle off the building's floors is dropped before it can index a floor map, and
            // it is not counted in the map statistics.
            if (!pose.floorIndex.isBelow(floorCount)) {
                particle.weight = 0.0f;
                continue;
            }
            float m = 1e-9f;
            // A particle whose weight was already zero stays dead even on a passable cell. Blocked
            // particles still add 1e-9 to the statistics, but their zero weight ends the loop body
            // below.
            if (particle.weight != 0.0f && headingAllowed(pose)) {
                m = 0.999f;
            } else {
                particle.weight = 0.0f;
            }
            stats.map.add(m);
            likelihood = m;
        }
        // Also catches zero-weight particles when the map check is off, sparing them the
        // likelihood lookups.
        if (particle.weight == 0.0f) {
            continue;
        }

        // Records the flattened value for the sensor's statistics and multiplies it into the
        // particle's likelihood, treating the sensors as independent.
        const auto score = [&](LikelihoodSum& sum, float flattened) {
            sum.add(flattened);
            likelihood *= flattened;
        };
        if (active.wifi) {
            score(stats.wifi,
                  flatten(fingerprintLikelihood(model->wifiRadioModel, pose, info.wifiMaps), flattening.wifi));
        }
        if (active.wifiForest) {
            score(stats.wifiForest,
                  flattenDouble(floorProbability(pose, info.wifiFloorProbabilities), flattening.wifiForest));
        }
        if (active.ble) {
            score(stats.ble, flatten(fingerprintLikelihood(model->bleRadioModel, pose, info.bleMaps), flattening.ble));
        }
        if (active.bleForest) {
            score(stats.bleForest,
                  flattenDouble(floorProbability(pose, info.bleFloorProbabilities), flattening.bleForest));
        }
        if (compassActive) {
            score(stats.compass,
                  flatten(headingLikelihood(headingSimilarity, pose, info.compassValue), flattening.compass));
        }
        if (active.gnss) {
            // Taken in double and passed on as a squared distance, without a root.
            const double dx = static_cast<double>(pose.x) - info.gnssFix.x;
            const double dy = static_cast<double>(pose.y) - info.gnssFix.y;
            const bool offFixFloor = info.gnssOnDefaultFloor && pose.floorIndex != fixFloor;
            score(stats.gnss, flatten(gnss.likelihood(dx * dx + dy * dy, offFixFloor), flattening.gnss));
        }
        if (active.pathLikelihood) {
            score(stats.path, flatten(pathGrid.likelihood(pose.floorIndex, pose.x, pose.y), flattening.path));
        }
        // Fence factors use downward y, so the pose is flipped back here.
        likelihood *= fenceWeightFactors.at(pose.floorIndex, pose.x, mapHeight - pose.y);
        // The prior is the normalised weight, not the old raw one, which served just for the zero
        // test: a likelihood of 0.5 on a prior of 0.0002 gives 0.0001. The results no longer sum
        // to 1, so normaliseWeights must follow.
        particle.weight = static_cast<float>(static_cast<double>(likelihood) * particle.normalizedWeight);
    }
}
