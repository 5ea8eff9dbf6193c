#include "engine/model/BuildingModelAssembly.h"

#include "engine/model/ModelFilesLoader.h"
#include "engine/model/ModelLoadError.h"

namespace {

bool hasAnyTransmitter(const RadioModelData& radioModel) {
    for (const auto& floorMap : radioModel.floorMaps) {
        if (!floorMap.empty()) {
            return true;
        }
    }
    return false;
}

// Checks that keep the first positioning step from reading outside the floors.
void checkModelIsUsable(const BuildingModel& model) {
    // The set lists every non-zero cell, so this needs no second pass over the grids.
    if (model.floorMapSet.passableCells().empty()) {
        throw ModelLoadError(model.config.modelPath() + ": no floor of the model has a passable cell");
    }
    for (const auto& [id, info] : model.settings().floorsTable) {
        if (info.index >= model.floorMapCount) {
            throw ModelLoadError(model.config.modelPath() + ": floor " + std::to_string(id) + " is number " +
                                 std::to_string(info.index + 1) + " of the configuration but only " +
                                 std::to_string(model.floorMapCount) + " floor grids were given");
        }
    }
}

}  // namespace

std::unique_ptr<BuildingModel> assembleBuildingModel(BuildingConfig config) {
    auto model = std::make_unique<BuildingModel>(std::move(config));
    loadModelFiles(*model);
    // The last second-version grid file decides the cell size of every floor.
    const float cellSize = 1.0f / model->gridResolution;
    for (const FloorGrid& grid : model->rawFloorGrids) {
        model->floorMapSet.addFloorMap(cellSize, grid, static_cast<float>(grid.cols()),
                                       static_cast<float>(grid.rows()));
        model->floorMapSet.updateExtent();
    }
    model->pathGraph.snapPathNodes(model->floorMapSet, model->settings().floorsTable);
    model->hasWifiRadioModel = hasAnyTransmitter(model->wifiRadioModel);
    model->hasBleRadioModel = hasAnyTransmitter(model->bleRadioModel);
    model->hasWifiForest = model->wifiClassifier.loaded;
    model->hasBleForest = model->bleClassifier.loaded;
    model->floorMapCount = model->floorMapSet.floors().size();
    checkModelIsUsable(*model);
    return model;
}
