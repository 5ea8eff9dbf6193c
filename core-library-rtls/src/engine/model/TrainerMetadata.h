#pragma once

#include <cstdint>

// A fence flag: stated true, stated false, or not stated.
enum class TriState : std::int32_t { Yes = 0, No = 1, Unset = 2 };

// What a fence says about its area. A fresh value is neutral: nothing stated.
struct TrainerMetadata {
    TriState passable = TriState::Unset;
    TriState useRfWifi = TriState::Unset;
    TriState useRfBle = TriState::Unset;
    TriState useGps = TriState::Unset;
    std::int32_t weightFactorState = 2;  // 0 when a weight factor is stated
    float weightFactor = 0.0f;
};

// Overlays the values `metadata` states on `accumulated`; unstated ones leave it.
void mergeTrainerMetadata(TrainerMetadata& accumulated, const TrainerMetadata& metadata);

inline bool hasWeightFactor(const TrainerMetadata& metadata) { return metadata.weightFactorState == 0; }
inline float weightFactorOf(const TrainerMetadata& metadata) { return metadata.weightFactor; }
