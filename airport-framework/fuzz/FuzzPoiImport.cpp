// Fuzz target of the POI import: every input is one POI-list answer of the read API, imported by the
// data manager into its store (the store carries over from input to input, as it does between
// refreshes).
#include <string>

#include <nlohmann/json.hpp>

#include "Common/Console.h"
#include "FuzzDriver.h"
#include "Model/DataManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/testing/ScratchFolder.h"

namespace {

struct Setting {
    platform::testing::ScratchFolder root;  // the store's files for the whole run
    std::shared_ptr<palvexa::DataManager> manager;

    Setting() {
        palvexa::Console::setSink([](const std::string&) {});
        manager = palvexa::DataManager::make();
    }
};

Setting& setting() {
    static Setting shared;
    return shared;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() {
    // Numeric and text ids, attributes of each type, a second answer that updates the first POI.
    const std::string answers[] = {
        R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point",)"
        R"("coordinates":[-2.91,43.30]},"properties":{"id":"10000","building":1,"level":101,"priority":0,)"
        R"("routable":false,"subcategories":[501,302],"attrs":{"pat_nombre":"Café T1","pat_ppoisatts":0,)"
        R"("pat_horario_0":"00:00-23:59","pat_terminal":"T1","pat_url":"https://example.com/"}}},)"
        R"({"type":"Feature","geometry":{"type":"Point","coordinates":[-2.90,43.31]},)"
        R"("properties":{"id":"A12","building":"2","level":null,"subcategories":[],"attrs":{"unknown":[1]}}}]})",
        R"({"features":[{"properties":{"id":"10000","priority":"x","attrs":{"pat_nombre":5}}},{"properties":{}},7]})",
        R"({"features":[]})",
        // Numbers at the ends of the double range and beyond it, so mutation moves across the edge.
        R"({"features":[{"geometry":{"coordinates":[1.7976931348623157e308,-4.9e-324]},"properties":{"id":"7",)"
        R"("building":-1.7976931348623157e308,"level":1e308,"priority":1.7976931348623157e308,"subcategories":[1e308],)"
        R"("attrs":{"pat_ppoisatts":-1.7976931348623157e308}}},{"properties":{"id":"8","level":1e400}}]})",
    };
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const auto& answer : answers) seeds.emplace_back(answer.begin(), answer.end());
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Read as the client reads a POI list: what is not JSON (a number beyond the double range too) is refused.
    auto answer = nlohmann::json::parse(data, data + size, nullptr, false);
    if (answer.is_discarded()) return 0;
    Setting& run = setting();
    run.manager->catchPois(std::move(answer), "TEST");
    run.manager->backMOC()->performAndWait([] {});  // the import ran before this block
    return 0;
}
