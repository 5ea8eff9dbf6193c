/*
 * Loads the sample airports' folders into memory, each file as the raw bytes to be served. Only
 * the two codes that lookups need, the airport's and its kit building's, are parsed out; the other
 * contents go unchecked.
 */
#include "ReadApiDataset.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace readapi {

namespace {
std::string fileText(const std::filesystem::path& path) {
    // Binary mode keeps the cartography archive's bytes unchanged on platforms that translate line
    // ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("read-API dataset: cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

ReadApiAirport ReadApiAirport::fromFolder(const std::filesystem::path& folder) {
    const std::filesystem::path api = folder / "api";
    ReadApiAirport airport;
    airport.airport = fileText(api / "airport.json");
    airport.pois = fileText(api / "pois.json");
    airport.geofencing = fileText(api / "geofencing.json");
    airport.accessControls = fileText(api / "accesscontrols.json");
    airport.elements = fileText(api / "elements.json");
    airport.mapping = fileText(api / "mapping.json");
    airport.cartography = fileText(folder / "cartography.zip");
    // A syntax error, a missing key and a wrong type all arrive as the library's exception; they
    // are rethrown with the folder's name. Only the first building of the mapping gives the kit
    // id.
    try {
        airport.icao = nlohmann::json::parse(airport.airport).at("icao_code").get<std::string>();
        airport.kitBuildingId =
            nlohmann::json::parse(airport.mapping).at("buildings").at(0).at("orbena_id").get<std::string>();
    } catch (const nlohmann::json::exception& error) {
        throw std::runtime_error("read-API dataset: " + folder.string() + ": " + error.what());
    }
    return airport;
}

ReadApiDataset ReadApiDataset::fromFolders(const std::vector<std::filesystem::path>& folders) {
    ReadApiDataset dataset;
    for (const auto& folder : folders) {
        if (dataset.catalogue.empty()) dataset.catalogue = fileText(folder / "api" / "catalog.json");
        dataset.airports.push_back(ReadApiAirport::fromFolder(folder));
    }
    return dataset;
}

// The pointer leads into the airports vector, so it holds only until that vector changes. Null
// means no match.
const ReadApiAirport* ReadApiDataset::airport(const std::string& icao) const {
    for (const auto& candidate : airports)
        if (candidate.icao == icao) return &candidate;
    return nullptr;
}

const ReadApiAirport* ReadApiDataset::airportOfKitBuilding(const std::string& kitBuildingId) const {
    for (const auto& candidate : airports)
        if (candidate.kitBuildingId == kitBuildingId) return &candidate;
    return nullptr;
}

}  // namespace readapi
