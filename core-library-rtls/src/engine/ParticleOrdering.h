#pragma once

#include <vector>

#include "engine/Particle.h"

// Normalises the weights (uniform when they sum to 0) and orders the particles by
// decreasing normalised weight; the weights themselves are untouched.
void normaliseAndOrder(std::vector<Particle>& particles);
