/*
 * Keeps the corners and floor as given for the inline float comparison in the header; levels have
 * no comparison here.
 */
#include "engine/model/TrapeziumSimilarity.h"

#include <algorithm>
#include <iostream>

TrapeziumSimilarity::TrapeziumSimilarity(float a, float b, float c, float d, float floorValue)
    : a_(a), b_(b), c_(c), d_(d), floorValue_(floorValue) {}

float TrapeziumSimilarity::similarity(std::uint32_t, std::uint32_t) const {
    std::cout << "Unimplemented" << std::flush;
    return -1.0f;
}
