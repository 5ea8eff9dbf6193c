#pragma once

#include <cstdint>

#include <Eigen/Core>

// One floor's raster: one byte per cell, 0 = not passable, otherwise eight
// direction bits. Row 0 is the top row. Row-major so a row is contiguous.
using FloorGrid = Eigen::Matrix<std::uint8_t, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Largest dense grid, in cells, that a model file's header may ask for: grids are
// allocated from the header alone, before any cell data is seen.
inline constexpr std::int64_t kMaxGridCells = std::int64_t{1} << 26;
