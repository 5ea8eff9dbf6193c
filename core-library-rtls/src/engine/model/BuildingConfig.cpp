/*
 * Reads the floor list and then the settings during construction. The listed ids must be in the
 * settings before the configuration file is read, because the JSON reader drops each floors-table
 * entry whose id is not among them.
 */
#include "engine/model/BuildingConfig.h"

#include <fstream>
#include <iostream>

#include "engine/model/BuildingConfigFiles.h"
#include "engine/model/ModelFileNames.h"

BuildingConfig::BuildingConfig(std::string modelPath, std::vector<std::string> floorPaths, std::int32_t mode)
    : floorPaths_(std::move(floorPaths)), modelPath_(std::move(modelPath)), mode_(mode) {
    std::cout << modelPath_ << std::flush;
    if (mode_ != 0) {
        return;
    }
    std::ifstream floorInfo(modelPath_ + "/" + std::string(modelFileNames::kFloorInfo));
    // Without this file the list stays empty, so no floor of config.json is kept.
    if (floorInfo) {
        floorFolders_ = readFloorInfo(floorInfo, modelPath_);
    }
    settings_.folderPath = modelPath_ + "/";
    settings_.floorIds = listedFloorIds();
    // Without a configuration file the settings keep their defaults.
    loadConfigurationFile(settings_);
}

std::vector<FloorId> BuildingConfig::listedFloorIds() const {
    std::vector<FloorId> ids;
    ids.reserve(floorFolders_.size());
    for (const auto& [id, folder] : floorFolders_) {
        ids.push_back(id);
    }
    return ids;
}
