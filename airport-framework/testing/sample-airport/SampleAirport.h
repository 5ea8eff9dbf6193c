#pragma once
// A seeded sample airport in the read API's own formats: the answers of every GET endpoint, the
// kit-building mapping and the cartography archive, around the sample building of
// `writeSampleBuilding`, which stands as the airport's first terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "SampleBuilding.h"

struct SampleAirportOptions {
    std::string icao = "TEST";
    std::string iata = "TST";
    std::string name = "Aeropuerto de Pruebas";
    std::string kitBuildingId = "1";  // the positioning kit's id of the first terminal
    std::int64_t idBase = 0;          // added to every building, level, POI and geofence id
    std::uint32_t poiCount = 400;
    std::uint64_t seed = 11;
    // Graph edges inside a building carry its "building_id", so route steps name their building.
    bool graphNamesBuildings = false;

    static SampleAirportOptions standard();
    // A second airport whose ids, codes and kit building never meet the standard one's.
    static SampleAirportOptions second();
    // 5,000 POIs, for benchmarks.
    static SampleAirportOptions large();
    // The standard airport whose graph names the building of each edge inside one.
    static SampleAirportOptions withBuildingsInGraph();
};

// One airport building as the answers describe it.
struct SampleAirportBuilding {
    std::int64_t id = 0;
    std::string shortName;
    std::vector<std::int64_t> levelIds;
    std::vector<std::int64_t> kitFloorIds;  // per level; -1 where the kit has no floor
};

// What was written, so tests can check the answers against it.
struct SampleAirport {
    std::string folder;  // ends with "/"
    std::string icao;
    std::string kitBuildingId;
    SampleBuilding terminal;  // the kit model of the first terminal, under folder + "model/"
    std::vector<SampleAirportBuilding> buildings;
    std::vector<std::string> poiIds;
    std::vector<std::string> controlIds;
    // The answer bodies, one file each, named after their endpoint.
    std::string airportFile;      // /v1/airports/{icao}
    std::string poisFile;         // /v2/pois/{icao}/list
    std::string catalogFile;      // /v2/pois/catalog
    std::string geofencingFile;   // /v1/airports/{icao}/geofencing
    std::string controlsFile;     // /v1/airports/{icao}/accesscontrols
    std::string elementsFile;     // /v3/elements/{icao}/points
    std::string mappingFile;      // /v1/airports/orbena/mapping/{kit building id}
    std::string cartographyFile;  // the archive that "cartography_url" names
    // Host flight dictionaries, JSON objects of texts under folder + "flights/", naming the
    // airport's terminals by short name and its POIs by id: a departure from the airport (check-in
    // desks, gate, both terminals), an arrival at it (terminal, hall, baggage carousel) and a
    // flight with the mandatory keys only.
    std::string departureFlightFile;
    std::string arrivalFlightFile;
    std::string bareFlightFile;
};

// Writes the airport into `folder` (created when missing). Deterministic for given options.
SampleAirport writeSampleAirport(const std::string& folder, const SampleAirportOptions& options);
