/*
 * Fills the building settings from the model folder and reads its floor list.
 * loadConfigurationFile picks one form by which file exists and hands the open stream to its
 * reader. Only the JSON form fills the floors table, and it ends by filtering that table against
 * floorIds, which the caller must have set beforehand.
 */
#include "engine/model/BuildingConfigFiles.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/model/ModelFileAccess.h"
#include "engine/model/ModelFileNames.h"
#include "engine/model/ModelLoadError.h"
#include "engine/model/JsonValues.h"
#include "engine/model/NumericConversions.h"

using nlohmann::json;

namespace {

void readFloors(const json& floors, BuildingSettings& settings) {
    // Null and {} both count as "no floors" and leave the table as it was; any other non-list
    // throws.
    if (floors.is_null() || (floors.is_object() && floors.empty())) {
        return;
    }
    if (!floors.is_array()) {
        throw ModelLoadError("config.json: \"floors\" must be a list");
    }
    // Counts every element of the list, before unlisted floors are dropped. With ids 5, 7, 9 and 7
    // unlisted, floor 9 keeps index 2. A repeated id takes the index of its last element.
    std::uint32_t position = 0;
    for (const json& element : floors) {
        FloorInfo info;
        info.id = floorIdValue(element.at("id"), "config.json: floor id");
        info.levelHeight = element.at("level_height").get<float>();
        info.scale = element.contains("scale") ? element["scale"].get<float>() : 0.0f;
        info.index = FloorIndex{position++};
        settings.floorsTable[info.id] = info;
    }
}

}  // namespace

std::map<FloorId, std::string> readFloorInfo(std::istream& in, const std::string& modelPath) {
    std::map<FloorId, std::string> folders;
    std::int32_t id = 0;
    char separator = 0;
    std::string name;
    // The name is appended without adding a slash: under "/models/a" the record "2,/second" maps 2
    // to "/models/a/second". Extraction skips white space, so a name ends at the first blank.
    while (in >> id >> separator >> name) {
        folders[FloorId{id}] = modelPath + name;
    }
    return folders;
}

bool loadConfigurationFile(BuildingSettings& settings) {
    const std::string jsonPath = settings.folderPath + std::string(modelFileNames::kConfigJson);
    const std::string textPath = settings.folderPath + std::string(modelFileNames::kConfigText);
    if (fileExists(jsonPath)) {
        std::ifstream in(jsonPath);
        if (in) {
            readConfigJson(in, settings);
        }
        // True means that the file exists. If it cannot be opened, the settings stay unchanged and
        // config.txt is not tried.
        return true;
    }
    if (fileExists(textPath)) {
        std::ifstream in(textPath);
        if (in) {
            readConfigText(in, settings);
        }
        return true;
    }
    std::cout << "Can't find config file " << settings.folderPath << "/[config.txt|config.json]" << std::flush;
    return false;
}

void readConfigJson(std::istream& in, BuildingSettings& settings) {
    const json root = json::parse(in);
    // A missing scale, dimensions, location or floors keeps the current values, while a missing
    // orientation or railWidth throws.
    if (root.contains("scale")) {
        settings.scale = root["scale"].get<float>();
    }
    // Every fence point and compass reading turns by the orientation.
    settings.orientation = finiteFloatValue(root.at("orientation"), "config.json: orientation");
    settings.railWidth = root.at("railWidth").get<float>();
    if (root.contains("dimensions")) {
        const json& dimensions = root["dimensions"];
        settings.width = dimensions.at("width").get<float>();
        settings.height = dimensions.at("height").get<float>();
    }
    if (root.contains("location")) {
        const json& location = root["location"];
        settings.latitude = location.at("lat").get<float>();
        settings.longitude = location.at("lng").get<float>();
    }
    if (root.contains("floors")) {
        readFloors(root["floors"], settings);
    }
    keepListedFloors(settings);
}

void readConfigText(std::istream& in, BuildingSettings& settings) {
    // One string for all three lines: a line past the end of a file without a final
    // line break leaves the previous text in place.
    std::string line;
    // strtod gives 0 for text that does not start with a number, so an empty line reads as 0.
    const auto nextValue = [&] {
        std::getline(in, line);
        return std::strtod(line.c_str(), nullptr);
    };
    settings.scale = static_cast<float>(nextValue());
    const double orientation = nextValue();
    // Every fence point and compass reading turns by the orientation.
    if (!fitsFloat(orientation)) {
        throw ModelLoadError("config.txt: orientation " + line + " is not a finite single-precision number");
    }
    settings.orientation = static_cast<float>(orientation);
    settings.railWidth = static_cast<float>(nextValue());
    // Rail widths below 1 are raised to 1 in this form only. For a file of "4" and "0.5" without a
    // final line break, the third read sees "0.5" again and the width becomes 1.
    if (settings.railWidth < 1.0f) {
        settings.railWidth = 1.0f;
    }
}

void keepListedFloors(BuildingSettings& settings) {
    // An empty floorIds therefore empties the whole table.
    std::erase_if(settings.floorsTable, [&](const auto& entry) {
        return std::find(settings.floorIds.begin(), settings.floorIds.end(), entry.first) == settings.floorIds.end();
    });
}
