// Fuzz target of the floor grid file reader (both versions) and the floor map set built on it.
#include "FuzzDriver.h"
#include "FuzzSeeds.h"
#include "engine/model/FloorMapSet.h"
#include "engine/model/MapFile.h"

std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() { return mapFileSeeds(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The try block sits inside the loop, so an input refused in one layout is still read in the
    // other.
    for (const bool withCellSize : {true, false}) {
        try {
            float cellSize = 0.25f;
            const FloorGrid grid = MapFile::decode({data, size}, withCellSize, "fuzz", &cellSize);
            FloorMapSet set;
            // The extent passed is the grid's own column and row count, so it varies with the
            // input.
            set.addFloorMap(cellSize, grid, static_cast<float>(grid.cols()), static_cast<float>(grid.rows()));
            set.updateExtent();
            set.countPassableCells();
            KISS generator;
            const FloorPose pose{FloorIndex{0}, set.mapWidth() / 2, set.mapHeight() / 2, 0.0f, 0.0f};
            set.snapOnOwnFloor(pose);
            // The results of both calls are dropped: the target looks for crashes and hangs, not
            // for wrong answers.
            set.randomHeading(FloorIndex{0}, generator, pose.x, pose.y);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
