#include "StoredSampleAirport.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Model/DataManager.h"
#include "Model/ServerObjects/ServerCategory.h"
#include "Model/_Airport.h"

namespace palvexa::testing {
namespace {

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

StoredSampleAirport::StoredSampleAirport(const std::filesystem::path& folder, const SampleAirportOptions& options)
    : StoredSampleAirport(writeSampleAirport(folder.string(), options)) {}

StoredSampleAirport::StoredSampleAirport(SampleAirport written)
    : airport(std::move(written)), manager(DataManager::make()) {
    manager->getOrUpdateCatCatalog(true, ServerCategory::decodeList(readText(airport.catalogFile)));
    manager->catchPois(nlohmann::json::parse(readText(airport.poisFile)), airport.icao);
    auto& imports = *manager->backMOC();
    imports.performAndWait([&] {
        const auto stored = _Airport::insertInto(imports);
        stored->saveOrUpdateFromService(nlohmann::json::parse(readText(airport.airportFile)));
        stored->poisCached = true;
        stored->fileDownload = true;
        imports.save();
    });
}

}  // namespace palvexa::testing
