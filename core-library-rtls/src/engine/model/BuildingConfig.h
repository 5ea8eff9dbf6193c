#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/model/BuildingSettings.h"

// The first step of a particle-filter load: the floor list of floorInfo.txt and
// the building settings of config.json (or config.txt). Read once, then read-only.
class BuildingConfig {
public:
    // Reads the folder's files when mode is 0; any other mode reads nothing.
    // Throws the JSON reader's error on a malformed config.json.
    BuildingConfig(std::string modelPath, std::vector<std::string> floorPaths, std::int32_t mode);

    const BuildingSettings& settings() const { return settings_; }
    const std::vector<std::string>& floorPaths() const { return floorPaths_; }
    const std::map<FloorId, std::string>& floorFolders() const { return floorFolders_; }
    const std::string& modelPath() const { return modelPath_; }
    std::int32_t mode() const { return mode_; }

    // The floor ids of floorInfo.txt, ascending.
    std::vector<FloorId> listedFloorIds() const;

private:
    std::vector<std::string> floorPaths_;
    BuildingSettings settings_;
    std::map<FloorId, std::string> floorFolders_;
    std::string modelPath_;
    std::int32_t mode_ = 0;
};
