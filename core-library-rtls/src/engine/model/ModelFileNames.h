/*
 * Holds the file names that the loader joins to a floor's folder or to the building's model
 * folder.
 */
#pragma once

#include <string_view>

// Names of the files of a building's model folder.
namespace modelFileNames {
inline constexpr std::string_view kOutdoorThresholds = "outdoor-thresholds.json";
inline constexpr std::string_view kConfig = "config";
inline constexpr std::string_view kConfigJson = "config.json";
inline constexpr std::string_view kFences = "fences.json";
inline constexpr std::string_view kPaths = "paths.json";
inline constexpr std::string_view kMacMapper = "macMapper.json";
inline constexpr std::string_view kConfigText = "config.txt";
inline constexpr std::string_view kFloorInfo = "floorInfo.txt";
inline constexpr std::string_view kFloorGrid = "trainerMap.orbena";
// The loader tries this name before the one above; its format also stores the cell size.
inline constexpr std::string_view kFloorGridWithCellSize = "trainerMap_2.orbena";

// Per-floor radio maps and the building's floor classifiers.
inline constexpr std::string_view kWifiRadioMap = "mu.wifi";
inline constexpr std::string_view kBleRadioMap = "mu.ble";
inline constexpr std::string_view kWifiForest = "wifi.forest";
// Gives the order of the feature columns for the forest named above. The loader drops a forest
// whose index is missing, so the two files belong together.
inline constexpr std::string_view kWifiFeatureIndex = "wifi_AP.data";
inline constexpr std::string_view kBleForest = "ble.forest";
inline constexpr std::string_view kBleFeatureIndex = "ble_AP.data";
}  // namespace modelFileNames
