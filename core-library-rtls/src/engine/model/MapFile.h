#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/model/FloorGrid.h"

// Reader of one floor grid file: a compressed sparse row matrix of the grid's
// non-zero cells, with (second version) or without (first version) a cell size.
class MapFile {
public:
    // Reads the whole file; a missing or unreadable file reads as an empty grid.
    explicit MapFile(const std::string& path);

    // First version. Throws ModelLoadError on a truncated or inconsistent file.
    void readGrid(FloorGrid& grid);
    // Second version; cellSize receives the stored cell size (metres, 0.001 to 1000).
    void readGridWithCellSize(FloorGrid& grid, float& cellSize);

    // The same decoding over bytes already in memory; `label` names the file in errors.
    static FloorGrid decode(std::span<const std::uint8_t> bytes, bool withCellSize, const std::string& label,
                            float* cellSize);

private:
    std::string path_;
    std::optional<std::vector<std::uint8_t>> bytes_;
};
