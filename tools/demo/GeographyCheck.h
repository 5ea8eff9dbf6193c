#pragma once
// Whether a geography file's outline fits the model it is served with: the model's beacons (its
// beacons.json, when it has one) should lie inside the outline's width along x and length along y.
#include <filesystem>
#include <optional>
#include <string>

#include "ModelFolderDataset.h"

// One line when beacons lie outside the outline; nothing when they fit or the model lists none.
std::optional<std::string> outlineWarning(const std::filesystem::path& modelFolder,
                                          const fixture::BuildingGeography& geography);
