// Four minutes of the sample building's tour through the whole kit (location manager, building
// detection, loopback cloud, engine) on virtual time, beside the engine alone replaying a simulated
// walk of the same tour and length. "x real time" is walk seconds per second of work; "median
// error m" is each one's median error against its truth.
#include <benchmark/benchmark.h>

#include "KitWalkRun.h"
#include "Replay.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"

namespace {

constexpr std::uint32_t kWalkSeconds = 240;
constexpr double kSettleSeconds = 20.0;

const TemporarySampleBuilding& sampleFolder() {
    static const TemporarySampleBuilding folder(SampleBuildingOptions::small(), "end-to-end-bench");
    return folder;
}

void reportSpeed(benchmark::State& state) {
    state.counters["x real time"] =
        benchmark::Counter(static_cast<double>(kWalkSeconds * state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WalkThroughTheKit(benchmark::State& state) {
    const sensorwalk::KitWalkInput input = sensorwalk::sampleKitWalkInput(sampleFolder().building(), kWalkSeconds);
    sensorwalk::KitWalkScore score;
    for (auto _ : state) {
        const sensorwalk::KitWalkResult result = sensorwalk::runKitWalk(input);
        score = sensorwalk::scoreKitWalk(result, input.truth, fixture::kSampleBuildingId, kSettleSeconds);
    }
    reportSpeed(state);
    state.counters["median error m"] = score.medianError;
    state.counters["right floor"] = score.rightFloorShare;
}
BENCHMARK(BM_WalkThroughTheKit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the engine alone replaying a simulated walk of the same tour, started like the kit
// without an initial position.
void BM_EngineReplayOfTheTour(benchmark::State& state) {
    WalkScenario scenario = WalkScenario::named("no-init");
    scenario.seconds = kWalkSeconds;
    const SimulatedWalk walk = simulateWalk(sampleFolder().building(), scenario);
    ReplaySummary summary;
    for (auto _ : state) summary = replaySession(sampleFolder().building().modelPath, walk.session, nullptr);
    reportSpeed(state);
    state.counters["median error m"] = summary.medianError;
    state.counters["right floor"] = summary.floorHitRate;
}
BENCHMARK(BM_EngineReplayOfTheTour)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
