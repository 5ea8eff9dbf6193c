#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/FloorsTable.h"
#include "RadioPropagation.h"

// How big a sample building to generate. The small one serves tests; the large
// one (more floors, finer cells, more trees) serves benchmarks.
struct SampleBuildingOptions {
    std::uint32_t floorCount = 3;
    float cellSize = 0.25f;  // floor grid, metres
    std::uint32_t beaconsPerFloor = 14;
    std::uint32_t accessPointsPerFloor = 4;
    std::uint32_t treeCount = 25;
    std::uint32_t trainingScansPerFloor = 120;
    std::uint64_t seed = 7;

    static SampleBuildingOptions small();
    static SampleBuildingOptions large();
};

// A rectangle of a fence in engine metres (y up) and what the fence states.
struct SampleFence {
    FloorId floorId;
    float west = 0.0f;
    float south = 0.0f;
    float east = 0.0f;
    float north = 0.0f;
    std::string role;  // "entrance", "hall", "closed", "no-wifi"
};

// A floor-changing link of paths.json, and where its ends were written.
struct SampleLink {
    std::int64_t sourceNode = 0;
    std::int64_t targetNode = 0;
};

// What was written, so tests can check the loaded model against it.
struct SampleBuilding {
    std::string modelPath;                // ends with "/"
    std::vector<std::string> floorPaths;  // modelPath + floor id + "/", ascending ids
    std::vector<FloorId> floorIds;
    std::vector<float> levelHeights;
    std::string beaconsFile;  // the power-proximity form of the building
    float width = 0.0f;       // metres, equal to the grid extent
    float height = 0.0f;
    float cellSize = 0.0f;
    std::int32_t gridRows = 0;
    std::int32_t gridColumns = 0;
    std::int32_t radioRows = 0;
    std::int32_t radioColumns = 0;
    float radioCellSize = 0.0f;
    float orientation = 0.0f;
    float latitude = 0.0f;
    float longitude = 0.0f;
    std::vector<SampleTransmitter> beacons;
    std::string beaconProximityUuid = "6A3F2C10-5B7D-4E21-9C84-1D0E7F3A2B56";  // shared by all its beacons
    std::vector<SampleTransmitter> accessPoints;
    std::vector<SampleFence> fences;
    std::vector<SampleLink> floorLinks;
    std::int64_t offGridNode = 0;  // a stairs node written inside a wall, to be snapped
    std::uint32_t treeCount = 0;
};

// Writes a complete positioning model folder into `folder` (created when missing).
// Deterministic for given options.
SampleBuilding writeSampleBuilding(const std::string& folder, const SampleBuildingOptions& options);

// Geographic coordinates of a point given in building metres (x east, y north from
// the south edge), the inverse of the engine's transform for the building.
struct GeoPoint {
    double latitude = 0.0;
    double longitude = 0.0;
};
GeoPoint geographicOf(const SampleBuilding& building, double x, double yNorth);
