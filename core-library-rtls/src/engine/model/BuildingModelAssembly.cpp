#include "engine/model/BuildingModelAssembly.h"

#include <algorithm>
#include <cmath>
#include <string>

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

// A radio map must cover what the floor grids cover, give or take one of its cells: its
// rows count from the top while positions count from the bottom, so any other extent puts
// every expected signal in the wrong place.
void checkRadioMapFitsFloors(const RadioModelData& radioModel, const FloorMapSet& floorMaps, const std::string& kind) {
    if (radioModel.floorCount == 0) {
        return;
    }
    const float radioCell = 1.0f / radioModel.cellsPerMetre;
    const float radioHeight = static_cast<float>(radioModel.rows) * radioCell;
    const float radioWidth = static_cast<float>(radioModel.columns) * radioCell;
    for (std::size_t floor = 0; floor < floorMaps.floors().size(); ++floor) {
        const FloorMap& map = floorMaps.floors()[floor];
        const float height = map.rowCount * map.cellSize;
        const float width = map.columnCount * map.cellSize;
        const float tolerance = std::max(radioCell, map.cellSize) * 1.001f;
        if (!(std::fabs(radioHeight - height) <= tolerance && std::fabs(radioWidth - width) <= tolerance)) {
            throw ModelLoadError(kind + " radio maps cover " + std::to_string(radioWidth) + " x " +
                                 std::to_string(radioHeight) + " m but the grid of floor number " +
                                 std::to_string(floor + 1) + " covers " + std::to_string(width) + " x " +
                                 std::to_string(height) + " m");
        }
    }
}

// Checks that keep the first positioning step from reading outside the floors.
void checkModelIsUsable(const BuildingModel& model) {
    // The set lists every non-zero cell, so this needs no second pass over the grids.
    if (model.floorMapSet.passableCells().empty()) {
        throw ModelLoadError(model.config.modelPath() + ": no floor of the model has a passable cell");
    }
    for (const auto& [id, info] : model.settings().floorsTable) {
        if (!info.index.isBelow(model.floorMapCount)) {
            throw ModelLoadError(model.config.modelPath() + ": floor " + std::to_string(id.value()) + " is number " +
                                 std::to_string(info.index.value() + 1) + " of the configuration but only " +
                                 std::to_string(model.floorMapCount) + " floor grids were given");
        }
    }
    checkRadioMapFitsFloors(model.wifiRadioModel, model.floorMapSet, model.config.modelPath() + ": the Wi-Fi");
    checkRadioMapFitsFloors(model.bleRadioModel, model.floorMapSet, model.config.modelPath() + ": the BLE");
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
