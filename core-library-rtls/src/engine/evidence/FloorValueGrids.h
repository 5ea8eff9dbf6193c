#pragma once

// One float grid per floor, all of one size: the coarse grids of the hypothesis set,
// the radio likelihood maps and the radio-max sums.

#include <cstdint>
#include <vector>

#include <Eigen/Core>

using FloatGrid = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

class FloorValueGrids {
public:
    FloorValueGrids() = default;
    // Writes "Bad arguments" when any size is 0, and still builds floorCount (possibly empty) grids.
    FloorValueGrids(std::uint32_t floorCount, std::int32_t rows, std::int32_t columns);

    std::size_t size() const { return grids.size(); }
    bool empty() const { return grids.empty(); }
    FloatGrid& operator[](std::size_t floor) { return grids[floor]; }
    const FloatGrid& operator[](std::size_t floor) const { return grids[floor]; }

    void fill(float value);

    std::vector<FloatGrid> grids;
    std::int32_t rows = 0;
    std::int32_t columns = 0;
};
