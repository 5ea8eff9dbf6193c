// The search screen's text search (the POI query and the chip query) over the large sample
// airport (5,000 POIs) for texts of one and of three words, each beside the plain baseline of
// fetching that airport's POIs by "icao = %@" alone, timed in the same iterations. Counter
// "vs_icao_fetch": search time / baseline time; the aim is at most 2.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/_Poi.h"
#include "StoredSampleAirport.h"
#include "ViewControllers/SearchViewControllers/Model/PoiSearch.h"
#include "platform/foundation/FileLocations.h"
#include "platform/store/FetchRequest.h"

namespace palvexa {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::filesystem::path benchRoot() {
    return std::filesystem::temp_directory_path() / ("palvexa-search-bench-" + std::to_string(::getpid()));
}

// Points the app's files into the scratch root and answers where the airport's files go.
std::filesystem::path airportFolderInScratch() {
    platform::FileLocations::setRoot(benchRoot() / "app");
    std::atexit([] { std::filesystem::remove_all(benchRoot()); });
    return benchRoot() / "airport";
}

testing::StoredSampleAirport& largeAirport() {
    // Kept to the end: the manager's queues may still hold work.
    static auto* stored = new testing::StoredSampleAirport(airportFolderInScratch(), SampleAirportOptions::large());
    return *stored;
}

std::size_t fetchByIcao(platform::ManagedObjectContext& context, const std::string& icao) {
    return context.fetch(platform::FetchRequest<_Poi>{_Poi::entityName, platform::key("icao") == icao, {}})->size();
}

void textSearch(benchmark::State& state, const std::string& text) {
    Console::setSink([](const std::string&) {});
    auto& airport = largeAirport();
    auto& view = *airport.manager->container().viewContext();
    const auto& icao = airport.airport.icao;
    double searchSeconds = 0;
    double baselineSeconds = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const auto pois = searchPois(view, icao, text);
        const auto chips = searchSubcategories(view, icao, text);
        rows = groupedPois(*pois).size();
        benchmark::DoNotOptimize(chips);
        searchSeconds += secondsSince(start);

        state.PauseTiming();
        start = Clock::now();
        benchmark::DoNotOptimize(fetchByIcao(view, icao));
        baselineSeconds += secondsSince(start);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["vs_icao_fetch"] = baselineSeconds > 0 ? searchSeconds / baselineSeconds : 0;
    Console::setSink(nullptr);
}

BENCHMARK_CAPTURE(textSearch, oneWord, std::string("cafe"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(textSearch, threeWords, std::string("cafe nandu t1"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace palvexa
