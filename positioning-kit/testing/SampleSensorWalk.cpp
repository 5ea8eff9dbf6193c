/*
 * Generates the small sample building in a temporary folder held only for the call, simulates a
 * walk through it and returns both.
 */
#include "SampleSensorWalk.h"

#include "TemporarySampleBuilding.h"

namespace sensorwalk {

SampleSensorWalk makeSampleSensorWalk(std::uint32_t seconds, const std::string& label) {
    TemporarySampleBuilding folder(SampleBuildingOptions::small(), label);
    RawWalkOptions options;
    options.seconds = seconds;
    return {folder.building(),
            std::make_shared<const RawSensorWalk>(simulateRawSensorWalk(folder.building(), options))};
}

}  // namespace sensorwalk
