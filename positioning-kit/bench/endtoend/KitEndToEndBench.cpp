// Four minutes of the sample building's tour through the whole kit (location manager, building
// detection, loopback cloud, engine) on virtual time, beside the engine alone on sessions made from
// the very same walk: its motion samples through the inertial core as a phone's would go, and the
// same walk with ideal motion readings. "x real time" is walk seconds per second of wall time and
// "x real time (CPU)" per second of the whole process's CPU time (every thread); on a busy machine
// the two part. Every track is scored by the same rule against the walk's truth.
#include <ctime>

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

const sensorwalk::KitWalkInput& kitInput() {
    static const sensorwalk::KitWalkInput input =
        sensorwalk::sampleKitWalkInput(sampleFolder().building(), kWalkSeconds);
    return input;
}

// CPU seconds of the whole process, every thread included.
double processCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void report(benchmark::State& state, const sensorwalk::KitWalkScore& score, double cpuSeconds) {
    const auto walkSeconds = static_cast<double>(kWalkSeconds * state.iterations());
    state.counters["x real time"] = benchmark::Counter(walkSeconds, benchmark::Counter::kIsRate);
    state.counters["x real time (CPU)"] = cpuSeconds > 0.0 ? walkSeconds / cpuSeconds : 0.0;
    state.counters["median error m"] = score.medianError;
    state.counters["right floor"] = score.rightFloorShare;
}

void BM_WalkThroughTheKit(benchmark::State& state) {
    sensorwalk::KitWalkScore score;
    kitInput();  // made before the timing
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        const sensorwalk::KitWalkResult result = sensorwalk::runKitWalk(kitInput());
        score = sensorwalk::scoreKitWalk(result, kitInput().truth, fixture::kSampleBuildingId, kSettleSeconds);
    }
    report(state, score, processCpuSeconds() - cpuBefore);
}
BENCHMARK(BM_WalkThroughTheKit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine alone on a session of the kit's walk, started like the kit without an initial position.
void replayTheSameWalk(benchmark::State& state, RawWalkMotion motion) {
    const SampleBuilding& building = sampleFolder().building();
    const SimulatedWalk walk = sensorwalk::sampleWalkSession(building, kWalkSeconds, motion);
    const auto& truth = kitInput().truth;
    std::vector<ReplayAnswer> answers;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) replaySession(building.modelPath, walk.session, nullptr, &answers);
    const double cpuSeconds = processCpuSeconds() - cpuBefore;
    report(state, sensorwalk::scoreTrack(sensorwalk::trackOf(answers), truth, kSettleSeconds), cpuSeconds);
}

void BM_EngineOnTheSameStream(benchmark::State& state) { replayTheSameWalk(state, RawWalkMotion::inertialCore); }
BENCHMARK(BM_EngineOnTheSameStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EngineWithIdealMotion(benchmark::State& state) { replayTheSameWalk(state, RawWalkMotion::ideal); }
BENCHMARK(BM_EngineWithIdealMotion)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
