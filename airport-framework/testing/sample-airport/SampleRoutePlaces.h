#pragma once
// The sample airport made ready for routing: its routing graph and configuration, its airport answer
// and its POIs as places to visit, on their level ids (101, 102... per building), which the graph's
// heights carry as level id x 5.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Model/Route/PointToVisit.h"
#include "SampleAirport.h"

struct SampleRoutePlaces {
    nlohmann::json airportAnswer;
    std::string graph;   // navigation.geojson
    std::string config;  // config.json
    std::vector<std::string> controlIds;
    std::vector<std::shared_ptr<palvexa::PlainPointToVisit>> places;  // one per POI, in the list's order

    // Generated in a temporary folder, which is removed again.
    static SampleRoutePlaces generate(const SampleAirportOptions& options);

    // Writes the graph (and the configuration, when not empty) into `folder`.
    static void writeAirportFolder(const std::filesystem::path& folder, const std::string& graph,
                                   const std::string& config);
    // Unpacks a written airport's cartography under `scratch` and writes its graph and configuration
    // into `folder`, where the route calculator reads them; throws when it does not unpack.
    static void writeAirportFolder(const std::filesystem::path& folder, const SampleAirport& written,
                                   const std::filesystem::path& scratch);
};
