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
    : airport(writeSampleAirport(folder.string(), options)), manager(DataManager::make()) {
    manager->getOrUpdateCatCatalog(true, ServerCategory::decodeList(readText(airport.catalogFile)));
    manager->catchPois(nlohmann::json::parse(readText(airport.poisFile)), airport.icao);
    auto& imports = *manager->backMOC();
    imports.performAndWait([&] {
        _Airport::insertInto(imports)->saveOrUpdateFromService(nlohmann::json::parse(readText(airport.airportFile)));
        imports.save();
    });
}

}  // namespace palvexa::testing
