/*
 * Turns raw particle weights into shares of their total and puts the heaviest particles first. The
 * ordering step normalises first and sorts by the shares it just wrote. A zero total leaves the
 * order alone, since all shares are then equal.
 */
#include "engine/filter/ParticleOrdering.h"

#include <algorithm>
#include <cmath>
#include <limits>

float normaliseWeights(std::vector<Particle>& particles) {
    double total = 0.0;
    for (const Particle& particle : particles) {
        total += particle.weight;
    }
    const auto sum = static_cast<float>(total);
    // Weights 1 and 3 become 0.25 and 0.75. A NaN total also passes this test and makes every
    // share NaN.
    if (sum != 0.0f) {
        for (Particle& particle : particles) {
            particle.normalizedWeight = particle.weight / sum;
        }
    } else {
        const float uniform = 1.0f / static_cast<float>(particles.size());
        for (Particle& particle : particles) {
            particle.normalizedWeight = uniform;
        }
    }
    return sum;
}

void normaliseAndOrder(std::vector<Particle>& particles) {
    if (particles.empty() || normaliseWeights(particles) == 0.0f) {
        return;
    }
    // NaN weights sort last, so the comparison stays a strict weak order.
    const auto key = [](const Particle& particle) {
        return std::isnan(particle.normalizedWeight) ? -std::numeric_limits<float>::infinity()
                                                     : particle.normalizedWeight;
    };
    // std::sort is not stable, so particles with equal shares may change places.
    std::sort(particles.begin(), particles.end(),
              [&](const Particle& a, const Particle& b) { return key(a) > key(b); });
}
