#pragma once

// Per-floor grids of 1 m cells that favour positions near a path the kit sends: the path is
// densified, its cells marked, blurred with a small Gaussian, and a particle scores the value
// of its cell relative to the floor's best.

#include <cstdint>
#include <vector>

#include <Eigen/Core>

#include "engine/evidence/PhoneSensorReading.h"

class FloorMapSet;

using PathCells = Eigen::Matrix<std::uint8_t, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

class PathPositionsGrid {
public:
    static constexpr float kOutsideLikelihood = 1e-7f;

    PathPositionsGrid(const FloorMapSet& floorMaps, float railWidth);

    // Rebuilds the grids from path points, by their floor index, whose y is measured downwards. A path that yields no densified point leaves the grids as they were.
    void rebuild(const std::vector<PathPoint>& points);

    // Likelihood of an engine-axes position (y up) on a floor.
    float likelihood(FloorIndex floorIndex, float x, float y) const;

    const std::vector<PathCells>& floorGrids() const { return grids_; }
    const std::vector<float>& floorMaxima() const { return maxima_; }

private:
    struct DensePoint {
        FloorIndex floorIndex;
        float x;
        float y;
    };

    std::vector<DensePoint> densify(const std::vector<PathPoint>& points) const;
    void recreateGrids();
    void blur(PathCells& grid) const;

    float width_;
    float mapHeight_;
    std::uint16_t floorCount_;
    float kernelSigma_;
    std::vector<PathCells> grids_;
    std::uint8_t fill_ = 0;
    std::vector<float> maxima_;
    static constexpr int kernelSize = 3;
};
