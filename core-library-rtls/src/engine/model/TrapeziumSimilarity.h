#pragma once

#include "engine/model/Similarity.h"

// 1 between b and c, linear flanks to a and d, never below floorValue.
class TrapeziumSimilarity : public Similarity {
public:
    TrapeziumSimilarity(float a, float b, float c, float d, float floorValue);

    // Not meant for levels: prints "Unimplemented" and gives -1.
    float similarity(std::uint32_t a, std::uint32_t b) const override;
    // Trapezium of x − y.
    float similarity(float x, float y) const override;

private:
    float a_;
    float b_;
    float c_;
    float d_;
    float floorValue_;
};
