#pragma once

// Radio and compass evidence for the particle filter. A scan is compared once per set with
// the radio maps (one likelihood map per floor) and fed once to the floor forest; scoring a
// particle is then a lookup. The compass reading is turned once into a map-frame heading.

#include <cstdint>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/model/FloorPose.h"
#include "engine/evidence/FloorValueGrids.h"
#include "engine/evidence/PhoneSensorReading.h"
#include "engine/model/RadioModelData.h"
#include "engine/model/TrapeziumSimilarity.h"

class DataChar;
class PrecomputedGaussianSimilarity;
struct FloorClassifier;

// What the building holds for one radio kind: its radio maps and one similarity per floor entry.
struct RadioKind {
    const RadioModelData& model;
    const std::vector<std::unique_ptr<PrecomputedGaussianSimilarity>>& similarities;
};

using RadioScan = std::vector<RadioScanReading>;

// Likelihood of a position off its floor's radio map (or on a floor without one).
inline constexpr float kOffMapLikelihood = 1e-7f;

// Readings whose transmitter some floor of the model knows, levels ignored (saturating at 65535).
std::uint16_t countMatched(const RadioModelData& model, const RadioScan& scan);

// Fills one likelihood map per floor entry: each matched reading adds its weighted similarity
// to the cells its transmitter reaches; the maps are then cubed and scaled so the best cell of
// the building is 1. False, when no reading could be scored.
bool prepareLikelihoodMaps(const RadioKind& kind, FloorValueGrids& maps, const RadioScan& scan);

// Share of the forest's trees voting for each floor; votes for a class that is not a floor
// index are ignored.
void classifyFloors(const FloorClassifier& classifier, const RadioScan& scan, DataChar& table,
                    std::vector<float>& probabilities);

// The compass angle rotated into the map frame, folded into (-2π, 2π); NaN for a reading
// that is not valid, so the heading likelihood is the same for every particle.
float prepareCompass(float orientation, const CompassReading& reading);

// Likelihood-map value under the pose; kOffMapLikelihood off the map or on a floor without a map.
// The cell of a coordinate is its truncation when it lies on the map; NaN reads as cell 0, as a
// saturating conversion would give it.
float fingerprintLikelihoodOffCells(const RadioModelData& model, const FloorPose& pose, const FloatGrid& map);

// Inline, as the weighting loop looks it up per particle: both coordinates on the map take the
// short way, every other case (off the map, NaN) the full one.
inline float fingerprintLikelihood(const RadioModelData& model, const FloorPose& pose, const FloorValueGrids& maps) {
    if (!pose.floorIndex.isBelow(maps.size())) return kOffMapLikelihood;
    const FloatGrid& map = maps[pose.floorIndex.value()];
    const float column = pose.x * model.cellsPerMetre;
    const float rowFromBottom = pose.y * model.cellsPerMetre;
    const Eigen::Index columns = map.cols();
    const Eigen::Index rows = map.rows();
    if (column >= 0.0f && column < static_cast<float>(columns) && rowFromBottom >= 0.0f &&
        rowFromBottom < static_cast<float>(rows)) {
        return map.data()[(rows - 1 - static_cast<Eigen::Index>(rowFromBottom)) * columns +
                          static_cast<Eigen::Index>(column)];
    }
    return fingerprintLikelihoodOffCells(model, pose, map);
}

// The forest's share for the pose's floor; 0 for a floor outside the list.
inline float floorProbability(const FloorPose& pose, const std::vector<float>& probabilities) {
    return pose.floorIndex.isBelow(probabilities.size()) ? probabilities[pose.floorIndex.value()] : 0.0f;
}

// Trapezium similarity of the prepared heading and the particle's yaw.
inline float headingLikelihood(const TrapeziumSimilarity& similarity, const FloorPose& pose, float heading) {
    constexpr double pi = std::numbers::pi;
    double d = static_cast<double>(heading - pose.yaw);
    // Headings are folded into (-2π, 2π), so the loops run at most twice; a wild value is
    // reduced first so they always end.
    if (std::fabs(d) > 8.0 * pi) d = std::fmod(d, 2.0 * pi);
    while (d < -pi) d += 2.0 * pi;
    while (d > pi) d -= 2.0 * pi;
    return similarity.similarity(0.0f, static_cast<float>(d));
}
