// A host program's start on the 5,000-POI airport, from the module's start to the map screen drawn
// (the catalogue ready, the airport downloaded and stored, the window laid out and drawn), beside the
// plain baseline in the same process: importing the same POI list into a fresh store alone. The
// fixture's own set-up (generating the airport, starting the loopback servers) is reported apart.
// The module lives for the process: one start per run, the import after it.
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "Common/Console.h"
#include "Model/DataManager.h"
#include "ModuleHostFixture.h"
#include "Module/IndoorModule.h"
#include "SampleAirport.h"
#include "ProcessScreens.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/ProcessMapScreenNeighbours.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace palvexa {
namespace {

struct Spent {
    double wallMs = 0;
    double cpuMs = 0;
};

template <typename Body>
Spent spent(Body body) {
    const auto wall = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    body();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count(),
            static_cast<double>(std::clock() - cpu) * 1e3 / CLOCKS_PER_SEC};
}

Spent importAlone() {
    platform::testing::ScratchFolder scratch;
    const auto folder = scratch.path() / "sample";
    writeSampleAirport(folder.string(), SampleAirportOptions::large());
    std::ifstream file(folder / "api" / "pois.json");
    std::stringstream body;
    body << file.rdbuf();
    auto manager = DataManager::make();
    return spent([&] {
        manager->catchPois(nlohmann::json::parse(body.str()), "TEST");
        manager->backMOC()->performAndWait([] {});  // the import ran before this block
    });
}

// The host test's own fixture on the large airport, driven to a drawn map screen.
class StartToMap : public testing::ModuleHostFixture {
public:
    StartToMap() : ModuleHostFixture({.airports = {SampleAirportOptions::large()}, .preferredLanguages = {"es-ES"}}) {}
    void TestBody() override {}
    void prepare() { SetUp(); }
    void finish() {
        onMain([&] {
            window.reset();
            navigation.reset();
            processSharedMap()->drop();
        });
        TearDown();
    }

    bool run() {
        auto& module = IndoorModule::shared();
        auto& defaults = platform::UserDefaults::standard();
        onMain([&] {
            navigation =
                std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
            window = std::make_shared<platform::ui::Window>();
            window->setRootViewController(navigation);
            window->makeKeyAndVisible();
            module.start(false);
        });
        const double limit = 120;  // virtual seconds
        if (!executor->runUntil(
                [&] {
                    return defaults.boolValue(IndoorModule::catalogueReadyKey) &&
                           !DataManager::shared().updatingCatalog();
                },
                limit))
            return false;
        std::shared_ptr<IndoorMapViewController> screen;
        onMain([&] {
            screen = IndoorMapViewController::make(processMapScreenNeighbours());
            screen->loadAirport("TEST");
            navigation->pushViewController(screen, false);
        });
        if (!executor->runUntil([&] { return screen->mapLoaded; }, limit)) return false;
        executor->runUntilIdle();
        onMain([&] {
            window->layoutIfNeeded();
            benchmark::DoNotOptimize(platform::ui::ViewRenderer::render(*window));
        });
        return true;
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
};

void BM_StartToDrawnMapAgainstImport(benchmark::State& state) {
    ::setenv("PALVEXA_FRAMEWORK_RESOURCES", PALVEXA_BENCH_FRAMEWORK_RESOURCES, 1);
    for (auto _ : state) {
        Console::setSink([](const std::string&) {});
        StartToMap host;
        const Spent setUp = spent([&] { host.prepare(); });
        bool drawn = false;
        const Spent start = spent([&] { drawn = host.run(); });
        if (!drawn) {
            state.SkipWithError("the map screen was not drawn");
            return;
        }
        host.finish();
        const Spent import = importAlone();
        state.counters["setup_ms"] = setUp.wallMs;
        state.counters["import_ms"] = import.wallMs;
        state.counters["start_ms"] = start.wallMs;
        state.counters["start_vs_import"] = start.wallMs / import.wallMs;
        state.counters["import_cpu_ms"] = import.cpuMs;
        state.counters["start_cpu_ms"] = start.cpuMs;
        state.counters["start_vs_import_cpu"] = start.cpuMs / import.cpuMs;
    }
}
BENCHMARK(BM_StartToDrawnMapAgainstImport)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace palvexa
