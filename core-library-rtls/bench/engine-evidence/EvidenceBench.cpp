// Per-set costs on the small sample building with 20000 particles (the filter's largest
// set): radio likelihood maps, per-particle lookups, a walk step and the estimate.
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "TemporarySampleBuilding.h"
#include "engine/model/BuildingModelAssembly.h"
#include "engine/evidence/HypothesisSet.h"
#include "engine/evidence/MotionModel.h"
#include "engine/evidence/RadioLikelihood.h"
#include "engine/evidence/SignalLevel.h"

namespace {

constexpr std::size_t kParticleCount = 20000;

// Shared input of all the benchmarks. The member initialisers run before the constructor body, so
// the sample building already exists when the body reads its model paths and beacons.
struct Fixture {
    Fixture() {
        model = assembleBuildingModel(BuildingConfig(building.modelPath, building.floorPaths, 0));
        for (const auto& beacon : building.beacons) {
            const float rssi = kSampleBlePropagation.rssi(beacon, 1, 60.0f, 30.0f);
            // Beacons computed at -100 or weaker are left out of the scan, so it may hold fewer
            // readings than the building has beacons.
            if (rssi <= -100.0f) continue;
            RadioScanReading reading;
            reading.valid = true;
            reading.identifier = beacon.identifier;
            // The cast drops the fraction towards zero, so -71.6 becomes -71.
            reading.level = signalLevel(static_cast<std::int32_t>(rssi));
            scan.push_back(reading);
        }
        // Particles on every passable cell in turn, as after a reinitialisation.
        const auto& cells = model->floorMapSet.passableCells();
        const float cellSize = model->floorMapSet.firstCellSize();
        for (std::size_t k = 0; k < kParticleCount; ++k) {
            // 7919 is prime, so unless the cell count is a multiple of it the stride reaches each
            // cell before repeating one: with 1000 cells the picks start 0, 919, 838. At least one
            // passable cell is needed, as the count is the divisor.
            const auto& cell = cells[(k * 7919) % cells.size()];
            // The equal shares of 1/20000 add up to about 1, and the last value cycles from 0 to
            // 5.9 in steps of 0.1.
            particles.push_back(Particle{1.0f, 1.0f / kParticleCount,
                                         FloorPose{FloorIndex{cell.floorIndex}, cellSize * cell.column,
                                                   cellSize * cell.rowFromBottom, 0.0f, 0.1f * (k % 60)}});
        }
    }
    // Must stay declared above building, which refers into it; members are initialised in
    // declaration order.
    TemporarySampleBuilding sample{SampleBuildingOptions::small(), "engine-evidence-bench"};
    const SampleBuilding& building = sample.building();
    std::unique_ptr<BuildingModel> model;
    RadioScan scan;
    std::vector<Particle> particles;
};

Fixture& fixture() {
    // Built on the first call and kept until exit, so the benchmarks call it before their timed
    // loops and setup isn't measured.
    static Fixture shared;
    return shared;
}

void BM_PrepareBleLikelihoodMaps(benchmark::State& state) {
    Fixture& f = fixture();
    FloorValueGrids maps;
    const RadioKind kind{f.model->bleRadioModel, f.model->bleSimilarities};
    for (auto _ : state) benchmark::DoNotOptimize(prepareLikelihoodMaps(kind, maps, f.scan));
}
BENCHMARK(BM_PrepareBleLikelihoodMaps)->Unit(benchmark::kMicrosecond);

void BM_FingerprintEveryParticle(benchmark::State& state) {
    Fixture& f = fixture();
    FloorValueGrids maps;
    // Prepared once outside the loop, so the timing covers the lookups alone; one iteration is
    // 20000 of them.
    prepareLikelihoodMaps(RadioKind{f.model->bleRadioModel, f.model->bleSimilarities}, maps, f.scan);
    for (auto _ : state) {
        float total = 0.0f;
        for (const auto& particle : f.particles)
            total += fingerprintLikelihood(f.model->bleRadioModel, particle.pose, maps);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_FingerprintEveryParticle)->Unit(benchmark::kMicrosecond);

void BM_WalkStepWithFloorChanges(benchmark::State& state) {
    Fixture& f = fixture();
    // Works on a copy, so the fixture's particles stay as built for the other benchmarks.
    std::vector<Particle> particles = f.particles;
    MotionModel motion(particles, f.model->pathGraph, f.model->settings().floorsTable, 3);
    std::uint64_t time = 0;
    for (auto _ : state) {
        // The fourth value follows time through ten steps from 0 to 6.3; at time 13 it is 0.7 * 3
        // = 2.1.
        motion.pushOdometry(OdometryRecord{time, true, 0.8f, 0.7f * static_cast<float>(time % 10), 0.0f, 0.0f});
        motion.motionStep(0.2f);
        time += 1;
    }
}
BENCHMARK(BM_WalkStepWithFloorChanges)->Unit(benchmark::kMicrosecond);

void BM_PositionEstimate(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<Particle> particles = f.particles;
    // Constructed before the loop, so its setup cost stays out of the estimate's time.
    HypothesisSet hypotheses(particles, f.model->floorMapSet);
    for (auto _ : state) benchmark::DoNotOptimize(hypotheses.positionEstimate());
}
BENCHMARK(BM_PositionEstimate)->Unit(benchmark::kMicrosecond);

}  // namespace
