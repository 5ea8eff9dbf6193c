#pragma once
// Where the sample airport's buildings and levels stand, shared by its answers and its cartography.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SampleAirport.h"

// A rectangle in the first terminal's metres (x east, y north from its south edge).
struct PlanRect {
    double west = 0, south = 0, east = 0, north = 0;
    double centreX() const { return (west + east) / 2; }
    double centreY() const { return (south + north) / 2; }
};

struct LevelPlan {
    std::int64_t id = 0;
    std::string name;
    bool isDefault = false;
    std::int64_t kitFloorId = -1;
    std::string arrdep;  // "A", "D" or "B"
    int height = 0;      // storeys above ground, the routing graph's z / 5
};

struct BuildingPlan {
    std::int64_t id = 0;
    std::string name;
    std::string shortName;
    std::string category;
    std::string color;
    std::int64_t kitBuildingId = -1;
    PlanRect outline;
    std::vector<LevelPlan> levels;
};

// Two terminals (the first is the kit's sample building) and a car park south of them.
std::vector<BuildingPlan> airportPlan(const SampleBuilding& terminal, const SampleAirportOptions& options);

// [longitude, latitude] of a point in the first terminal's metres.
nlohmann::json lonLatOf(const SampleBuilding& terminal, double x, double y);
// The rectangle's ring, closed, as GeoJSON positions.
nlohmann::json ringOf(const SampleBuilding& terminal, const PlanRect& rect);
nlohmann::json multiPolygonOf(const SampleBuilding& terminal, const PlanRect& rect);

// Writes the cartography archive (vector tiles, styles, routing graph and its configuration).
void writeCartographyArchive(const std::string& path, const SampleBuilding& terminal,
                             const std::vector<BuildingPlan>& plan, const std::vector<std::string>& controlIds,
                             bool graphNamesBuildings = false);
