#pragma once

#include <memory>

#include "engine/model/BuildingConfig.h"
#include "engine/model/BuildingModel.h"

// Builds the building model of a particle-filter load: reads the model files,
// builds the floor map set, snaps the path nodes and computes the derived flags.
// Throws ModelLoadError when no floor has a passable cell or when the floors
// table names a floor the grids do not have.
std::unique_ptr<BuildingModel> assembleBuildingModel(BuildingConfig config);
