/*
 * Turns pressure samples into a height above the first accepted one and flags floor changes.
 * Update lets about one sample a second through, compares the mean of the last 15 heights with the
 * previous mean, and then rates how steady the direction has been. Small differences feed a noise
 * record, from which the threshold is renewed when a change is found.
 */
#include "Altimeter.h"

#include <algorithm>
#include <cmath>

namespace orbena {

namespace {
constexpr float kScaleHeight = 8551.6f;
constexpr float kSeaLevelPressure = 1013.25f;
}  // namespace

float Altimeter::calculateAbsoluteElevation(float pressure) {
    // Height 0 lies at 1013.25 and rises as pressure falls: 1012.25 gives about 8.4 m.
    return -kScaleHeight * std::log(pressure / kSeaLevelPressure);
}

std::pair<unsigned long long, float> Altimeter::handleBarometerData(unsigned long long timestamp, float pressure,
                                                                    float dt) {
    timeAccum += dt;
    // The zero pressure returned here is what makes Update skip the sample.
    if (timeAccum < 1.0f) return {0, 0.0f};
    timeAccum = 0;
    return {timestamp, pressure};
}

void Altimeter::Update(const unsigned long long& timestamp, const float& pressure, float dt) {
    const auto [t, p] = handleBarometerData(timestamp, pressure, dt);
    if (!(p > 0)) return;
    if (!initialised) init(t, p);
    // Cleared on each accepted sample, so a change is reported until the next accepted one;
    // samples held back by the gate leave it standing.
    direction = NO_CHANGE;
    statusChange = false;
    elevation = calculateAbsoluteElevation(p) - referenceElevation;
    calculateStatus(t, elevation);
}

void Altimeter::init(const unsigned long long& timestamp, const float& pressure) {
    sensorNoise.emplace(timestamp, 0.0f);
    initialised = true;
    referenceElevation = calculateAbsoluteElevation(pressure);
}

// The difference is previous mean minus new mean, so a positive one means the height fell.
void Altimeter::calculateMoveDirection(float diff) { direction = diff >= 0 ? DOWN : UP; }

void Altimeter::calculateStatus(unsigned long long t, float e) {
    meanWindow.push_back(e);
    double sum = 0;
    for (float v : meanWindow) sum += v;
    const float mean = static_cast<float>(sum / static_cast<double>(meanWindow.size()));

    if (static_cast<int>(meanWindow.size()) == windowSize) {
        const float diff = previousMean - mean;
        // A previous mean of exactly 0 is taken as no reference, and the difference is recorded as
        // noise instead.
        if (previousMean != 0 && std::fabs(diff) > noiseThreshold) {
            calculateMoveDirection(diff);
            statusChange = true;
            if (checkSensorNoiseValues(t)) noiseThreshold = sensorNoise.begin()->second;
        } else {
            setSensorNoise(t, diff);
        }
        // Leaves 14 heights, so the next sample fills the window again and every later call
        // compares.
        meanWindow.pop_front();
    }
    calculateProbabilityStatus();
    previousMean = mean;
}

void Altimeter::calculateProbabilityStatus() {
    statusWindow.push_back(direction);
    if (static_cast<int>(statusWindow.size()) != windowSize) return;
    const auto n = std::count(statusWindow.begin(), statusWindow.end(), direction);
    // With 10 of 15 entries matching the newest direction this is 13.5 / 15 = 0.9; from 12 matches
    // on it is capped at 1. Until the window first fills, probability stays 0.
    probability =
        std::min(1.35f * static_cast<float>(n), static_cast<float>(windowSize)) / static_cast<float>(windowSize);
    statusWindow.pop_front();
}

float Altimeter::getMaxSensorNoise() const {
    float best = 0;
    bool any = false;
    for (const auto& [time, value] : sensorNoise) {
        if (!any || value > best) best = value;
        any = true;
    }
    return best;
}

void Altimeter::setSensorNoise(const unsigned long long& t, const float& v) {
    const float x = std::fabs(v);
    // Only a new peak is stored, so values in the record rise in the order they were added, up to
    // 30 entries.
    if (x > getMaxSensorNoise() && sensorNoise.size() < maxNoiseEntries) sensorNoise.emplace(t, x);
}

bool Altimeter::checkSensorNoiseValues(const unsigned long long& t) {
    if (sensorNoise.empty()) return false;
    const unsigned long long staleAfter = static_cast<unsigned long long>(windowSize) * 1000ULL;
    auto newestStale = sensorNoise.end();
    for (auto it = sensorNoise.begin(); it != sensorNoise.end(); ++it) {
        const unsigned long long gap = t > it->first ? t - it->first : it->first - t;
        // Later matches overwrite earlier ones, leaving the newest entry more than 15000 timestamp
        // units away from t.
        if (gap > staleAfter) newestStale = it;  // the map is ordered by time
    }
    if (newestStale == sensorNoise.end()) return false;
    // Shrinks the record to this one entry, which the caller then reads as the new threshold.
    updateSensorNoiseValue(newestStale->first, newestStale->second);
    return true;
}

void Altimeter::updateSensorNoiseValue(unsigned long long timestamp, float value) {
    sensorNoise.clear();
    sensorNoise.emplace(timestamp, value);
}

std::vector<float> Altimeter::getDataMessage() const {
    return {elevation, probability, statusChange ? 1.0f : 0.0f, static_cast<float>(direction)};
}

}  // namespace orbena
