#include "engine/evidence/RadioLikelihood.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "engine/model/Data.h"
#include "engine/model/FloorClassifier.h"
#include "engine/model/NumericConversions.h"
#include "engine/model/PrecomputedGaussianSimilarity.h"
#include "engine/model/RadioModelData.h"
#include "engine/evidence/SignalLevel.h"
#include "engine/model/TrapeziumSimilarity.h"
#include "engine/model/YawFolding.h"

namespace {

constexpr float kUnreachedCell = 1e-9f;

bool hasAnyTransmitter(const RadioModelData& model) {
    return std::any_of(model.floorMaps.begin(), model.floorMaps.end(),
                       [](const RadioModelData::FloorRadioMap& floor) { return !floor.empty(); });
}

// Adds weight × similarity to every cell the transmitter reaches.
void addTransmitter(FloatGrid& map, const TransmitterCells& transmitter,
                    const PrecomputedGaussianSimilarity& similarity, std::uint8_t level, float weight) {
    // The weighted similarity per stored level, so each cell costs two reads and an add; filled
    // over the levels the transmitter stores only.
    const std::array<float, 256>& byDifference = similarity.table();
    std::array<float, 256> byStoredLevel;
    for (std::size_t stored = transmitter.lowestLevel; stored <= transmitter.highestLevel; ++stored)
        byStoredLevel[stored] = weight * byDifference[stored < level ? level - stored : stored - level];
    const std::uint8_t* levels = transmitter.levels.data();
    for (const TransmitterCells::Run& run : transmitter.runs) {
        // Four cells per Eigen add, so every build type adds them as one vector; each cell still
        // gets its one add, and the rest of a run one by one. Pointers and a local end, as the
        // vector stores may alias anything and would make the run's fields reload.
        float* cell = map.data() + run.firstCell;
        float* const end = cell + run.length;
        float* const fourEnd = cell + (run.length & ~3u);
#pragma GCC unroll 4
        for (; cell != fourEnd; cell += 4, levels += 4) {
            Eigen::Map<Eigen::Array4f>(cell) += Eigen::Array4f(byStoredLevel[levels[0]], byStoredLevel[levels[1]],
                                                               byStoredLevel[levels[2]], byStoredLevel[levels[3]]);
        }
        for (; cell != end; ++cell, ++levels) *cell += byStoredLevel[*levels];
    }
}

}  // namespace

float fingerprintLikelihoodOffCells(const RadioModelData& model, const FloorPose& pose, const FloatGrid& map) {
    // Range tests on the floats themselves, so no cast can overflow; a value in range is not
    // negative, so its floor is its truncation.
    const auto cellOf = [&](float metres, Eigen::Index count) -> std::optional<Eigen::Index> {
        const float cell = metres * model.cellsPerMetre;
        if (std::isnan(cell)) return count > 0 ? std::optional<Eigen::Index>(0) : std::nullopt;
        if (!(cell >= 0.0f && cell < static_cast<float>(count))) return std::nullopt;
        return static_cast<Eigen::Index>(cell);
    };
    const auto column = cellOf(pose.x, map.cols());
    const auto rowFromBottom = cellOf(pose.y, map.rows());
    if (!column || !rowFromBottom) return kOffMapLikelihood;
    return map(map.rows() - 1 - *rowFromBottom, *column);
}

std::uint16_t countMatched(const RadioModelData& model, const RadioScan& scan) {
    std::uint32_t count = 0;
    for (const auto& reading : scan) {
        const bool known = std::any_of(model.floorMaps.begin(), model.floorMaps.end(),
                                       [&](const auto& floor) { return floor.contains(reading.identifier); });
        if (known) ++count;
    }
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(count, std::numeric_limits<std::uint16_t>::max()));
}

bool prepareLikelihoodMaps(const RadioKind& kind, FloorValueGrids& maps, const RadioScan& scan) {
    const RadioModelData& model = kind.model;
    if (scan.empty() || model.floorMaps.empty() || !hasAnyTransmitter(model)) return false;
    // A map set of another size (an earlier building) is rebuilt, so no write can leave it.
    if (maps.size() != model.floorCount || maps.rows != model.rows || maps.columns != model.columns)
        maps = FloorValueGrids(model.floorCount, model.rows, model.columns);

    bool matched = false;
    for (std::size_t floor = 0; floor < model.floorCells.size() && floor < maps.size(); ++floor) {
        FloatGrid& map = maps[floor];
        // Through the array view, so the assignment takes the vectorised loop rather than a plain fill.
        map.array() = FloatGrid::Constant(map.rows(), map.cols(), kUnreachedCell).array();
        if (floor >= kind.similarities.size() || !kind.similarities[floor]) continue;
        const auto& transmitters = model.floorCells[floor];
        for (const auto& reading : scan) {
            const auto transmitter = transmitters.find(reading.identifier);
            if (transmitter == transmitters.end() || reading.level == kNoSignalLevel) continue;
            matched = true;
            const float t = 1.0f - static_cast<float>(reading.level) / 255.0f;
            const float weight = t * t * t * t;
            addTransmitter(map, transmitter->second, *kind.similarities[floor], reading.level, weight);
        }
    }
    if (!matched) return false;

    // Cubing is monotone in float too, so the largest cube is the cube of the largest value:
    // one pass finds it, one more cubes and scales.
    float best = 0.0f;
    for (const auto& map : maps.grids) {
        if (map.size() > 0) best = std::max(best, map.maxCoeff());
    }
    const float bestCube = best * best * best;
    for (auto& map : maps.grids) map = (map.array().cube() / bestCube).matrix();
    return true;
}

void classifyFloors(const FloorClassifier& classifier, const RadioScan& scan, DataChar& table,
                    std::vector<float>& probabilities) {
    bool flagged = false;  // 255 is flagged by the byte table; the flag carries no meaning here
    for (std::uint64_t column = 0; column < table.columnCount(); ++column)
        table.set(column, 0, kNoSignalLevel, flagged);
    std::fill(probabilities.begin(), probabilities.end(), 0.0f);

    for (const auto& reading : scan) {
        const auto feature = classifier.featureIndex.find(reading.identifier);
        if (feature == classifier.featureIndex.end() || feature->second < 0 ||
            static_cast<std::uint64_t>(feature->second) >= table.columnCount())
            continue;
        table.set(static_cast<std::uint64_t>(feature->second), 0, reading.level, flagged);
    }

    const auto& trees = classifier.forest->trees();
    if (trees.empty()) return;
    const float vote = 1.0f / static_cast<float>(trees.size());
    for (const auto& tree : trees) {
        tree->classifyRows(table);
        const double prediction = std::trunc(tree->predictionOf(0));
        // A class that is not a floor index of this building casts no vote.
        if (!(prediction >= 0.0) || !(prediction < static_cast<double>(probabilities.size()))) continue;
        probabilities[static_cast<std::size_t>(prediction)] += vote;
    }
}

float prepareCompass(float orientation, const CompassReading& reading) {
    // A reading that was not usable gives NaN, which every particle scores alike.
    if (!reading.valid) return std::numeric_limits<float>::quiet_NaN();
    return foldYaw(reading.angle + orientation);
}
