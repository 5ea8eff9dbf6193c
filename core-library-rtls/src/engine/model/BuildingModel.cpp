/*
 * Starts a model from its configuration, initialised first because later members read it.
 */
#include "engine/model/BuildingModel.h"

BuildingModel::BuildingModel(BuildingConfig buildingConfig)
    : config(std::move(buildingConfig)),
      floorPaths(config.floorPaths()),
      gridResolution(config.settings().gridResolution) {}
