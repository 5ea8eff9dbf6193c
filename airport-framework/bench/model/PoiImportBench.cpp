// Importing an airport's POI list through the data manager into a fresh store, for the sample
// airport (400 POIs) and a 5,000-POI airport, beside the plain baseline of decoding the same answer
// and reading every feature's id. The ratio import / decoding is the store's share.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <benchmark/benchmark.h>

#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/ServiceValues.h"
#include "SampleAirport.h"
#include "platform/foundation/FileLocations.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {
namespace {

// The POI-list answer of a generated airport with that many POIs.
const std::string& poiAnswer(std::uint32_t poiCount) {
    static std::map<std::uint32_t, std::string> answers;
    auto& answer = answers[poiCount];
    if (answer.empty()) {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("palvexa-bench-airport-" + std::to_string(poiCount) + "-" + std::to_string(::getpid()));
        auto options = SampleAirportOptions::standard();
        options.poiCount = poiCount;
        writeSampleAirport(folder.string(), options);
        std::ifstream file(folder / "api" / "pois.json");
        std::stringstream text;
        text << file.rdbuf();
        answer = text.str();
        std::filesystem::remove_all(folder);
    }
    return answer;
}

void decodeOnly(benchmark::State& state) {
    const auto& body = poiAnswer(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        const auto answer = nlohmann::json::parse(body);
        std::size_t ids = 0;
        for (const auto& feature : *service::array(answer, "features")) {
            ids += service::text(*service::object(feature, "properties"), "id").has_value();
        }
        benchmark::DoNotOptimize(ids);
    }
}

void importIntoFreshStore(benchmark::State& state) {
    const auto& body = poiAnswer(static_cast<std::uint32_t>(state.range(0)));
    Console::setSink([](const std::string&) {});
    const auto root = std::filesystem::temp_directory_path() / ("palvexa-bench-store-" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(root);
        platform::FileLocations::setRoot(root);
        auto manager = DataManager::make();
        state.ResumeTiming();
        manager->catchPois(nlohmann::json::parse(body), "TEST");
        manager->backMOC()->performAndWait([] {});  // the import ran before this block
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(root);
    Console::setSink(nullptr);
}

BENCHMARK(decodeOnly)->Arg(400)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(importIntoFreshStore)
    ->Arg(400)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace palvexa
