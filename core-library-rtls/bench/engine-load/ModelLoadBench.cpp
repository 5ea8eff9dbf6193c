// Load time and memory of a whole building model from its folder, on the small and
// large sample buildings. Target: the small building loads in under 100 ms.
#include <map>
#include <memory>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include "TemporarySampleBuilding.h"
#include "engine/model/BuildingModelAssembly.h"

namespace {

// Each variant is generated once per run into the temporary folder, removed at exit.
const SampleBuilding& sampleBuilding(bool large) {
    static std::map<bool, std::unique_ptr<TemporarySampleBuilding>> buildings;
    auto& generated = buildings[large];
    if (!generated) {
        generated = std::make_unique<TemporarySampleBuilding>(
            large ? SampleBuildingOptions::large() : SampleBuildingOptions::small(), "engine-load-bench");
    }
    return generated->building();
}

double megabytes(double bytes) { return bytes / (1024.0 * 1024.0); }

// Bytes the allocator has handed out, heap and separately mapped blocks together.
double allocatedBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

void loadModel(benchmark::State& state) {
    const SampleBuilding& building = sampleBuilding(state.range(0) != 0);
    double modelBytes = 0.0;
    for (auto _ : state) {
        const double before = allocatedBytes();
        auto model = assembleBuildingModel(BuildingConfig(building.modelPath, building.floorPaths, 0));
        modelBytes = allocatedBytes() - before;
        benchmark::DoNotOptimize(model.get());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["model_MB"] = megabytes(modelBytes);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["floors"] = static_cast<double>(building.floorIds.size());
    state.SetLabel(state.range(0) != 0 ? "large" : "small");
}

}  // namespace

BENCHMARK(loadModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
