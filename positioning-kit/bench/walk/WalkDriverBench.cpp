// Two minutes of the raw-sensor walk on virtual time: through the kit's motion, beacon and GPS
// managers, against the same walk heard by bare platform streams. The "x real time (CPU)" counter is
// walk seconds per second of this thread's CPU time (the benchmark's default clock), not of wall time.
#include <benchmark/benchmark.h>

#include <memory>

#include "Beacon/OBNBeaconManager.h"
#include "Location/Internal/Sensors/OBNGPSManager.h"
#include "Location/Internal/Sensors/OBNMotionManager.h"
#include "ModelFolderDataset.h"
#include "SampleSensorWalk.h"
#include "SensorWalkDriver.h"
#include "SensorWalkFeeds.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/Altimeter.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/MotionHardware.h"
#include "platform/sensors/MotionManager.h"

namespace {

constexpr std::uint32_t kWalkSeconds = 120;

// The walk is made on the first call and then shared, so both cases replay the same data.
const sensorwalk::SampleSensorWalk& sampleWalk() {
    static const sensorwalk::SampleSensorWalk sample = sensorwalk::makeSampleSensorWalk(kWalkSeconds, "walk-bench");
    return sample;
}

// The hardware objects are process-wide, so state left by one iteration would reach the next
// without these resets. Authorization is set after the location reset so that the reset cannot
// undo it. Call this before the driver and any manager start.
void freshDevice() {
    platform::MotionHardware::shared().reset();
    platform::LocationHardware::shared().reset();
    platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
}

// kIsRate divides the total by the measured time: 10 iterations replay 1200 walk seconds, and if
// they took 0.5 s of CPU time the counter shows 2400.
void reportSpeed(benchmark::State& state) {
    state.counters["x real time (CPU)"] =
        benchmark::Counter(static_cast<double>(kWalkSeconds * state.iterations()), benchmark::Counter::kIsRate);
}

// Position, size and rotation come from the same sample building that belongs to the walk, so the
// record given to the GPS manager matches the walk's geometry. The centre is taken at half the
// width and half the height, then converted to latitude and longitude.
std::shared_ptr<OBNBuilding> sampleBuildingRecord() {
    const SampleBuilding& sample = sampleWalk().building;
    const GeoPoint center = geographicOf(sample, sample.width / 2, sample.height / 2);
    return std::make_shared<OBNBuilding>(
        std::string("1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        OBNCoordinate2D{center.latitude, center.longitude}, std::nullopt, OBNDimensions(sample.width, sample.height),
        OBNAngle::initWithRadians(static_cast<float>(fixture::cloudRotationOf(sample))), nullptr, nullptr);
}

void BM_WalkThroughKitSensorManagers(benchmark::State& state) {
    // Made once before the loop, so neither the conversion nor the first creation of the walk is
    // timed.
    const auto building = sampleBuildingRecord();
    for (auto _ : state) {
        // Declared first, so it is destroyed last, after the driver and the managers that run on
        // it. A new executor per iteration also starts every walk with an empty queue.
        platform::ManualExecutor executor;
        freshDevice();
        sensorwalk::SensorWalkDriver driver(sampleWalk().walk, sensorwalk::kSampleBeaconProximityUuid);
        driver.start();
        auto motion = OBNMotionManager::sharedManager();
        motion->start();
        motion->initDeadReckoning();
        auto beacons = OBNBeaconManager::make();
        beacons->startReportingBeaconMeasuresWithLocationRequest(OBNLocationRequest(), {});
        auto gps = OBNGPSManager::initWithCLLocationManager(platform::LocationManager::make());
        gps->startReportingGPSLocationForBuilding(building);
        // The clock is moved only here, so all managers are subscribed before the walk's 120
        // seconds start to pass. The whole walk then plays within this one call.
        executor.advanceBy(kWalkSeconds);
        // Consumers stop before the driver that feeds them. The motion manager in particular is
        // shared and is started again by the next iteration, so it must not be left running.
        gps->stopReportingGPSLocation();
        beacons->stopReportingBeaconMeasures();
        motion->stopDeadReckoning();
        motion->stop();
        driver.stop();
        // Runs whatever was still queued at the stop, so it is counted in this iteration and does
        // not outlive the objects it may use.
        executor.runUntilIdle();
    }
    reportSpeed(state);
}
BENCHMARK(BM_WalkThroughKitSensorManagers)->Unit(benchmark::kMillisecond);

// The baseline: the same streams at the same rates, each sample handed to an empty handler.
void BM_WalkThroughBareStreams(benchmark::State& state) {
    for (auto _ : state) {
        platform::ManualExecutor executor;
        freshDevice();
        sensorwalk::SensorWalkDriver driver(sampleWalk().walk, sensorwalk::kSampleBeaconProximityUuid);
        driver.start();
        auto main = platform::DispatchQueue::main();
        auto motion = platform::MotionManager::make();
        // Taking the kit's own interval keeps the device motion rate equal to that of the kit
        // case. A separate number here could drift from it and skew the comparison.
        motion->setDeviceMotionUpdateInterval(OBNMotionManager::kDeviceMotionInterval);
        motion->startDeviceMotionUpdates(platform::AttitudeReferenceFrame::xArbitraryCorrectedZVertical, main,
                                         [](auto, auto) {});
        motion->startGyroUpdates(main, [](auto, auto) {});
        motion->startAccelerometerUpdates(main, [](auto, auto) {});
        auto altimeter = platform::Altimeter::make();
        altimeter->startRelativeAltitudeUpdates(main, [](auto, auto) {});
        // With empty handlers, what is measured is the driver, the delivery of samples and the
        // dispatching. The extra time of the kit case over this one is roughly the kit's own work.
        executor.advanceBy(kWalkSeconds);
        motion->stopDeviceMotionUpdates();
        motion->stopGyroUpdates();
        motion->stopAccelerometerUpdates();
        altimeter->stopRelativeAltitudeUpdates();
        driver.stop();
        executor.runUntilIdle();
    }
    reportSpeed(state);
}
BENCHMARK(BM_WalkThroughBareStreams)->Unit(benchmark::kMillisecond);

}  // namespace
