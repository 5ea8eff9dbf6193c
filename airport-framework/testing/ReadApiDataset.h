#pragma once
// The bodies the read-API fixture serves: the catalogue shared by all airports and, per airport,
// the answer of every endpoint and its cartography archive.
#include <filesystem>
#include <string>
#include <vector>

namespace readapi {

struct ReadApiAirport {
    std::string icao;
    std::string kitBuildingId;  // the kit building whose mapping names this airport
    std::string airport;        // its "cartography_url" is replaced by the server's own address
    std::string pois;
    std::string geofencing;
    std::string accessControls;
    std::string elements;
    std::string mapping;
    std::string cartography;  // archive bytes

    // Reads a folder as the sample-airport generator writes it ("api/*.json" and
    // "cartography.zip"); throws std::runtime_error when a file is missing or the codes unreadable.
    static ReadApiAirport fromFolder(const std::filesystem::path& folder);
};

struct ReadApiDataset {
    std::string catalogue;
    std::vector<ReadApiAirport> airports;

    // The catalogue of the first folder and every folder's airport.
    static ReadApiDataset fromFolders(const std::vector<std::filesystem::path>& folders);
    const ReadApiAirport* airport(const std::string& icao) const;
    const ReadApiAirport* airportOfKitBuilding(const std::string& kitBuildingId) const;
};

}  // namespace readapi
