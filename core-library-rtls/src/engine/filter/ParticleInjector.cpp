/*
 * Keeps the particle filter able to recover from a wrong belief by overwriting the poses of
 * randomly picked particles in place. Each inject call passes the latest likelihood sums through a
 * slow and a fast mean per sensor, takes the worst drop between the two and blends it into
 * injectionRatio, which sets how many poses randomPose draws. The particles and the statistics are
 * held by reference, so both must outlive the injector, and the sums must be filled before inject
 * runs.
 */
#include "engine/filter/ParticleInjector.h"

#include <algorithm>

#include "engine/model/FloorMapSet.h"

namespace {
// A cell whose corners are all off the grid (a float rounding at its edge) gives up after
// this many tries and takes the cell's own corner.
constexpr int kCornerTries = 64;
}  // namespace

ParticleInjector::ParticleInjector(std::vector<Particle>& particles, const LikelihoodStats& stats,
                                   const FloorMapSet& floorMaps, std::uint32_t particleCount, FloorsTable floorsTable)
    : particles_(particles),
      stats_(stats),
      floorMaps_(floorMaps),
      particleCount_(particleCount),
      floorsTable_(std::move(floorsTable)) {}

// Returns how far the fast mean has fallen below the slow one, as a share of the slow one. With
// both at 0.5, a new mean of 0.25 and gains of 1/58 and 1/5.5, slow becomes about 0.496 and fast
// about 0.455, so the result is about 0.083.
float ParticleInjector::adapt(Means& means, const LikelihoodSum& sum, float slowGain, float fastGain) const {
    if (sum.count < 1) {
        return 0.0f;
    }
    const double mean = static_cast<double>(sum.sum) / sum.count;
    // Written as a negation so that NaN is rejected too. Skipping such a mean also keeps the slow
    // mean above zero for the division below.
    if (!(mean > 0.0)) {
        return 0.0f;
    }
    means.slow = static_cast<float>(means.slow + (mean - means.slow) * slowGain);
    means.fast = static_cast<float>(means.fast + (mean - means.fast) * fastGain);
    return std::max(1.0f - means.fast / means.slow, 0.0f);
}

void ParticleInjector::inject(float wifiInterval, float bleInterval) {
    // A longer gap between scans moves the means further; an interval of 0 gives gain 0 and leaves
    // them as they were.
    const auto gain = [](float interval, float tau) { return interval / (interval + tau); };
    const float wifiDegradation =
        adapt(wifi_, stats_.wifi, gain(wifiInterval, radioTau_.first), gain(wifiInterval, radioTau_.second));
    const float bleDegradation =
        adapt(ble_, stats_.ble, gain(bleInterval, radioTau_.first), gain(bleInterval, radioTau_.second));
    const float bleForestDegradation =
        adapt(bleForest_, stats_.bleForest, gain(bleInterval, forestTau_.first), gain(bleInterval, forestTau_.second));
    const float wifiForestDegradation = adapt(wifiForest_, stats_.wifiForest, gain(wifiInterval, forestTau_.first),
                                              gain(wifiInterval, forestTau_.second));
    const float mapDegradation = adapt(map_, stats_.map, gain(1.0f, radioTau_.first), gain(1.0f, radioTau_.second));
    const float gnssDegradation = adapt(gnss_, stats_.gnss, gain(1.0f, radioTau_.first), gain(1.0f, radioTau_.second));

    const float worst = std::max({wifiDegradation * quality.wifi, bleDegradation * quality.ble, mapDegradation,
                                  bleForestDegradation * quality.bleForest, wifiForestDegradation * quality.wifiForest,
                                  gnssDegradation * quality.gnss});
    // The 0.03 is a floor: without degradation the ratio starts at 1.0, goes to about 0.709, then
    // 0.505, and settles near 0.03, so some injection persists.
    injectionRatio = 0.3 * std::max(worst, 0.03f) + 0.7 * injectionRatio;

    if (particles_.empty()) {
        return;
    }
    const auto count = static_cast<std::uint64_t>(injectionRatio * static_cast<double>(particleCount_));
    for (std::uint64_t k = 0; k < count; ++k) {
        const FloorPose pose = randomPose(generator_);
        // Targets are drawn with replacement, so one particle may be hit twice. The weights stay
        // as they are.
        particles_[generator_.next() % particles_.size()].pose = pose;
    }
}

FloorPose ParticleInjector::randomPose(KISS& draws) const {
    const auto& cells = floorMaps_.passableCells();
    const PassableCell& cell = cells[draws.next() % cells.size()];
    const FloorIndex floorIndex{cell.floorIndex};
    const float cellSize = floorMaps_.floors()[floorIndex.value()].cellSize;
    float x = 0.0f;
    float y = 0.0f;
    for (int attempt = 0;; ++attempt) {
        const auto columnOffset = static_cast<float>(draws.next() % 2u);
        const auto rowOffset = static_cast<float>(draws.next() % 2u);
        // Attempts 0 to 63 test a corner; the next one takes the untested cell centre. For column
        // 3 and cell size 0.5, the corners lie at x 1.5 or 2.0 and the centre at 1.75.
        if (attempt == kCornerTries) {
            x = cellSize * (cell.column + 0.5f);
            y = cellSize * (cell.rowFromBottom + 0.5f);
            break;
        }
        x = cellSize * (cell.column + columnOffset);
        y = cellSize * (cell.rowFromBottom + rowOffset);
        if (floorMaps_.isPassable(floorIndex, x, y)) {
            break;
        }
    }
    FloorPose pose;
    pose.floorIndex = floorIndex;
    pose.x = x;
    pose.y = y;
    pose.yaw = static_cast<float>(floorMaps_.randomHeading(floorIndex, draws, x, y));
    if (!floorsTable_.empty()) {
        const auto info = floorInfoByIndex(floorsTable_, floorIndex);
        pose.z = info ? info->levelHeight : 0.0f;
    }
    return pose;
}
