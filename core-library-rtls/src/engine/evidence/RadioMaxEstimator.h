#pragma once

// The particle-free radio-max mode: sums the set's radio likelihood maps, adds a blob around
// a GNSS fix, and reports the best cell; while the device stays still for 15 s it freezes on
// the mean of its recent answers.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/model/FloorPose.h"
#include "engine/evidence/FloorValueGrids.h"
#include "engine/evidence/PositionEstimate.h"

// A GNSS fix in engine axes (y up), with the floor it is scored on.
struct RadioMaxFix {
    float x = 0.0f;
    float y = 0.0f;
    float yaw = 0.0f;
    float accuracy = 0.0f;
    FloorIndex defaultFloorIndex;
    bool onDefaultFloor = false;  // score the fix on the default floor alone
};

struct RadioMaxInputs {
    const FloorValueGrids* wifiMaps = nullptr;  // when Wi-Fi is active for the set
    const FloorValueGrids* bleMaps = nullptr;   // when BLE is active for the set
    std::optional<RadioMaxFix> fix;             // when GNSS is active and the fix is usable
    float motionProbability = 0.0f;
    std::uint64_t odometryTimestamp = 0;
};

class RadioMaxEstimator {
public:
    static constexpr float stillMotionProbability = 0.2f;
    static constexpr std::uint64_t freezeAfterMs = 14999;

    explicit RadioMaxEstimator(float cellsPerMetre);

    // One radio-max step; `sum` is the caller's per-thread scratch set.
    PositionEstimate step(FloorValueGrids& sum, const RadioMaxInputs& inputs);

    const std::vector<FloorPose>& stillHistory() const { return history_; }

private:
    static void addMaps(FloorValueGrids& sum, const FloorValueGrids& maps);
    void addGnssBlob(FloorValueGrids& sum, const RadioMaxFix& fix);
    FloorPose bestCell(const FloorValueGrids& sum) const;
    FloorPose applyStillRule(const FloorPose& pose, float motionProbability, std::uint64_t odometryTimestamp);
    FloorPose modeAndMean() const;

    std::vector<FloorPose> history_;
    FloorPose frozenPose_{};
    std::uint64_t lastMovingTime_ = 0;
    EstimateSpread spread_ = makeEstimateSpread(25.0f, 2.86f);
    FloorPose lastPose_{};
    float cellsPerMetre_;
};
