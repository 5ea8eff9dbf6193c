#pragma once

// Turns the weighted particles into one position estimate: particles are binned into 3 m
// cells per floor, the heaviest cells seed 8-connected clusters (hypotheses), and the best
// floor's strongest clusters give the pose and its spreads.

#include <cstdint>
#include <vector>

#include "engine/model/FloorPose.h"
#include "engine/evidence/FloorValueGrids.h"
#include "engine/evidence/Particle.h"
#include "engine/evidence/PositionEstimate.h"

class FloorMapSet;

struct TopCell {
    FloorIndex floorIndex;
    std::uint32_t cellIndex = 0;
    float value = 0.0f;
};

struct Hypothesis {
    FloorPose pose{};
    float peakWeight = 0.0f;
    std::uint64_t cellCount = 0;
    float weightSum = 0.0f;
    float cosSum = 0.0f;
    float sinSum = 0.0f;
    std::uint64_t particleCount = 0;
    float yawSpread = 0.0f;
    float score = 0.0f;
};

// Index of the first hypothesis with the greatest positive score; -1 when none scores above 0.
int bestHypothesis(const std::vector<Hypothesis>& hypotheses);

class HypothesisSet {
public:
    static constexpr float cellSize = 3.0f;
    static constexpr std::size_t topCellCount = 20;

    HypothesisSet(std::vector<Particle>& particles, const FloorMapSet& floorMaps);

    // The clustered estimate with its pose moved onto a passable cell of its floor.
    PositionEstimate positionEstimate();
    // The clustered estimate before snapping.
    PositionEstimate rawEstimate();

    const std::vector<Hypothesis>& currentHypotheses() const { return hypotheses_; }
    std::uint32_t coarseWidthCells() const { return coarseWidth_; }

private:
    void accumulateParticles();
    void selectTopCells();
    void setGrowThreshold();
    void growHypotheses();
    Hypothesis growHypothesis(std::uint32_t i, std::uint32_t j, FloorIndex floorIndex);
    // The spread of the mean headings of the given cells (row-major indices, ascending).
    float computeYawSpread(FloorIndex floorIndex, const std::vector<std::size_t>& cells, std::uint64_t cellCount);
    void removeDuplicates();
    void scoreAndSelect();
    float computePositionSpread() const;

    std::uint32_t floorCount_;
    std::vector<Particle>& particles_;
    std::uint32_t coarseWidth_;
    std::uint32_t coarseHeight_;
    float medianPeak_ = 0.0f;
    float growThreshold_ = 0.0f;
    std::vector<Hypothesis> hypotheses_;
    FloorValueGrids weightGrids_;
    FloorValueGrids cosGrids_;
    FloorValueGrids sinGrids_;
    FloorValueGrids countGrids_;
    // The four sums of each cell side by side while the particles are added, so that a particle
    // touches one place; copied out to the grids above after.
    struct CellSums {
        float weight = 0.0f;
        float cosine = 0.0f;
        float sine = 0.0f;
        float count = 0.0f;
    };
    std::vector<CellSums> cellSums_;
    std::vector<TopCell> topCells_;
    const FloorMapSet& floorMaps_;
    // Scratch lists reused from set to set, so an estimate allocates nothing after the first.
    std::vector<bool> visited_;
    std::vector<std::size_t> grownCells_;  // the cells of the hypothesis being grown
    std::vector<std::pair<std::uint32_t, std::uint32_t>> growStack_;
    std::vector<float> headings_;
    std::vector<float> peakValues_;
    std::vector<Hypothesis> keptHypotheses_;
    float growFraction_ = 0.5f;
    float massShare_ = 0.8f;
    float minScore_ = 10.0f;
};
