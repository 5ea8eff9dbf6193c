/*
 * Runs the particle filter for one building behind the worker interface. Each sensor set is copied
 * into currentReading, cleaned up and marked for new evidence before the engine steps; the
 * resulting status then decides which kind of response is sent. Configurations and commands change
 * the engine between sets, and a requested reinitialisation waits for the next set. One mutex
 * keeps sets and commands from overlapping, and the timestamps in last_ carry over from set to set
 * to tell new scans from repeated ones.
 */
#include "engine/filter/WorkerParticleFilter.h"

#include <algorithm>
#include <cmath>

#include "Messages.pb.h"
#include "engine/model/BuildingModel.h"
#include "engine/model/StableSort.h"

using rtls::inputMessages::Config;
using rtls::inputMessages::OrbenaMessage;
using rtls::inputMessages::Set;

WorkerParticleFilter::WorkerParticleFilter(const BuildingModel* model, std::uint64_t buildingIdentifier)
    : model_(model), buildingIdentifier_(buildingIdentifier), engine_(model, buildingIdentifier) {}

WorkerParticleFilter::~WorkerParticleFilter() {
    // A set or command in progress on another thread ends before the filter goes.
    const std::lock_guard lock(workerMutex);
}

// Messages carry floor ids in 64 bits; the low 32 bits, read as signed, are the id.
FloorIndex WorkerParticleFilter::floorIndexOf(std::uint64_t floorId) const {
    // The unsigned step drops the high bits first: 4294967295 becomes -1. The response reverses
    // this when it writes the level.
    const FloorId wanted{static_cast<std::int32_t>(static_cast<std::uint32_t>(floorId))};
    return model_->settings().floorIndexOf(wanted).value_or(kUnknownFloorIndex);
}

// Holds the lock from reading the set to sending the answer. The order matters: the flags are
// derived from the filled currentReading, and the engine needs them before it steps.
void WorkerParticleFilter::processSet(const OrbenaMessage& envelope) {
    const std::lock_guard lock(workerMutex);
    fillPhoneSensorReading(envelope, currentReading);
    remapWifiIdentifiers();
    mapPathFloors();
    markNewReadings(envelope);
    // Done before the new readings are processed, so this set's evidence goes into the restarted
    // filter and is not wiped by the restart.
    if (reinitPending_) {
        engine_.reinitialise();
        reinitPending_ = false;
    }
    engine_.processReadings(currentReading);
    engine_.step();

    status_.updateStatus(engine_.statusInputs());
    engine_.updateAccuracy();
    // Other states are neither smoothed nor remembered as the last converged pose. Radio-max mode
    // skips the smoothing but still stores its pose, which is taken after any smoothing.
    if (status_.status == kStatusConverged) {
        if (engine_.motionMode() != MotionMode::radioMax) {
            engine_.smoothEstimate();
        }
        engine_.setLastConvergedPose(engine_.estimate().pose);
    }
    buildParticleFilterResponse(envelope);
}

// Scanned Wi-Fi addresses that the model knows under another identifier take that one;
// of two readings that end up with one identifier the later one stays.
void WorkerParticleFilter::remapWifiIdentifiers() {
    // Without a map the readings keep their order and any duplicates.
    if (model_->macMap.empty()) {
        return;
    }
    auto& readings = currentReading.wifi.readings;
    for (auto& reading : readings) {
        const auto mapped = model_->macMap.find(reading.identifier);
        if (mapped != model_->macMap.end()) {
            reading.identifier = mapped->second;
        }
    }
    // Stable, so the last of each run of equal identifiers is the later reading.
    stableSortInPlace(readings,
                      [](const RadioScanReading& a, const RadioScanReading& b) { return a.identifier < b.identifier; });
    // Compacts in place. Sorted identifiers 5, 5, 9 keep the second and third readings, moved to
    // slots 0 and 1. The write position never passes the read position, so no unread entry is
    // overwritten.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const bool lastOfRun = i + 1 == readings.size() || readings[i + 1].identifier != readings[i].identifier;
        if (lastOfRun) {
            readings[kept++] = readings[i];
        }
    }
    readings.resize(kept);
}

void WorkerParticleFilter::mapPathFloors() {
    for (PathPoint& point : currentReading.path.points) {
        point.floorIndex = model_->settings().floorIndexOf(point.floorId).value_or(kUnknownFloorIndex);
    }
}

// Decides which sensors bring evidence to this step. Wi-Fi and BLE need a timestamp later than the
// last one, while a path is rebuilt on any change of its timestamp, even to an earlier one.
void WorkerParticleFilter::markNewReadings(const OrbenaMessage& envelope) {
    const Set& set = envelope.has_set() ? envelope.set() : Set::default_instance();
    const bool wifiNew = set.has_wifi() && last_.wifi < set.wifi().timestamp();
    const bool bleNew = set.has_ble() && last_.ble < set.ble().timestamp();
    const bool pathActive = set.has_pathpositions() && set.pathpositions().pathactived();
    const bool pathNew = pathActive && set.pathpositions().timestamp() != last_.path;
    // Stored after the comparisons above, which need the old values. A set without a scan resets
    // its time to 0, so a scan stamped 100 that returns after such a gap counts as new again.
    last_.wifi = set.has_wifi() ? set.wifi().timestamp() : 0;
    last_.ble = set.has_ble() ? set.ble().timestamp() : 0;
    last_.path = set.has_pathpositions() ? set.pathpositions().timestamp() : 0;

    bool gnssNew = false;
    if (set.has_gnsslocation()) {
        const auto& location = set.gnsslocation();
        // A fix without an earth location gets time 0, which cannot be later than the stored time,
        // so it is not used.
        const std::uint64_t fixTime = location.has_earthlocation() ? location.earthlocation().timestamp() : 0;
        // The time is stored just for accepted fixes. One too far from passable ground leaves
        // last_.gnss alone and can be tested again in a later set.
        if (last_.gnss < fixTime && model_->floorMapSet.isNearPassable(location.pose().x(), location.pose().y(),
                                                                       engine_.nearBuildingRadius())) {
            gnssNew = true;
            last_.gnss = fixTime;
        }
    }
    const LocationReading& location = currentReading.location;
    // A NaN compares as nonzero here, as it does on the device.
    const bool locationValid =
        location.x != 0.0f || location.y != 0.0f || (location.yaw != 0.0f && location.accuracy != 0.0f);

    // A new timestamp is not enough: a scan that holds no readings leaves both the direct scoring
    // and the forest of that radio inactive.
    const bool wifiScan = wifiNew && !currentReading.wifi.readings.empty();
    const bool bleScan = bleNew && !currentReading.ble.readings.empty();
    engine_.setCompassActive(set.has_compass());
    engine_.setWifiActive(wifiScan);
    engine_.setWifiForestActive(wifiScan);
    engine_.setBleActive(bleScan);
    engine_.setBleForestActive(bleScan);
    engine_.setAltimeterActive(set.has_altimeter());
    // An active path is scored in each set, but rebuilt just when its timestamp changes.
    engine_.setPathLikelihoodActive(pathActive);
    engine_.setPathRebuild(pathNew);
    engine_.setGnssActive(gnssNew && locationValid);
    const std::uint64_t odometryTime = set.has_visualodometry() ? set.visualodometry().timestamp() : 0;
    engine_.setVisualOdometryActive(set.has_visualodometry() && last_.visualOdometry < odometryTime);
    // Follows the comparison above, which needs the previous time. A set without odometry stores
    // 0.
    last_.visualOdometry = odometryTime;
    engine_.setPedometerActive(set.has_pedometer());
}

void WorkerParticleFilter::buildParticleFilterResponse(const OrbenaMessage& envelope) {
    const FloorPose& pose = engine_.estimate().pose;
    // A NaN in the accuracy or the pose sends no answer at all for this set.
    if (std::isnan(engine_.accuracy()) || std::isnan(pose.x) || std::isnan(pose.y) || std::isnan(pose.yaw)) {
        return;
    }
    auto& response = responses_.freshAnswerToSet(envelope);

    switch (status_.status) {
        case kStatusInvalidPose:
            // Calling the mutable accessor is enough to mark this branch as present; the message
            // itself stays empty.
            response.mutable_invalid();
            break;
        case kStatusConverged:
        case kStatusNotConverged: {
            auto& positioning = *response.mutable_positioning();
            positioning.mutable_pose()->set_x(pose.x);
            positioning.mutable_pose()->set_y(pose.y);
            positioning.mutable_pose()->set_yaw(pose.yaw);
            const auto floorId = model_->settings().floorIdAt(pose.floorIndex);
            // Going through 32 unsigned bits keeps a negative id from being sign-extended: -1 is
            // sent as 4294967295. A floor index without an id is sent as level 0.
            positioning.set_level(floorId ? std::uint64_t{static_cast<std::uint32_t>(floorId->value())} : 0);
            positioning.set_building(buildingIdentifier_);
            positioning.set_radius(engine_.accuracy());
            positioning.set_converged(status_.status == kStatusConverged);
            positioning.set_yawconverged(status_.yawConverged == 1);
            positioning.mutable_debugpositioning()->set_numwifismatched(engine_.wifiMatched());
            positioning.mutable_debugpositioning()->set_numblesmatched(engine_.bleMatched());
            break;
        }
        case kStatusOutOfBuilding:
            response.mutable_outofbuilding();
            break;
        default:
            response.mutable_unknown();
            break;
    }
    // Runs while processSet holds workerMutex, so the sender must not call back into processSet or
    // runCommand on this thread. The response lives in the arena and is gone once the next one is
    // built.
    responseSender(response);
}

void WorkerParticleFilter::processConfig(const OrbenaMessage& envelope) {
    // An envelope without a config is not ignored: the field defaults are applied as if they had
    // been sent.
    const Config& config = envelope.has_config() ? envelope.config() : Config::default_instance();
    engine_.setUseBle(config.useble());
    engine_.setUseWifi(config.usewifi());
    // Can switch the limitation on but not off; a false value leaves an earlier setting in force.
    if (config.haswifiscanlimitations()) {
        runCommand(kCommandWifiScanLimitations, {});
        engine_.applyLimitedScanThreshold();
    }
    engine_.setUseBarometer(config.usebarometer());
    // Id 0 means that no default floor was given, so the earlier one stays.
    if (config.gpsdefaultfloorid() != 0) {
        engine_.setGpsDefaultFloor(floorIndexOf(config.gpsdefaultfloorid()));
    }
    if (config.returngpsposeoutdoors()) {
        runCommand(kCommandGnssOutdoor, {});
    }
    engine_.setUseGps(config.usegps());
    // Both GNSS commands end in the same engine call, so usegps alone also enables the outdoor
    // mode, even when returngpsposeoutdoors is false.
    if (config.usegps()) {
        runCommand(kCommandGnssOutdoorWithGps, {});
    }
    engine_.setUseWifiFloorClassifier(config.usewififloorclassifier());
    engine_.setUseBleFloorClassifier(config.useblefloorclassifier());
    switch (config.motionmode()) {
        case Config::WALK:
            runCommand(kCommandWalkMode, {});
            break;
        case Config::DRIVE:
            runCommand(kCommandDriveMode, {});
            break;
        case Config::WIFIMAX:
        case Config::RADIOMAX:
            runCommand(kCommandRadioMaxMode, {});
            break;
        case Config::VEHICLE_VISUAL_ODOMETRY:
            runCommand(kCommandVehicleVisualOdometryMode, {});
            break;
        case Config::WALK_VISUAL_ODOMETRY:
            runCommand(kCommandWalkVisualOdometryMode, {});
            break;
        // Any other mode leaves the current motion mode unchanged.
        default:
            break;
    }
}

// Fills the pose without touching the engine; it takes effect when passed to runCommand with
// kCommandStartAtPose. A missing init message gives the field defaults, and a floor outside the
// building gives kUnknownFloorIndex.
void WorkerParticleFilter::readInitialPose(const OrbenaMessage& envelope, InitialPose& pose) {
    const auto& init = envelope.has_init() ? envelope.init() : rtls::inputMessages::InitPositioned::default_instance();
    pose.x = init.x();
    pose.y = init.y();
    pose.yaw = init.yaw();
    pose.radius = init.radius();
    pose.yawKnown = init.yawconf();
    pose.floorIndex = floorIndexOf(init.floor());
}

// Takes workerMutex itself, and a std::mutex cannot be locked twice by one thread, so callers must
// not hold it.
void WorkerParticleFilter::runCommand(std::int32_t command, InitialPose pose) {
    const std::lock_guard lock(workerMutex);
    switch (command) {
        case kCommandReinitialise:
            // Just noted here and carried out by the next processSet; several requests before that
            // set result in one restart.
            reinitPending_ = true;
            break;
        case kCommandToggleWifi:
            engine_.toggleWifi();
            break;
        case kCommandToggleBle:
            engine_.toggleBle();
            break;
        case kCommandToggleCompass:
            engine_.toggleCompass();
            break;
        case kCommandToggleGps:
            engine_.toggleGps();
            break;
        case kCommandToggleBarometer:
            engine_.toggleBarometer();
            break;
        case kCommandTogglePathPositions:
            engine_.togglePathPositions();
            break;
        case kCommandToggleMapCheck:
            engine_.toggleMapCheck();
            break;
        case kCommandStartAtPose:
            engine_.startAtPose(pose.floorIndex, pose.yawKnown, pose.x, pose.y, pose.yaw, pose.radius);
            // Cancels a waiting restart, which would otherwise discard this start pose at the next
            // set.
            reinitPending_ = false;
            break;
        case kCommandDriveMode:
            engine_.setDriveMode();
            break;
        case kCommandWalkMode:
            engine_.setWalkMode();
            break;
        case kCommandRadioMaxMode:
            engine_.setRadioMaxMode();
            break;
        case kCommandVehicleVisualOdometryMode:
            engine_.setVehicleVisualOdometryMode();
            break;
        case kCommandWalkVisualOdometryMode:
            engine_.setWalkVisualOdometryMode();
            break;
        case kCommandWifiScanLimitations:
            engine_.enableWifiScanLimitations();
            break;
        case kCommandGnssOutdoor:
        case kCommandGnssOutdoorWithGps:
            engine_.enableGnssOutdoor();
            break;
        case kCommandPedometer:
            engine_.enablePedometer();
            break;
        // kCommandNone and codes outside the list do nothing.
        default:
            break;
    }
}
