// The markers of one level of the 5,000-POI sample airport: `drawPois` until its block and the
// main queue's part have run, beside the plain baseline of fetching the same POIs on the same
// drawing context in the same run. The ratio drawing / fetching is the price of the markers
// (styles, positions, metadata, the layer); the aim is at most 2.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "Common/Console.h"
#include "MarkerMapStub.h"
#include "Model/DataManager.h"
#include "Network/ServerObjects/ServerElements.h"
#include "Model/_Airport.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "SampleAirport.h"
#include "ViewControllers/Map/ProtocolsAndAux/MarkerDrawing.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using platform::KeyPath;

constexpr std::int64_t kBuilding = 1, kLevel = 101;  // the first terminal's arrivals

std::string fileText(const std::filesystem::path& file) {
    const auto bytes = platform::files::readContents(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The large sample airport's POIs and element points imported into a fresh store.
struct LargeAirport {
    platform::testing::ScratchFolder scratch;
    platform::ManualExecutor executor;
    std::shared_ptr<DataManager> manager;
    testing::MarkerMapStub map;

    LargeAirport() {
        ::setenv("PALVEXA_FRAMEWORK_RESOURCES", PALVEXA_BENCH_FRAMEWORK_RESOURCES, 1);
        Console::setSink([](const std::string&) {});
        const auto folder = scratch.path() / "sample";
        writeSampleAirport(folder.string(), SampleAirportOptions::large());
        manager = DataManager::make();
        manager->catchPois(nlohmann::json::parse(fileText(folder / "api" / "pois.json")), "TEST");
        executor.runUntilIdle();
        auto& context = *manager->backMOC();
        context.performAndWait([&] {
            for (const auto& element : ServerElements::decode(fileText(folder / "api" / "elements.json")).features) {
                const auto point = _Plc::insertInto(context);
                point->idPlcS = element.id;
                point->icao = "TEST";
                point->saveOrUpdateFromService(element);
            }
            map.airport = _Airport::insertInto(context);
            map.airport->icao = std::string("TEST");
            // One stale POI, so the first drawing deletes it and later ones skip the deletion, as
            // between two refreshes of the app.
            auto request = _Poi::fetchRequest();
            request.predicate = KeyPath("building") == kBuilding && KeyPath("level") == kLevel;
            const auto stale = context.fetch(request)->front();
            stale->lastUpdate = stale->lastUpdate() - 1;
            if (!context.save()) throw std::runtime_error("the large airport did not save");
        });
        map.store = manager;
        map.drawPois(kBuilding, kLevel, {});
        executor.runUntilIdle();
        if (!manager->lastPoisHasBeenDelete()) throw std::runtime_error("the stale POI was not deleted");
    }
    static LargeAirport& shared() {
        static auto* airport = new LargeAirport;
        return *airport;
    }
};

void BM_FetchLevelPois(benchmark::State& state) {
    auto& airport = LargeAirport::shared();
    const double refreshed = platform::UserDefaults::standard().doubleValue("poiUpdateTimeTEST");
    auto& context = *airport.manager->drawBackMoc();
    std::size_t found = 0;
    for (auto _ : state) {
        context.performAndWait([&] {
            auto request = _Poi::fetchRequest();
            request.predicate = KeyPath("icao") == "TEST" && KeyPath("building") == kBuilding &&
                                KeyPath("level") == kLevel && KeyPath("lastUpdate") >= refreshed;
            found = context.fetch(request)->size();
        });
    }
    state.counters["pois"] = static_cast<double>(found);
}
BENCHMARK(BM_FetchLevelPois)->Unit(benchmark::kMillisecond);

void BM_DrawPoisOfLevel(benchmark::State& state) {
    auto& airport = LargeAirport::shared();
    for (auto _ : state) {
        airport.map.drawPois(kBuilding, kLevel, {});
        airport.executor.runUntilIdle();  // the drawing context's block, then the main queue's part
    }
    state.counters["pois"] = static_cast<double>(airport.map.poiDict.size());
    state.counters["markers"] = static_cast<double>(airport.map.poiVectorLayer->size());
}
BENCHMARK(BM_DrawPoisOfLevel)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace palvexa
