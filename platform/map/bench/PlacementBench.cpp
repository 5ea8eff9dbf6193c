// Marker placement (clusters and overlap) of the map against the plain computation, every marker
// compared with every cluster and every placed box, on the same generated markers in the same run:
// about 120, 1,000 and 10,000 markers at zooms 18, 21 and 23. Each case first checks, untimed, that
// both place the same markers. Instructions per placement: run under callgrind with
// --toggle-collect='*placeThroughGrids*' or '*placePlainly*' (see docs/benchmarks.md).
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/map/LayerContent.h"
#include "platform/map/NTEPSG3857.h"
#include "platform/map/testing/PlainMarkerPlacement.h"

namespace platform {
namespace {

struct Scene {
    std::shared_ptr<NTEPSG3857> projection = std::make_shared<NTEPSG3857>();
    NTMapPos centre{-398'000, 4'930'000};
    std::vector<std::shared_ptr<NTLayer>> layers;
    MapCamera camera;
};

// The markers spread over a 1.2 km square, as over a large airport.
Scene sceneOf(std::size_t markers, double zoom) {
    Scene scene;
    scene.layers = generatedMarkerLayers(markers, scene.centre, 1200, scene.projection, 11);
    scene.camera = MapCamera{1170, 2532, 3, scene.centre, zoom, 0, {}};
    return scene;
}

[[gnu::noinline]] std::vector<PlacedLayer> placeThroughGrids(const Scene& scene) {
    return placedElements(scene.layers, scene.camera, *scene.projection);
}

[[gnu::noinline]] std::vector<PlacedLayer> placePlainly(const Scene& scene) {
    return plainPlacedElements(scene.layers, scene.camera, *scene.projection);
}

std::size_t shownCount(const std::vector<PlacedLayer>& placed) {
    std::size_t count = 0;
    for (const auto& layer : placed) count += layer.elements.size();
    return count;
}

void checkSame(const Scene& scene) {
    const auto ours = placeThroughGrids(scene);
    const auto plain = placePlainly(scene);
    bool same = ours.size() == plain.size();
    for (std::size_t l = 0; same && l < ours.size(); ++l) {
        same = ours[l].elements.size() == plain[l].elements.size();
        for (std::size_t i = 0; same && i < ours[l].elements.size(); ++i)
            same =
                ours[l].elements[i].members == plain[l].elements[i].members &&
                (!ours[l].elements[i].members.empty() || ours[l].elements[i].element == plain[l].elements[i].element);
    }
    if (!same) throw std::logic_error("the grids placed other markers than the plain computation");
}

void BM_Placement(benchmark::State& state, bool plainly) {
    const Scene scene = sceneOf(static_cast<std::size_t>(state.range(0)), static_cast<double>(state.range(1)));
    checkSame(scene);
    std::size_t shown = 0;
    for (auto _ : state) {
        const auto placed = plainly ? placePlainly(scene) : placeThroughGrids(scene);
        shown = shownCount(placed);
        benchmark::DoNotOptimize(shown);
    }
    state.counters["shown"] = static_cast<double>(shown);
}

void BM_PlacementThroughGrids(benchmark::State& state) { BM_Placement(state, false); }
void BM_PlacementPlain(benchmark::State& state) { BM_Placement(state, true); }

void cases(benchmark::internal::Benchmark* benchmark) {
    for (long markers : {120L, 1'000L, 10'000L})
        for (long zoom : {18L, 21L, 23L}) benchmark->Args({markers, zoom});
    benchmark->ArgNames({"markers", "zoom"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PlacementThroughGrids)->Apply(cases);
BENCHMARK(BM_PlacementPlain)->Apply(cases);

}  // namespace
}  // namespace platform
