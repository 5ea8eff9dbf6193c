#pragma once

#include "CloudDataset.h"
#include "SampleBuilding.h"

namespace fixture {

inline constexpr const char* kSampleBuildingId = "1";

// The kit cloud's view of a generated sample building: its record with the calibration model,
// floors with rendered floor plans, POIs, the path graph of its "paths.json", geofences from its
// fences, the zipped model folder and its beacons as access points.
CloudDataset makeSampleBuildingDataset(const SampleBuilding& sample);

// Generates the small sample building into `folder` and makes its dataset.
CloudDataset makeSampleBuildingDataset(const std::string& folder);

}  // namespace fixture
