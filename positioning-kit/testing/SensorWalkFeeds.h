#pragma once
// A raw-sensor walk as what the device's sensor hardware hands out at a moment of the walk. The
// driver feeds these to the platform's hardware; the recording writer writes them as lines.
// Timestamps are left for whoever delivers them.
#include <optional>
#include <string>
#include <vector>

#include "RawSensorWalk.h"
#include "platform/sensors/LocationTypes.h"
#include "platform/sensors/MotionTypes.h"

namespace sensorwalk {

// The sample building's beacons answer to the kit's own proximity UUID, so they are ranged before
// any building is known.
inline constexpr const char* kSampleBeaconProximityUuid = "4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615";

// How often the compass reports; ranging and satellite fixes come once a second.
inline constexpr double kHeadingIntervalSeconds = 0.1;
inline constexpr double kScanIntervalSeconds = 1.0;
// A second's beacon scan and fix are reported this long before the second: a phone's ranging is not
// in step with the kit's once-a-second tick, and a report at the very instant of a tick would count in
// two ticks.
inline constexpr double kScanLeadSeconds = 0.001;

platform::DeviceMotion deviceMotionAt(const RawSensorWalk& walk, double t);
// Relative to the walk's start; the pressure in kPa.
platform::AltitudeData altitudeAt(const RawSensorWalk& walk, double t);
// Degrees clockwise from north, as a phone reports its heading.
platform::Heading headingAt(const RawSensorWalk& walk, double t);
// The scan of the second holding `t`, every beacon under the given proximity UUID.
std::vector<platform::Beacon> beaconsAt(const RawSensorWalk& walk, double t, const std::string& proximityUuid);
// A fix when the second holding `t` has one.
std::optional<platform::Location> fixAt(const RawSensorWalk& walk, double t);

}  // namespace sensorwalk
