#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/model/FloorsTable.h"

// The building's geometry and floor table, as read from the model folder.
struct BuildingSettings {
    std::string folderPath;         // model path followed by "/"
    std::vector<FloorId> floorIds;  // ids listed by floorInfo.txt, ascending
    float scale = 0.0f;
    float orientation = 0.0f;  // radians; angle of the building's axes
    float railWidth = 0.0f;
    float latitude = 0.0f;  // degrees, centre of the building rectangle
    float longitude = 0.0f;
    float width = 0.0f;           // metres along the east axis before rotation
    float height = 0.0f;          // metres along the north axis before rotation
    float gridResolution = 4.0f;  // floor grid cells per metre
    FloorsTable floorsTable;

    // The position of a floor id in `floorIds`; nothing for a floor the building lacks.
    std::optional<FloorIndex> floorIndexOf(FloorId id) const {
        const auto found = std::find(floorIds.begin(), floorIds.end(), id);
        if (found == floorIds.end()) return std::nullopt;
        return FloorIndex{static_cast<std::uint32_t>(found - floorIds.begin())};
    }
    // The floor id at an index of `floorIds`; nothing past its end.
    std::optional<FloorId> floorIdAt(FloorIndex index) const {
        if (!index.isBelow(floorIds.size())) return std::nullopt;
        return floorIds[index.value()];
    }
};
