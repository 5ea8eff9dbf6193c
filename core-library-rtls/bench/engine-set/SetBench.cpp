// One sensor set end to end through the entry functions: parse, filter step and answer.
// The sample building is generated with cells sized so the filter keeps 5000 or 20000
// particles; the sets come from a simulated hour-long walk.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Replay.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"
#include "engine/EngineEntry.h"

// Counts every heap allocation of the process, so a benchmark can report those of a set.
namespace {
std::atomic<std::uint64_t> allocationCount{0};
}  // namespace

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}
// Inlined where GCC sees a pointer from operator new, free() looks mismatched; ours come from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace {

struct PreparedWalk {
    std::unique_ptr<TemporarySampleBuilding> sample;
    const SampleBuilding& building() const { return sample->building(); }
    Session session;  // the simulated walk, for a whole replay
    std::vector<std::string> setBytes;
    std::vector<std::string> startBytes;  // config and init
};

// Cell sizes that give the filter exactly 5000 and 20000 particles on the sample building.
float cellSizeFor(int particles) { return particles <= 5000 ? 0.4f : 0.08f; }

const PreparedWalk& preparedWalk(int particles) {
    static std::map<int, std::unique_ptr<PreparedWalk>> walks;
    auto& walk = walks[particles];
    if (!walk) {
        walk = std::make_unique<PreparedWalk>();
        SampleBuildingOptions options = SampleBuildingOptions::small();
        options.cellSize = cellSizeFor(particles);
        walk->sample = std::make_unique<TemporarySampleBuilding>(options, "engine-set-bench");
        walk->session = simulateWalk(walk->building(), WalkScenario::named("long")).session;
        for (const auto& envelope : walk->session) {
            (envelope.has_set() ? walk->setBytes : walk->startBytes).push_back(envelope.SerializeAsString());
        }
    }
    return *walk;
}

std::uint64_t answerBytes = 0;
void countAnswer(std::uint8_t*, std::int32_t length) { answerBytes += static_cast<std::uint64_t>(length); }

void send(const std::string& bytes) {
    ios_sendMessage(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));
}

// The measured sets go through here, so a profiler can count them alone
// (valgrind --tool=callgrind --toggle-collect='*sendMeasuredSet*').
[[gnu::noinline]] void sendMeasuredSet(const std::string& bytes) { send(bytes); }

void loadAndStart(const PreparedWalk& walk) {
    ios_set_callback(countAnswer);
    ios_loadModel(walk.building().modelPath, walk.building().floorPaths, 0);
    for (const auto& bytes : walk.startBytes) send(bytes);
}

// One set per iteration, walking on through the hour; warmed up by the first 60 sets.
void runSets(benchmark::State& state) {
    const PreparedWalk& walk = preparedWalk(static_cast<int>(state.range(0)));
    loadAndStart(walk);
    std::size_t next = 0;
    for (; next < 60; ++next) send(walk.setBytes[next]);
    const std::uint64_t allocationsBefore = allocationCount.load();
    std::uint64_t sets = 0;
    for (auto _ : state) {
        sendMeasuredSet(walk.setBytes[next]);
        next = next + 1 < walk.setBytes.size() ? next + 1 : 60;
        ++sets;
    }
    state.counters["allocations_per_set"] =
        static_cast<double>(allocationCount.load() - allocationsBefore) / static_cast<double>(sets);
    stop();
}
void BM_SetEndToEnd(benchmark::State& state) { runSets(state); }
BENCHMARK(BM_SetEndToEnd)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same sets in a fixed number, so instruction counts repeat from run to run:
//   valgrind --tool=callgrind --toggle-collect='*sendMeasuredSet*' engine_set_bench --benchmark_filter='BM_SetCounted'
// then divide the collected instructions by the 300 calls (docs/benchmarks.md).
void BM_SetCounted(benchmark::State& state) { runSets(state); }
BENCHMARK(BM_SetCounted)->Arg(5000)->Iterations(300)->Unit(benchmark::kMillisecond);

// Heap in use, mapped blocks included.
std::size_t heapInUse() {
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Heap held by the loaded model and the filter after a few sets.
void BM_LoadedMemory(benchmark::State& state) {
    const PreparedWalk& walk = preparedWalk(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        loadAndStart(walk);
        for (std::size_t k = 0; k < 10; ++k) send(walk.setBytes[k]);
        state.counters["heap_MB"] = static_cast<double>(heapInUse() - before) / (1024.0 * 1024.0);
        stop();
    }
}
BENCHMARK(BM_LoadedMemory)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The hour-long walk replayed whole on the 5000-particle building.
void BM_ReplayHour(benchmark::State& state) {
    const PreparedWalk& walk = preparedWalk(5000);
    for (auto _ : state) {
        const ReplaySummary summary = replaySession(walk.building().modelPath, walk.session, nullptr);
        state.counters["sets"] = static_cast<double>(summary.sets);
        state.counters["median_error_m"] = summary.medianError;
    }
}
BENCHMARK(BM_ReplayHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
