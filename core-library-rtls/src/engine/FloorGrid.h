#pragma once

#include <cstdint>

#include <Eigen/Core>

// One floor's raster: one byte per cell, 0 = not passable, otherwise eight
// direction bits. Row 0 is the top row. Row-major so a row is contiguous.
using FloorGrid = Eigen::Matrix<std::uint8_t, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
