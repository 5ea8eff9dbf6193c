// Load time and memory of a whole building model from its folder, on the small and
// large sample buildings. Target: the small building loads in under 100 ms.
#include <filesystem>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include "SampleBuilding.h"
#include "engine/BuildingModelAssembly.h"

namespace {

// Each variant is generated once per run into the temporary folder, removed at exit.
class GeneratedBuildings {
public:
    ~GeneratedBuildings() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const SampleBuilding& get(bool large) {
        const auto found = buildings_.find(large);
        if (found != buildings_.end()) {
            return found->second;
        }
        const auto options = large ? SampleBuildingOptions::large() : SampleBuildingOptions::small();
        const auto folder = root_ / (large ? "large" : "small");
        return buildings_.emplace(large, writeSampleBuilding(folder.string(), options)).first->second;
    }

private:
    std::filesystem::path root_ =
        std::filesystem::temp_directory_path() / ("palvexa-engine-bench-" + std::to_string(::getpid()));
    std::map<bool, SampleBuilding> buildings_;
};

const SampleBuilding& sampleBuilding(bool large) {
    static GeneratedBuildings buildings;
    return buildings.get(large);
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
