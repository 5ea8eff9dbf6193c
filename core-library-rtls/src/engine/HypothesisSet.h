#pragma once

// Turns the weighted particles into one position estimate: particles are binned into 3 m
// cells per floor, the heaviest cells seed 8-connected clusters (hypotheses), and the best
// floor's strongest clusters give the pose and its spreads.

#include <cstdint>
#include <vector>

#include "engine/FloorPose.h"
#include "engine/FloorValueGrids.h"
#include "engine/Particle.h"
#include "engine/PositionEstimate.h"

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

    const std::vector<Hypothesis>& currentHypotheses() const { return hypotheses; }
    std::uint32_t coarseWidthCells() const { return coarseWidth; }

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

    std::uint32_t floorCount;
    std::vector<Particle>& particles;
    std::uint32_t coarseWidth;
    std::uint32_t coarseHeight;
    float medianPeak = 0.0f;
    float growThreshold = 0.0f;
    std::vector<Hypothesis> hypotheses;
    FloorValueGrids weightGrids;
    FloorValueGrids cosGrids;
    FloorValueGrids sinGrids;
    FloorValueGrids countGrids;
    std::vector<TopCell> topCells;
    const FloorMapSet& floorMaps;
    // Scratch lists reused from set to set, so an estimate allocates nothing after the first.
    std::vector<bool> visited;
    std::vector<std::size_t> grownCells;  // the cells of the hypothesis being grown
    std::vector<std::pair<std::uint32_t, std::uint32_t>> growStack;
    std::vector<float> headings;
    std::vector<float> peakValues;
    std::vector<Hypothesis> keptHypotheses;
    float growFraction = 0.5f;
    float massShare = 0.8f;
    float minScore = 10.0f;
};
