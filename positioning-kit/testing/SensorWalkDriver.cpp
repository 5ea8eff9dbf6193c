/*
 * Plays a recorded walk into the shared simulated sensor hardware. Motion and altitude are pulled
 * through installed callbacks, while compass, beacon and satellite reports are pushed by two
 * chains of main-queue tasks, each task scheduling the next. Every start() makes a new Run, which
 * ties the tasks to that start and lets stop() cut them off.
 */
#include "SensorWalkDriver.h"

#include <algorithm>

#include "SensorWalkFeeds.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/MotionHardware.h"

namespace sensorwalk {

// The driver holds the lasting reference and tasks hold weak ones, so tasks from an earlier start
// cannot act on a later one.
struct SensorWalkDriver::Run {
    double startBoot = 0.0;  // seconds since boot at walk time 0
    bool active = true;
};

SensorWalkDriver::SensorWalkDriver(std::shared_ptr<const RawSensorWalk> walk, std::string proximityUuid)
    : walk_(std::move(walk)), proximityUuid_(std::move(proximityUuid)) {}

SensorWalkDriver::~SensorWalkDriver() { stop(); }

void SensorWalkDriver::start() {
    // Ends any earlier run first, so that two chains never report side by side.
    stop();
    run_ = std::make_shared<Run>();
    run_->startBoot = platform::clock().secondsSinceBoot();
    const double startBoot = run_->startBoot;
    auto& hardware = platform::MotionHardware::shared();
    // Captures the walk and the start time by value, so the callback does not depend on the driver
    // object.
    hardware.setMotionSimulation([walk = walk_, startBoot](double secondsSinceBoot) {
        return deviceMotionAt(*walk, secondsSinceBoot - startBoot);
    });
    hardware.setAltitudeSimulation(
        [walk = walk_, startBoot](double secondsSinceBoot) { return altitudeAt(*walk, secondsSinceBoot - startBoot); });
    scheduleReport(run_, 0);
    scheduleScan(run_, 0);
}

void SensorWalkDriver::stop() {
    // Makes repeated calls harmless, including the one from the destructor. Without a run the
    // shared simulations are left alone.
    if (!run_) return;
    run_->active = false;
    run_.reset();
    platform::MotionHardware::shared().setMotionSimulation(nullptr);
    platform::MotionHardware::shared().setAltitudeSimulation(nullptr);
}

double SensorWalkDriver::elapsed() const { return run_ ? platform::clock().secondsSinceBoot() - run_->startBoot : 0.0; }

// After stop() the elapsed time is 0, so a stopped walk of any real length does not count as
// finished.
bool SensorWalkDriver::isFinished() const { return elapsed() >= walk_->duration(); }

// Compass report `index` is due at index × the compass interval after the start, counted from the
// start so that no error piles up.
void SensorWalkDriver::scheduleReport(const std::shared_ptr<Run>& run, std::uint64_t index) {
    const double at = static_cast<double>(index) * kHeadingIntervalSeconds;
    if (at >= walk_->duration()) return;
    std::weak_ptr<Run> weakRun = run;
    platform::DispatchQueue::main().asyncAt(run->startBoot + at, [this, weakRun, index, at] {
        // Must come before any use of this: once the driver has stopped or is gone, the lock fails
        // and the task returns.
        const auto current = weakRun.lock();
        if (!current || !current->active) return;
        // Sampled at the planned time, so a late task does not shift the data; only the timestamp
        // comes from the clock.
        platform::Heading heading = headingAt(*walk_, at);
        heading.timestamp = platform::clock().secondsSince1970();
        platform::LocationHardware::shared().updateHeading(heading);
        scheduleReport(current, index + 1);
    });
}

// Scan `index` holds what the device hears at walk second `index`, reported a moment before it.
void SensorWalkDriver::scheduleScan(const std::shared_ptr<Run>& run, std::uint64_t index) {
    const double at = static_cast<double>(index) * kScanIntervalSeconds;
    if (at >= walk_->duration()) return;
    std::weak_ptr<Run> weakRun = run;
    // Scan 0 would fall before the start, so it is held at 0.
    const double reportAt = std::max(0.0, at - kScanLeadSeconds);
    platform::DispatchQueue::main().asyncAt(run->startBoot + reportAt, [this, weakRun, index, at] {
        const auto current = weakRun.lock();
        if (!current || !current->active) return;
        auto& hardware = platform::LocationHardware::shared();
        const double now = platform::clock().secondsSince1970();
        std::vector<platform::Beacon> beacons = beaconsAt(*walk_, at, proximityUuid_);
        for (auto& beacon : beacons) beacon.timestamp = now;
        hardware.rangeBeacons(beacons);
        if (auto fix = fixAt(*walk_, at)) {
            fix->timestamp = now;
            hardware.updateLocations({*fix});
        }
        scheduleScan(current, index + 1);
    });
}

}  // namespace sensorwalk
