/*
 * Redraws the particle set in proportion to the normalised weights once too few particles carry
 * the weight or the total gets too small. The weights must already be normalised.
 */
#include "engine/filter/Resampler.h"

bool Resampler::resampleIfNeeded(float weightSum) {
    const auto n = static_cast<float>(particles_.size());
    double squares = 0.0;
    for (const Particle& particle : particles_) {
        squares += static_cast<double>(particle.normalizedWeight) * particle.normalizedWeight;
    }
    // Effective sample size: four equal shares of 0.25 give 4, one share of 1 gives 1. With four
    // particles the limit is 2.64.
    const float ess = 1.0f / static_cast<float>(squares);
    const bool degenerate = essThreshold_ * n > ess;
    const bool tooLight = minTotalWeight_ > (weightSum / n) * n;
    if (!degenerate && !tooLight) {
        return false;
    }
    ++resampleCount;
    resample();
    return true;
}

// Walks the cumulative weights from the last particle backwards.
void Resampler::resample() {
    const std::size_t n = particles_.size();
    if (n == 0) {
        return;
    }
    const double step = 1.0 / static_cast<double>(n);
    const double u0 = step * generator_.uniform();
    std::size_t i = n - 1;
    double g = particles_[i].normalizedWeight;
    scratch_.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const double h = static_cast<double>(j) * step + u0;
        // The i > 0 test keeps the walk inside the set when rounding leaves the cumulative sum
        // just below h.
        while (h > g && i > 0) {
            --i;
            g += particles_[i].normalizedWeight;
        }
        scratch_[j] = particles_[i];
    }
    const float uniform = 1.0f / static_cast<float>(n);
    for (Particle& particle : scratch_) {
        particle.weight = 1.0f;
        particle.normalizedWeight = uniform;
    }
    // The owner's vector gets the new set; the old storage becomes the next scratch buffer.
    particles_.swap(scratch_);
}
