#pragma once
// The kit cloud's view of any positioning model folder, given the building's geography in a small
// JSON file in place of the sample building's generator output:
//   {"identifier": "42", "name": "North Hall",
//    "outline": {"center": {"lat": 40.4, "lng": -3.7}, "width": 120, "length": 60, "rotation": 1.92},
//    "floors": [{"id": 1, "level": 0, "name": "Level 0", "height": 0}, ...],
//    "beacons": {"proximityUuid": "4F52B3E1-...", "identifiers": [{"major": 1, "minor": 2}, ...]}}
// The outline is the building's rectangle: its centre, its size along the model's x ("width") and
// y ("length") in metres and its rotation in radians; every floor id names a folder of the model.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CloudDataset.h"
#include "SampleBuilding.h"

namespace fixture {

struct BuildingGeography {
    struct Floor {
        std::int64_t id = 0;
        int level = 0;
        std::string name;
        double height = 0.0;  // metres
    };
    struct BeaconIdentifier {
        int major = 0;
        int minor = 0;
    };

    std::string identifier;  // digits only
    std::string name;
    double latitude = 0.0;  // the outline's centre
    double longitude = 0.0;
    double width = 0.0;
    double length = 0.0;
    double rotation = 0.0;
    std::vector<Floor> floors;
    std::string proximityUuid;
    std::vector<BeaconIdentifier> beacons;
};

// Throws std::runtime_error naming the file and what is wrong.
BuildingGeography readGeography(const std::filesystem::path& file);
void writeGeography(const std::filesystem::path& file, const BuildingGeography& geography);
// The rotation the cloud states for a sample building: the kit turns its frame by it, the engine
// by the model's orientation less a quarter turn, and both frames must be one.
double cloudRotationOf(const SampleBuilding& sample);
// The geography of a generated sample building, under the given identifier and beacon UUID.
BuildingGeography geographyOf(const SampleBuilding& sample, const std::string& identifier,
                              const std::string& proximityUuid);

// Record (with the UUID as its "beacons_uuids" field), floors with plain plans, the path graph of
// the folder's "paths.json" when it has one, the zipped folder and the beacons as access points.
// Throws std::runtime_error when the folder lacks a floor the geography names.
CloudDataset makeModelFolderDataset(const std::filesystem::path& modelFolder, const BuildingGeography& geography);

// Every regular file below a folder, keyed by its path relative to the folder ("1/grid.txt").
std::map<std::string, std::string> readFolderEntries(const std::filesystem::path& folder);
// The folder's engine path graph ("paths.json") as the cloud serves it, with stairs links not
// accessible; an empty graph when the folder has none.
nlohmann::json cloudPathGraphOf(const std::filesystem::path& modelFolder);

}  // namespace fixture
