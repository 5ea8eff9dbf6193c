#pragma once

#include "CloudDataset.h"
#include "SampleBuilding.h"

namespace fixture {

inline constexpr const char* kSampleBuildingId = "1";

// How the model folder is packed: as it is, or with each floor folder as a nested archive
// "<floor id>.zip" at the top level.
enum class ModelArchiveLayout { flat, nestedFloors };

std::string makeSampleModelArchive(const SampleBuilding& sample, ModelArchiveLayout layout);

// The kit cloud's view of a generated sample building: its record with the calibration model,
// floors with rendered floor plans, POIs, the path graph of its "paths.json", geofences from its
// fences, the zipped model folder and its beacons as access points.
CloudDataset makeSampleBuildingDataset(const SampleBuilding& sample,
                                       ModelArchiveLayout layout = ModelArchiveLayout::flat);

}  // namespace fixture
