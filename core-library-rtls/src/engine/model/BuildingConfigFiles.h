#pragma once

#include <istream>
#include <map>
#include <string>

#include "engine/model/BuildingSettings.h"

// Readers of the two building configuration forms and of floorInfo.txt.

// Records "<id><one separator character><folder name>" until one cannot be read whole.
// Each maps the id to modelPath + folder name; a later record replaces an earlier one.
std::map<FloorId, std::string> readFloorInfo(std::istream& in, const std::string& modelPath);

// Fills settings from config.json or config.txt in settings.folderPath; config.json wins.
// Returns false, after a message, when neither exists.
bool loadConfigurationFile(BuildingSettings& settings);

// The JSON form. Throws the JSON reader's error on malformed content, and a
// ModelLoadError for a floor id outside the 32-bit range.
void readConfigJson(std::istream& in, BuildingSettings& settings);

// The text form: scale, orientation and rail width on three lines.
void readConfigText(std::istream& in, BuildingSettings& settings);

// Keeps only the floors-table entries whose id floorInfo.txt lists.
void keepListedFloors(BuildingSettings& settings);
