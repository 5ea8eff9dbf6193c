// A host program's start on the 5,000-POI airport, from the module's start to the map screen drawn
// (the catalogue ready, the airport downloaded and stored, the window laid out and drawn), beside the
// plain baseline: importing the same POI list alone into a fresh store that holds the catalogue. The
// fixture's own set-up (generating the airport, starting the loopback servers) is not measured.
// The module lives for its process, and the first work of a process pays the heap's first growth:
// each comparison runs in processes of its own (the bench started again with --measure=<parts>),
// both sides alone in a fresh process, then both in one process in either order, five rounds each,
// medians reported. Each side reports what it stored, and the comparison fails unless all stored the
// same POIs.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <ranges>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "ModuleHostFixture.h"
#include "Module/IndoorModule.h"
#include "Network/ServerObjects/ServerCategory.h"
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

constexpr const char* kIcao = "TEST";
constexpr std::string_view kMeasureFlag = "--measure=";
constexpr std::string_view kMeasuredLine = "measured ";

struct Spent {
    double wallMs = 0;
    double cpuMs = 0;  // the whole process's, every thread
};

template <typename Body>
Spent spent(Body body) {
    const auto wall = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    body();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count(),
            static_cast<double>(std::clock() - cpu) * 1e3 / CLOCKS_PER_SEC};
}

// What a store holds of the airport's POIs, every attribute but the import's time stamp and the
// subcategories linked, as one line per POI, sorted, folded into a count and a hash.
std::string storedPois(platform::ManagedObjectContext& context) {
    std::vector<std::string> lines;
    context.performAndWait([&] {
        auto request = _Poi::fetchRequest();
        request.predicate = platform::KeyPath("icao") == std::string(kIcao);
        for (const auto& poi : context.fetch(request).value_or(std::vector<std::shared_ptr<_Poi>>{})) {
            std::string line;
            const auto& attributes = poi->entity().attributes();
            for (std::size_t i = 0; i < attributes.size(); ++i) {
                if (attributes[i].name != "lastUpdate") line += poi->valueAt(i).toJson().dump() + ';';
            }
            std::vector<std::int64_t> subcategories;
            for (const auto& subcategory : poi->subcategories()) subcategories.push_back(subcategory->idSubcat());
            std::ranges::sort(subcategories);
            for (const auto id : subcategories) line += std::to_string(id) + ',';
            lines.push_back(std::move(line));
        }
    });
    std::ranges::sort(lines);
    std::uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    const auto fold = [&](unsigned char c) { hash = (hash ^ c) * 1099511628211ULL; };
    for (const auto& line : lines) {
        for (const unsigned char c : line) fold(c);
        fold('\n');
    }
    std::ostringstream out;
    out << lines.size() << "-pois-" << std::hex << hash;
    return out.str();
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Measured {
    Spent spent;
    std::string stored;
};

// The baseline: the POI answer parsed and imported into a fresh store that already holds the
// catalogue (as the start's store does when its POIs arrive), so both link the same subcategories.
Measured importAlone() {
    platform::testing::ScratchFolder scratch;
    const auto airport = writeSampleAirport((scratch.path() / "sample").string(), SampleAirportOptions::large());
    const std::string pois = fileText(airport.poisFile);
    auto manager = DataManager::make();
    manager->getOrUpdateCatCatalog(true, ServerCategory::decodeList(fileText(airport.catalogFile)));
    manager->backMOC()->performAndWait([] {});
    const Spent import = spent([&] {
        manager->catchPois(nlohmann::json::parse(pois), kIcao);
        manager->backMOC()->performAndWait([] {});  // the import ran before this block
    });
    return {import, storedPois(*manager->backMOC())};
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
            screen->loadAirport(kIcao);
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

std::optional<Measured> startToDrawnMap() {
    StartToMap host;
    host.prepare();
    bool drawn = false;
    const Spent start = spent([&] { drawn = host.run(); });
    if (!drawn) return std::nullopt;
    Measured measured{start, storedPois(*DataManager::shared().backMOC())};
    host.finish();
    return measured;
}

// In a process started for it: measures the parts named ("start", "import"), in that order, and
// writes a line per part for the process that started it.
int measureParts(std::string_view parts) {
    ::setenv("PALVEXA_FRAMEWORK_RESOURCES", PALVEXA_BENCH_FRAMEWORK_RESOURCES, 1);
    Console::setSink([](const std::string&) {});
    std::vector<std::pair<std::string, Measured>> lines;
    for (const auto& part : std::views::split(parts, ',')) {
        const std::string name(part.begin(), part.end());
        std::optional<Measured> measured;
        if (name == "start") measured = startToDrawnMap();
        if (name == "import") measured = importAlone();
        if (!measured) return 1;
        lines.emplace_back(name, *measured);
    }
    for (const auto& [name, measured] : lines) {
        std::cout << kMeasuredLine << name << ' ' << measured.spent.wallMs << ' ' << measured.spent.cpuMs << ' '
                  << measured.stored << std::endl;
    }
    return 0;
}

std::string ownProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

// Starts this program again to measure the parts; what each part reported, by name.
std::map<std::string, Measured> measuredInAProcess(const std::string& parts) {
    std::map<std::string, Measured> found;
    std::ostringstream command;
    command << '\'' << ownProgram() << "' " << kMeasureFlag << parts << " 2>/dev/null";
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.str().c_str(), "r"), ::pclose);
    if (!pipe) return found;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe.get())) {
        std::string_view line(buffer.data());
        if (!line.starts_with(kMeasuredLine)) continue;  // the kit logs on the same output
        std::istringstream fields{std::string(line.substr(kMeasuredLine.size()))};
        std::string name;
        Measured measured;
        if (fields >> name >> measured.spent.wallMs >> measured.spent.cpuMs >> measured.stored) found[name] = measured;
    }
    return found;
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The median of each side's figures over the rounds (the machine is shared: single runs wander), once
// every round has measured both sides and both stored the same POIs.
void report(benchmark::State& state, const std::vector<std::map<std::string, Measured>>& rounds) {
    std::map<std::string, std::vector<double>> figures;
    std::optional<std::string> stored;
    for (const auto& parts : rounds) {
        for (const char* side : {"start", "import"}) {
            const auto part = parts.find(side);
            if (part == parts.end()) {
                state.SkipWithError(
                    (std::string("the ") + side + " was not measured (the map screen not drawn?)").c_str());
                return;
            }
            if (!stored) stored = part->second.stored;
            if (part->second.stored != *stored) {
                state.SkipWithError(("one side stored " + *stored + ", another " + part->second.stored).c_str());
                return;
            }
            figures[std::string(side) + "_ms"].push_back(part->second.spent.wallMs);
            figures[std::string(side) + "_cpu_ms"].push_back(part->second.spent.cpuMs);
        }
    }
    for (const auto& [name, values] : figures) state.counters[name] = median(values);
    state.counters["start_vs_import"] = state.counters["start_ms"] / state.counters["import_ms"];
    state.counters["start_vs_import_cpu"] = state.counters["start_cpu_ms"] / state.counters["import_cpu_ms"];
    state.counters["rounds"] = static_cast<double>(rounds.size());
}

constexpr int kRounds = 5;

// Each side in a fresh process of its own, the two taking turns to go first: the comparison the aim
// is judged by.
void BM_StartToDrawnMapAgainstImport_EachInAFreshProcess(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::map<std::string, Measured>> rounds;
        for (int round = 0; round < kRounds; ++round) {
            const bool startFirst = round % 2 == 0;
            auto parts = measuredInAProcess(startFirst ? "start" : "import");
            parts.merge(measuredInAProcess(startFirst ? "import" : "start"));
            rounds.push_back(std::move(parts));
        }
        report(state, rounds);
    }
}
std::vector<std::map<std::string, Measured>> inOneProcess(const std::string& order) {
    std::vector<std::map<std::string, Measured>> rounds;
    for (int round = 0; round < kRounds; ++round) rounds.push_back(measuredInAProcess(order));
    return rounds;
}
// Both in one process, the import after the start on the heap the start grew.
void BM_StartToDrawnMapAgainstImport_StartFirst(benchmark::State& state) {
    for (auto _ : state) report(state, inOneProcess("start,import"));
}
// Both in one process, the start after the import.
void BM_StartToDrawnMapAgainstImport_ImportFirst(benchmark::State& state) {
    for (auto _ : state) report(state, inOneProcess("import,start"));
}
BENCHMARK(BM_StartToDrawnMapAgainstImport_EachInAFreshProcess)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToDrawnMapAgainstImport_StartFirst)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToDrawnMapAgainstImport_ImportFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace palvexa

// The benchmark library's main, but for the processes this program starts to measure in.
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument.starts_with(palvexa::kMeasureFlag))
            return palvexa::measureParts(argument.substr(palvexa::kMeasureFlag.size()));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
