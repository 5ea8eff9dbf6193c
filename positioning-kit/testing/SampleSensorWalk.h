#pragma once
// The small sample building and a raw-sensor walk through it, for tests and benchmarks. The
// building's folder is removed once the walk is made; its description stays.
#include <cstdint>
#include <memory>
#include <string>

#include "RawSensorWalk.h"

namespace sensorwalk {

struct SampleSensorWalk {
    SampleBuilding building;
    std::shared_ptr<const RawSensorWalk> walk;
};

SampleSensorWalk makeSampleSensorWalk(std::uint32_t seconds, const std::string& label);

}  // namespace sensorwalk
