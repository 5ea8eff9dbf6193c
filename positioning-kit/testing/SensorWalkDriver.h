#pragma once
// Drives the platform's sensor hardware along a raw-sensor walk on the main queue's clock, so on
// virtual time under a manual executor: motion streams and the altimeter sample the walk at their
// own rates, the compass reports ten times a second, beacons are ranged and satellite fixes given
// once a second, a moment before each walk second. Walk time 0 is the moment of start().
#include <memory>
#include <string>

#include "RawSensorWalk.h"

namespace sensorwalk {

class SensorWalkDriver {
public:
    SensorWalkDriver(std::shared_ptr<const RawSensorWalk> walk, std::string proximityUuid);
    ~SensorWalkDriver();
    SensorWalkDriver(const SensorWalkDriver&) = delete;
    SensorWalkDriver& operator=(const SensorWalkDriver&) = delete;

    // Installs the motion and altitude simulations and schedules the reports; a second start
    // begins the walk again.
    void start();
    // Removes the simulations; reports still scheduled do nothing.
    void stop();
    // Seconds of walk time since start; the walk holds still at its last moment after its end.
    double elapsed() const;
    bool isFinished() const;

private:
    struct Run;
    void scheduleReport(const std::shared_ptr<Run>& run, std::uint64_t index);
    void scheduleScan(const std::shared_ptr<Run>& run, std::uint64_t index);

    std::shared_ptr<const RawSensorWalk> walk_;
    std::string proximityUuid_;
    std::shared_ptr<Run> run_;
};

}  // namespace sensorwalk
