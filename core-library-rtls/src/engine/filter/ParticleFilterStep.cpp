// One set of the particle filter: preparing the set's evidence, then the step that moves,
// weighs, resamples, injects and estimates.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/model/BuildingModel.h"
#include "engine/model/NumericConversions.h"
#include "engine/filter/ParticleFilter.h"
#include "engine/filter/ParticleOrdering.h"
#include "engine/evidence/RadioLikelihood.h"

namespace {

// Quality of a sensor from its flattening constant: 1 for a sharp sensor, 0 for a flat one.
float qualityOf(float constant) {
    // Constants up to 0.2 give 1, 0.6 gives 0.5, and 1 or more gives 0.
    return static_cast<float>(std::clamp(1.25 - 1.25 * static_cast<double>(constant), 0.0, 1.0));
}

bool isFound(const FloorPose& pose) { return !isNoPose(pose); }

}  // namespace

// Expects the per-set flags to be set already and leaves its results in the calling thread's
// InfoThread. step reads them from there, so it has to run on the same thread, after this call.
void ParticleFilter::processReadings(const PhoneSensorReading& reading) {
    InfoThread& info = infoThread();
    // An inactive sensor reports 0 matches instead of keeping the last set's number.
    wifiMatched_ = active_.wifi ? countMatched(model_->wifiRadioModel, reading.wifi.readings) : 0;
    bleMatched_ = active_.ble ? countMatched(model_->bleRadioModel, reading.ble.readings) : 0;
    presence_.update(wifiMatched_, bleMatched_);

    gnssInFence_ = false;
    if (active_.gnss && switches_.gnssOutdoor) {
        for (const Fence& fence : gpsFenceList_) {
            // The raw fix is y down like the fences, so nothing is flipped here. The first fence
            // that contains the fix decides the floor.
            if (fenceContains(fence, reading.location.x, reading.location.y)) {
                gnssInFence_ = true;
                info.gnssFenceFloorId = lowSigned16(fence.floorId.value());
                break;
            }
        }
    }

    // Runs after the fence test because it reads gnssInFence_, and before the quality figures
    // because they are computed from its constants.
    updateFlattening(reading);
    injector_.quality = {qualityOf(flattening_.wifi), qualityOf(flattening_.ble), qualityOf(flattening_.wifiForest),
                         qualityOf(flattening_.bleForest), qualityOf(flattening_.gnss)};

    if (active_.gnss) {
        prepareGnss(reading, info);
    }
    if (active_.wifi) {
        // A false result clears the flag, so computeWeights skips the sensor for this set; the
        // scan interval has already moved on by then.
        active_.wifi = prepareLikelihoodMaps({model_->wifiRadioModel, model_->wifiSimilarities}, info.wifiMaps,
                                             reading.wifi.readings);
    }
    if (active_.wifiForest) {
        // The fence test uses the estimate from before this set's step, not a position from this
        // set.
        if (estimateInside(noWifiFenceList_)) {
            active_.wifiForest = false;
        } else {
            classifyFloors(model_->wifiClassifier, reading.wifi.readings, info.wifiForestInput,
                           info.wifiFloorProbabilities);
        }
    }
    if (active_.ble) {
        active_.ble =
            prepareLikelihoodMaps({model_->bleRadioModel, model_->bleSimilarities}, info.bleMaps, reading.ble.readings);
    }
    if (active_.bleForest) {
        if (estimateInside(noBleFenceList_)) {
            active_.bleForest = false;
        } else {
            classifyFloors(model_->bleClassifier, reading.ble.readings, info.bleForestInput,
                           info.bleFloorProbabilities);
        }
    }
    if (active_.compass) {
        info.compassValue = prepareCompass(model_->buildingOrientation, reading.compass);
    }
    if (active_.pathRebuild) {
        pathGrid_.rebuild(reading.path.points);
    }
    if (active_.visualOdometry) {
        // If both kinds are active, visual odometry wins and the pedometer reading is dropped.
        motion_.pushOdometry(reading.visualOdometry);
    } else if (active_.pedometer) {
        motion_.pushOdometry(reading.pedometer);
    }
    // Passed on with every set, ahead of the altimeter reading, so a toggled switch takes effect
    // here.
    motion_.setUseBarometer(switches_.barometer);
    if (active_.altimeter) {
        motion_.pushAltimeter(reading.altimeter);
    }
}

void ParticleFilter::updateFlattening(const PhoneSensorReading& reading) {
    if (active_.ble) {
        flattening_.ble =
            flattening_.radioConstant(reading.timestamp, flattening_.lastBleTime, flattening_.bleInterval);
    }
    if (active_.wifi) {
        flattening_.wifi =
            flattening_.radioConstant(reading.timestamp, flattening_.lastWifiTime, flattening_.wifiInterval);
    }
    if (active_.bleForest) {
        // Uses the radio constant refreshed above, so the order matters: a BLE constant of 0.6
        // gives 0.15, which makes the classifier count more than the radio map.
        flattening_.bleForest = flattening_.ble * flattening_.forestShare;
    }
    if (active_.wifiForest) {
        flattening_.wifiForest = flattening_.wifi * flattening_.forestShare;
    }
    if (active_.gnss) {
        flattening_.gnss = flattening_.gnssConstant(reading.location.accuracy);
    }
    // Inside a GNSS fence outdoors the radios hardly count.
    if (switches_.gnssOutdoor && gnssInFence_ && switches_.gps) {
        // Comes last in order to override the constants computed above. With 100 a likelihood of 0
        // still flattens to 100/101, about 0.99. BLE keeps more say: with bleOverride at 0.6, a
        // likelihood of 0 becomes 0.6/1.6 = 0.375.
        flattening_.wifi = 100.0f;
        flattening_.bleForest = 100.0f;
        flattening_.wifiForest = 100.0f;
        flattening_.ble = flattening_.bleOverride;
    }
}

void ParticleFilter::prepareGnss(const PhoneSensorReading& reading, InfoThread& info) {
    const LocationReading& fix = reading.location;
    const float mapHeight = model_->floorMapSet.mapHeight();
    const bool converged = isConverged();
    const bool radioPresent = presence_.radioPresent() != 0.0f;
    bool onDefaultFloor = false;
    const auto& floors = model_->floorMapSet.floors();
    // A default floor that is not in the building leaves onDefaultFloor false, so the fix is not
    // tied to a floor.
    if (gpsDefaultFloorIndex_.isBelow(floors.size())) {
        const FloorPose pose{gpsDefaultFloorIndex_, fix.x, mapHeight - fix.y, 0.0f, fix.yaw};
        onDefaultFloor = isFound(model_->floorMapSet.snapToPassable(floors[gpsDefaultFloorIndex_.value()], pose, 5.0f));
    }
    // Once the filter has converged and radio is present, the fix no longer binds particles to the
    // default floor.
    info.gnssOnDefaultFloor = onDefaultFloor && (!converged || !radioPresent);
    // The history keeps y as received, whereas info.gnssFix gets y up: with a map height of 50, y
    // = 12 is stored as 38.
    gnssHistory_.record(fix.x, fix.y, fix.yaw, fix.accuracy);
    info.gnssFix = {fix.x, mapHeight - fix.y, fix.yaw, fix.accuracy};
}

void ParticleFilter::step() {
    InfoThread& info = infoThread();
    if (motion_.currentMode() == MotionMode::radioMax) {
        RadioMaxInputs inputs;
        // A null pointer tells the estimator that this radio brought no maps in this set.
        inputs.wifiMaps = active_.wifi ? &info.wifiMaps : nullptr;
        inputs.bleMaps = active_.ble ? &info.bleMaps : nullptr;
        // Without enough usable fixes inputs.fix stays unset. Only this mode asks the history; the
        // particle weighting does not.
        if (active_.gnss && gnssHistory_.isFixUsable()) {
            inputs.fix = RadioMaxFix{info.gnssFix.x,        info.gnssFix.y,        info.gnssFix.yaw,
                                     info.gnssFix.accuracy, gpsDefaultFloorIndex_, info.gnssOnDefaultFloor};
        }
        inputs.motionProbability = motion_.motionProbability();
        inputs.odometryTimestamp = motion_.latestTimestamp();
        estimate_ = radioMax_.step(info.radioMaxSum, inputs);
        return;
    }
    if (motion_.currentMode() == MotionMode::vehicleVisualOdometry) {
        // A vehicle standing still with a converged estimate keeps its particles and estimate, and
        // the set's evidence goes unused.
        const bool settled = motion_.motionProbability() < 0.2f && motion_.stepLength() < 0.3f && isConverged();
        if (settled) {
            return;
        }
    }
    const std::lock_guard lock(engineMutex_);
    // Reads the injection ratio as it stands before this step's own inject call.
    motion_.motionStep(static_cast<float>(injector_.injectionRatio));
    computeWeights(info);
    // The sum is taken before the weights are scaled, so it still shows how well the particles
    // fitted the evidence, which the resampler needs to see.
    const float weightSum = normaliseWeights(particles_);
    resampler_.resampleIfNeeded(weightSum);
    injector_.inject(flattening_.wifiInterval, flattening_.bleInterval);
    // The estimate is taken last, so it is formed from the resampled and injected particles.
    estimate_ = hypotheses_.positionEstimate();
}

namespace {

// Always inline: the weighting loop asks it per particle.
[[gnu::always_inline]] inline bool headingAllowedInline(const FloorMap& map, const FloorPose& pose) {
    // Rows count downwards while y points up. With rowMax 99 and a cell size of 0.5, the point x =
    // 10, y = 10 lies in row 79, column 20.
    const float rowValue = map.rowMax - pose.y / map.cellSize;
    const float columnValue = pose.x / map.cellSize;
    // Truncated toward zero, (-1, size) holds the grid's cells; NaN fails the test.
    if (!(rowValue > -1.0f && rowValue < static_cast<float>(map.grid->rows()) && columnValue > -1.0f &&
          columnValue < static_cast<float>(map.grid->cols()))) {
        return false;
    }
    // The range test has to come first, because converting an out-of-range or NaN float to an
    // integer is undefined.
    const auto row = static_cast<std::int32_t>(rowValue);
    const auto column = static_cast<std::int32_t>(columnValue);
    if (!(static_cast<float>(row) >= map.rowMin && static_cast<float>(row) <= map.rowMax &&
          static_cast<float>(column) >= map.columnMin && static_cast<float>(column) <= map.columnMax)) {
        return false;
    }
    const std::uint8_t directions = (*map.grid)(row, column);
    // Stands before the 0xFF shortcut, so a NaN yaw is refused even on a cell open to every
    // heading.
    if (std::isnan(pose.yaw)) {
        return false;
    }
    if (directions == 0xFF) {
        return true;  // every heading allowed
    }
    constexpr float pi = std::numbers::pi_v<float>;
    // Yaw π/2 gives bit 0, yaw π gives d = π/2 and bit 2, and yaw 0 gives d = -π/2, wrapped to
    // 3π/2, and bit 6.
    float d = pose.yaw - pi / 2.0f;
    if (d > 2.0f * pi) {
        d -= 2.0f * pi;
    } else if (d < 0.0f) {
        d += 2.0f * pi;
    }
    const float turns = std::nearbyint(d / (pi / 4.0f));
    // A d just below 2π rounds to 8 and wraps to bit 0. Adding 8 before the second remainder keeps
    // the bit non-negative for yaws further out than the single correction above covers.
    const std::int32_t bit = ((saturatingCast<std::int32_t>(turns) % 8) + 8) % 8;
    return ((directions >> bit) & 1u) != 0;
}

}  // namespace

bool headingAllowedOn(const FloorMap& map, const FloorPose& pose) { return headingAllowedInline(map, pose); }

inline bool ParticleFilter::headingAllowed(const FloorPose& pose) const {
    // The floor index is not checked here; computeWeights tests it against the floor count first.
    return headingAllowedInline(model_->floorMapSet.floors()[pose.floorIndex.value()], pose);
}

FloorIndex ParticleFilter::gnssFloorIndex(const InfoThread& info) const {
    if (!gnssInFence_) {
        return gpsDefaultFloorIndex_;
    }
    // A fence floor that the settings do not list gives kUnknownFloorIndex.
    return model_->settings().floorIndexOf(FloorId{info.gnssFenceFloorId}).value_or(kUnknownFloorIndex);
}

void ParticleFilter::computeWeights(const InfoThread& info) {
    // Sums and constants in locals: the loop's float stores to the particles could otherwise
    // alias the members, and every particle would reload and store them.
    LikelihoodStats stats;
    const LikelihoodFlattening flattening = flattening_;
    // A heading change of more than a quarter turn leaves the compass out of this step. Written as
    // a negated test, it keeps the compass when the change is NaN.
    const bool compassActive = active_.compass && !(std::fabs(motion_.headingChange()) > std::numbers::pi_v<float> / 2);
    const std::uint32_t floorCount = static_cast<std::uint32_t>(model_->floorMapSet.floors().size());
    const FloorIndex fixFloor = active_.gnss ? gnssFloorIndex(info) : FloorIndex{0};
    const TrapeziumSimilarity& headingSimilarity = *model_->trapeziumSimilarity;
    const double mapHeight = model_->floorMapSet.mapHeight();

    for (Particle& particle : particles_) {
        const FloorPose& pose = particle.pose;
        float likelihood = 1.0f;
        if (switches_.mapCheck) {
            if (!pose.floorIndex.isBelow(floorCount)) {
                // A particle on no floor of the building dies without entering the map statistics.
                particle.weight = 0.0f;
                continue;
            }
            float m = 1e-9f;
            // A particle that is already dead stays dead even on a walkable cell. The mean of
            // these values is close to the share of allowed particles: 5 of 10 give 4.995/10,
            // about 0.5.
            if (particle.weight != 0.0f && headingAllowed(pose)) {
                m = 0.999f;
            } else {
                particle.weight = 0.0f;
            }
            stats.map.add(m);
            likelihood = m;
        }
        // Dead particles skip the sensors, so the sensor means cover only the survivors and their
        // counts can be lower than the map count.
        if (particle.weight == 0.0f) {
            continue;
        }

        // Both the statistics and the product take the flattened value. With a positive constant,
        // a likelihood of 0 does not wipe the particle out: c = 0.2 still leaves 0.2/1.2, about
        // 0.17.
        const auto score = [&](LikelihoodSum& sum, float flattened) {
            sum.add(flattened);
            likelihood *= flattened;
        };
        if (active_.wifi) {
            score(stats.wifi,
                  flatten(fingerprintLikelihood(model_->wifiRadioModel, pose, info.wifiMaps), flattening.wifi));
        }
        if (active_.wifiForest) {
            score(stats.wifiForest,
                  flattenDouble(floorProbability(pose, info.wifiFloorProbabilities), flattening.wifiForest));
        }
        if (active_.ble) {
            score(stats.ble, flatten(fingerprintLikelihood(model_->bleRadioModel, pose, info.bleMaps), flattening.ble));
        }
        if (active_.bleForest) {
            score(stats.bleForest,
                  flattenDouble(floorProbability(pose, info.bleFloorProbabilities), flattening.bleForest));
        }
        if (compassActive) {
            score(stats.compass,
                  flatten(headingLikelihood(headingSimilarity, pose, info.compassValue), flattening.compass));
        }
        if (active_.gnss) {
            // Particle and fix are both in y-up axes here, and the likelihood takes the squared
            // distance, so no root is needed.
            const double dx = static_cast<double>(pose.x) - info.gnssFix.x;
            const double dy = static_cast<double>(pose.y) - info.gnssFix.y;
            const bool offFixFloor = info.gnssOnDefaultFloor && pose.floorIndex != fixFloor;
            score(stats.gnss, flatten(gnss_.likelihood(dx * dx + dy * dy, offFixFloor), flattening.gnss));
        }
        if (active_.pathLikelihood) {
            score(stats.path, flatten(pathGrid_.likelihood(pose.floorIndex, pose.x, pose.y), flattening.path));
        }
        // The fence factor is neither flattened nor counted in the statistics, so it acts at full
        // strength. Its lookup wants y down, hence the flip.
        likelihood *= fenceWeightFactors_.at(pose.floorIndex, pose.x, mapHeight - pose.y);
        // Multiplying by the normalised weight carries earlier evidence forward: a likelihood of
        // 0.5 on 0.0002 gives 0.0001.
        particle.weight = static_cast<float>(static_cast<double>(likelihood) * particle.normalizedWeight);
    }
    // Published in one go after the loop, before step calls the injector, which was given stats_
    // at construction.
    stats_ = stats;
}
