#pragma once

#include <vector>

#include "engine/evidence/Particle.h"

// Sets every normalised weight to weight / sum (uniform when the weights sum to 0) and
// returns the sum, added in double and rounded to float; the weights themselves are untouched.
float normaliseWeights(std::vector<Particle>& particles);

// Normalises the weights as above and orders the particles by decreasing normalised weight.
void normaliseAndOrder(std::vector<Particle>& particles);
