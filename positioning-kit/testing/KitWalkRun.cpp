/*
 * Runs the kit against a loopback server on virtual time and measures how well its locations
 * follow a known walk. A playback feeds the simulated sensors while the run loop alternates
 * between waiting for network answers and advancing the clock in small steps. A delegate stamps
 * what the location manager reports with the walk's own time, and the scoring functions later look
 * up the true position at that time. The run touches process-wide hardware and kit state, which it
 * resets at the start and partly clears again at the end, so runs must not overlap in one process.
 */
#include "KitWalkRun.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "Communication/OBNNetworkManager.h"
#include "FixtureServer.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"
#include "Location/OBNIndoorPositioningManager.h"
#include "Location/BuildingDetection/OBNBuildingDetectorManager.h"
#include "Location/OBNLocationManager.h"
#include "Location/OBNOutdoorPositioningManager.h"
#include "Location/OBNPositioningManagerProvider.h"
#include "NetworkRest/OBNServices.h"
#include "NetworkRest/WKRCommunicationManager.h"
#include "RealTime/OBNRealtimeUploadManager.h"
#include "Repository/OBNInternalCommunicationManager.h"
#include "SampleBuildingDataset.h"
#include "SensorWalkDriver.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/network/URLSession.h"
#include "platform/sensors/BluetoothHardware.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/MotionHardware.h"
#include "platform/testing/ScratchFolder.h"

namespace sensorwalk {
namespace {

// Virtual time stands still while a loopback answer is awaited, for at most this long in real time.
constexpr double kNetworkWaitSeconds = 10.0;
// Virtual time moves by this much per turn of the run loop, so it is also the resolution of
// detectedAt.
constexpr double kStepSeconds = 0.1;

// The kit's own positioning managers, talking to the loopback cloud instead of the shared ones.
class LoopbackManagers : public OBNPositioningManagerProvider {
public:
    LoopbackManagers(const std::shared_ptr<OBNCommunicationManager>& repository,
                     const std::shared_ptr<OBNNetworkManager>& network)
        : indoor(OBNIndoorPositioningManager::make(repository)),
          outdoor(OBNOutdoorPositioningManager::make(repository)) {
        // The dispatcher has its own repository and upload members; both are set here so that its
        // traffic goes through the loopback network as well.
        indoor->dispatcher->server->repository = repository;
        indoor->dispatcher->uploads = std::make_shared<OBNInternalCommunicationManager>(network);
    }
    std::shared_ptr<OBNPositioningManagerInterface> indoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& listener,
        const std::shared_ptr<OBNBeaconManager>& beacons) override {
        // The same indoor object is returned on each call; a null argument keeps the listener or
        // beacon manager already set. runKitWalk relies on this when it polls `indoor` directly.
        if (listener) indoor->locationListener = listener;
        if (beacons) indoor->bleManager = beacons;
        return indoor;
    }
    std::shared_ptr<OBNPositioningManagerInterface> outdoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& listener) override {
        if (listener) outdoor->locationListener = listener;
        return outdoor;
    }
    void completeOutdoorLocationForRealtime(const std::shared_ptr<OBNLocation>& location) override {
        outdoor->completeOutdoorLocationForRealtime(location);
    }

    std::shared_ptr<OBNIndoorPositioningManager> indoor;
    std::shared_ptr<OBNOutdoorPositioningManager> outdoor;
};

// Writes straight into the caller's result and reads the caller's playback, both held by
// reference, so both must outlive the delegate.
class RecordingDelegate : public OBNLocationDelegate {
public:
    RecordingDelegate(KitWalkResult& result, const WalkPlayback& driver) : result_(result), driver_(driver) {}
    void locationManagerDidUpdateLocation(OBNLocationManager&, const std::shared_ptr<OBNLocation>& location) override {
        const double now = driver_.elapsed();
        result_.locations.push_back({now, location});
        // Set once, by the first location that has an indoor position; time and building come from
        // that same location, so they belong together.
        if (!result_.firstIndoorAt && location->position && location->position->isIndoor()) {
            result_.firstIndoorAt = now;
            result_.firstIndoorBuilding = location->position->buildingIdentifier;
        }
    }
    void locationManagerDidFailWithError(OBNLocationManager&, const platform::Error& error) override {
        result_.errors.push_back(error);
    }
    void locationManagerDidUpdateState(OBNLocationManager&, std::int32_t state) override {
        result_.states.push_back(state);
    }

private:
    KitWalkResult& result_;
    const WalkPlayback& driver_;
};

class RawWalkPlayback : public WalkPlayback {
public:
    // duration_ is declared before driver_ and so is initialised first, which lets it read the
    // walk before the pointer is moved away. Swapping the two members would read a moved-from
    // pointer.
    RawWalkPlayback(std::shared_ptr<const RawSensorWalk> walk, const std::string& proximityUuid)
        : duration_(walk->duration()), driver_(std::move(walk), proximityUuid) {}
    void start() override { driver_.start(); }
    void stop() override { driver_.stop(); }
    double elapsed() const override { return driver_.elapsed(); }
    double duration() const override { return duration_; }

private:
    double duration_;
    SensorWalkDriver driver_;
};

class RecordingPlayback : public WalkPlayback {
public:
    explicit RecordingPlayback(platform::SensorRecording recording) : recording_(std::move(recording)) {}
    void start() override {
        startBoot_ = platform::clock().secondsSinceBoot();
        recording_.play();
    }
    // There is nothing to halt by then: runKitWalk calls this only once elapsed() has reached
    // duration().
    void stop() override {}
    // Counts from the boot clock reading taken in start(), and stays 0 until start() is called.
    double elapsed() const override { return startBoot_ ? platform::clock().secondsSinceBoot() - *startBoot_ : 0.0; }
    double duration() const override { return recording_.duration(); }

private:
    platform::SensorRecording recording_;
    std::optional<double> startBoot_;
};

// Gives the run a device with no leftover sensor state. Authorization is set after the location
// hardware's reset so that the reset cannot undo it.
void freshDevice() {
    platform::LocationHardware::shared().reset();
    platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
    platform::MotionHardware::shared().reset();
    platform::BluetoothHardware::shared().reset();
    OBNSensorsBuffer::sharedBuffer() = OBNSensorsBuffer();
}

OBNLocationRequest productRequest(const std::string& proximityUuid) {
    OBNLocationRequest request;  // no building: global mode
    request.useGps = true;
    request.useLocationsCache = true;
    request.setRealtimeUpdateInterval(1800);
    request.outdoorLocationOptions->buildingDetector = OBNOutdoorLocationOptions::kOBNBLE;
    // The building's beacons are not in the kit's default regions: the host names their UUID.
    request.beaconFilters = std::vector<OBNBeaconFilter>{OBNBeaconFilter(proximityUuid)};
    return request;
}

}  // namespace

std::shared_ptr<WalkPlayback> playbackOf(std::shared_ptr<const RawSensorWalk> walk, const std::string& proximityUuid) {
    return std::make_shared<RawWalkPlayback>(std::move(walk), proximityUuid);
}

std::shared_ptr<WalkPlayback> playbackOf(platform::SensorRecording recording) {
    return std::make_shared<RecordingPlayback>(std::move(recording));
}

std::vector<TruthLine> truthOf(const RawSensorWalk& walk) {
    std::vector<TruthLine> truth;
    for (std::size_t second = 0; second < walk.seconds.size(); ++second) {
        const RawWalkSecond& at = walk.seconds[second];
        // The index doubles as the timestamp: three seconds give lines at 0, 1 and 2, already in
        // the time order that truthAt needs.
        truth.push_back({static_cast<double>(second), at.floorId, at.pose.x, at.pose.y});
    }
    return truth;
}

namespace {

RawSensorWalk sampleRawWalk(const SampleBuilding& building, std::uint32_t seconds) {
    RawWalkOptions options;
    options.seconds = seconds;
    return simulateRawSensorWalk(building, options);
}

}  // namespace

KitWalkInput sampleKitWalkInput(const SampleBuilding& building, std::uint32_t seconds) {
    RawWalkOptions options;
    options.seconds = seconds;
    return sampleKitWalkInput(building, options);
}

KitWalkInput sampleKitWalkInput(const SampleBuilding& building, const RawWalkOptions& options) {
    // The playback and the truth come from one simulated walk, so the positions scored against are
    // the ones that produced the sensor readings.
    auto walk = std::make_shared<const RawSensorWalk>(simulateRawSensorWalk(building, options));
    return {fixture::makeSampleBuildingDataset(building), playbackOf(walk, building.beaconProximityUuid),
            building.beaconProximityUuid, truthOf(*walk)};
}

// The options differ from their defaults only in `seconds`, as in the `seconds` overload of
// sampleKitWalkInput, so both describe the same walk when given the same building and length.
SimulatedWalk sampleWalkSession(const SampleBuilding& building, std::uint32_t seconds, RawWalkMotion motion) {
    return simulateWalkOf(building, sampleRawWalk(building, seconds), WalkScenario::named("no-init"), motion);
}

// The input is const but its playback is shared, not copied, so a run starts and consumes the
// caller's playback. The dataset is copied into the server's options and stays as it was.
KitWalkResult runKitWalk(const KitWalkInput& input) {
    KitWalkResult result;
    platform::ManualExecutor executor;
    platform::testing::ScratchFolder root;  // the app's files for this run
    OBNServices::clearAllData();
    fixture::FixtureServer::Options options;
    options.dataset = input.dataset;
    fixture::FixtureServer server(std::move(options));
    // Must come before baseUrl() is read: the port is left at 0, meaning any free one, so the
    // address is known only once the server has bound.
    server.start();
    auto session = platform::URLSession::make(platform::URLSessionConfiguration::defaultConfiguration());
    auto queue = WKRCommunicationManager::make(server.baseUrl(), session);
    auto network = OBNNetworkManager::make(queue, session);
    auto repository = OBNCommunicationManager::make(network);
    freshDevice();
    if (!OBNServices::provideAPIKey(server.account().apiKey, server.account().email)) {
        throw std::runtime_error("the kit refused the loopback cloud's API key");
    }

    WalkPlayback& driver = *input.playback;
    auto managers = std::make_shared<LoopbackManagers>(repository, network);
    auto manager = OBNLocationManager::make(
        {managers, std::make_shared<OBNBuildingDetectorManager>(repository), OBNRealtimeUploadManager::make(network)});
    auto delegate = std::make_shared<RecordingDelegate>(result, driver);
    manager->setDelegate(delegate);
    // Looks only at the queue's task count, so work already handed to the executor may still be
    // pending when this turns true.
    auto networkSettled = [&] { return queue->queuedTaskCount() == 0; };

    driver.start();
    // The manager is main queue only.
    platform::DispatchQueue::main().sync([&] { manager->requestLocationUpdates(productRequest(input.proximityUuid)); });
    // Each turn first lets outstanding requests finish, then moves virtual time on, so a slow
    // answer does not cost the walk any seconds. A 60 s walk takes about 600 turns. If the wait
    // runs out, the loop carries on with the next step.
    while (driver.elapsed() < driver.duration()) {
        executor.runUntil(networkSettled, kNetworkWaitSeconds);
        executor.advanceBy(kStepSeconds);
        // Polled after each step and kept from the first hit, so the time may be up to one step
        // later than the actual switch to indoor positioning.
        if (!result.detectedAt && managers->indoor->isPositioning()) result.detectedAt = driver.elapsed();
    }

    // Every request of the run has its answer before the cloud goes away.
    driver.stop();
    platform::DispatchQueue::main().sync([&] { manager->removeUpdates(); });
    // An answer's handler can queue a further request, so each check first drains the executor and
    // only then looks at the queue.
    executor.runUntil(
        [&] {
            executor.runUntilIdle();
            return networkSettled();
        },
        kNetworkWaitSeconds);
    // The session is closed before the server stops, so that no client request is left facing a
    // server that has gone.
    session->invalidateAndCancel();
    server.stop();
    // The stored kit data and the sensor buffer are emptied so that a later run in this process
    // does not inherit them.
    OBNServices::clearAllData();
    OBNSensorsBuffer::sharedBuffer() = OBNSensorsBuffer();
    return result;
}

namespace {

// Finds the first line later than the given second and steps back one: with lines at 0, 1 and 2,
// second 1.4 gives the line at 1. A time before the first line gets the first line. The truth must
// be sorted and not empty, which callers check.
const TruthLine& truthAt(const std::vector<TruthLine>& truth, double walkSecond) {
    auto after = std::upper_bound(truth.begin(), truth.end(), walkSecond,
                                  [](double t, const TruthLine& line) { return t < line.t; });
    return after == truth.begin() ? truth.front() : *std::prev(after);
}

// A floor that is not a number never matches the truth's.
std::int64_t floorNumberOf(const std::string& identifier) {
    // from_chars leaves the value untouched when it finds no digits, so an empty or purely textual
    // identifier stays at -1.
    std::int64_t floorId = -1;
    std::from_chars(identifier.data(), identifier.data() + identifier.size(), floorId);
    return floorId;
}

}  // namespace

KitWalkScore scoreTrack(const std::vector<TrackPoint>& track, const std::vector<TruthLine>& truth,
                        double settleSeconds) {
    KitWalkScore score;
    if (track.empty() || truth.empty()) return score;
    // Settling is counted from the first point, not from the start of the walk: a first point at
    // 12 s with 5 s to settle means scoring begins at 17 s.
    const double settledAt = track.front().walkSecond + settleSeconds;
    std::vector<double> errors;
    std::size_t rightFloor = 0;
    for (const TrackPoint& point : track) {
        if (point.walkSecond < settledAt) continue;
        const TruthLine& at = truthAt(truth, point.walkSecond);
        errors.push_back(std::hypot(point.x - at.x, point.y - at.y));
        if (point.floorId == at.floorId) ++rightFloor;
    }
    // Happens when the whole track lies inside the settling time; returning here avoids indexing
    // an empty list and dividing by zero.
    if (errors.empty()) return score;
    std::sort(errors.begin(), errors.end());
    score.scored = errors.size();
    // For an even count this is the upper of the two middle values: with 4 errors it takes index
    // 2, the third smallest.
    score.medianError = errors[errors.size() / 2];
    // The index is rounded down: 100 errors give index 95, the 96th smallest, and 20 errors give
    // index 19, the largest.
    score.error95 = errors[std::min(errors.size() - 1, errors.size() * 95 / 100)];
    score.rightFloorShare = static_cast<double>(rightFloor) / static_cast<double>(errors.size());
    return score;
}

// Keeps the order of the answers and uses `level` as the floor id, so the same scoring serves the
// engine's replay and the kit's own locations.
std::vector<TrackPoint> trackOf(const std::vector<ReplayAnswer>& answers) {
    std::vector<TrackPoint> track;
    for (const ReplayAnswer& answer : answers) {
        if (answer.kind != ReplayAnswer::Kind::positioning) continue;
        track.push_back({answer.seconds, static_cast<std::int64_t>(answer.level), answer.x, answer.y});
    }
    return track;
}

KitWalkScore scoreKitWalk(const KitWalkResult& result, const std::vector<TruthLine>& truth, const std::string& building,
                          double settleSeconds) {
    std::vector<TrackPoint> track;
    for (const auto& [walkSecond, location] : result.locations) {
        const auto& position = location->position;
        if (!position || !position->isIndoor() || !position->cartesianCoordinate) continue;
        // Coordinates from another building would be measured against this one's truth. Dropping
        // them here also means that they do not start the settling time, which scoreTrack counts
        // from the first point kept.
        if (position->buildingIdentifier != building) continue;
        track.push_back({walkSecond, floorNumberOf(position->floorIdentifier), position->cartesianCoordinate->x,
                         position->cartesianCoordinate->y});
    }
    return scoreTrack(track, truth, settleSeconds);
}

// Judges where the walker truly was, not where the kit placed them, so a location needs no
// cartesian coordinate to be counted.
OutsideFixes indoorFixesOutside(const KitWalkResult& result, const std::vector<TruthLine>& truth, double width,
                                double length) {
    OutsideFixes outside;
    if (truth.empty()) return outside;
    for (const auto& [walkSecond, location] : result.locations) {
        const auto& position = location->position;
        if (!position || !position->isIndoor()) continue;
        const TruthLine& at = truthAt(truth, walkSecond);
        // The distance past the nearer edge on this axis, or 0 between the edges: with a width of
        // 40, x = 43 gives 3 and x = -2 gives 2. A walker exactly on the outline counts as inside.
        const double dx = std::max({0.0, -at.x, at.x - width});
        const double dy = std::max({0.0, -at.y, at.y - length});
        if (dx == 0.0 && dy == 0.0) continue;
        ++outside.count;
        // Both axes combine at a corner: 3 m past one side and 4 m past the other is 5 m from the
        // outline.
        outside.farthest = std::max(outside.farthest, std::hypot(dx, dy));
        // Counted on top of `count`, so wrongFloor is a subset of it and never exceeds it.
        if (floorNumberOf(position->floorIdentifier) != at.floorId) ++outside.wrongFloor;
    }
    return outside;
}

}  // namespace sensorwalk
