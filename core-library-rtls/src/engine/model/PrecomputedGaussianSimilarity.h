#pragma once

#include <array>

#include "engine/model/Similarity.h"

// Gaussian of the difference of two signal levels, tabulated for all 256
// differences so the radio likelihood reads it per cell.
class PrecomputedGaussianSimilarity : public Similarity {
public:
    explicit PrecomputedGaussianSimilarity(float sigma);  // spread in dB

    // table[|a − b|]; a difference past the table is treated as the widest one.
    float similarity(std::uint32_t a, std::uint32_t b) const override;
    // Not used for levels; -1.
    float similarity(float a, float b) const override;

    const std::array<float, 256>& table() const { return table_; }

private:
    std::array<float, 256> table_{};
};
