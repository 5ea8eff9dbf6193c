#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/model/FloorsTable.h"

// Checked reads of the numbers in the model folder's JSON files. Each throws
// ModelLoadError naming `context` when the value is missing, not a number or
// out of range for the engine's field.

// A member of an object, or null when the object lacks it (or is null itself).
nlohmann::json memberOrNull(const nlohmann::json& object, const char* key, const std::string& context);

// A whole number that must fit a 32-bit floor id.
FloorId floorIdValue(const nlohmann::json& value, const std::string& context);

// A number, truncated toward zero, that must fit a 32-bit floor id (fences read theirs so).
FloorId truncatedFloorIdValue(const nlohmann::json& value, const std::string& context);

// A number, truncated toward zero, that must fit a signed 64-bit integer.
std::int64_t integerValue(const nlohmann::json& value, const std::string& context);

// A number narrowed to float.
float floatValue(const nlohmann::json& value, const std::string& context);

// A number that is finite as a float.
float finiteFloatValue(const nlohmann::json& value, const std::string& context);
