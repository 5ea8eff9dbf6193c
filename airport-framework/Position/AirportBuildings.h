#pragma once
// The open airport as the kit-fix processing reads it, and the choice of the airport building a
// kit fix lies in.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/BuildingOutlines.h"
#include "Position/AirportIds.h"

namespace palvexa {

struct AirportLevel {
    AirportLevelId idLevel;
    KitFloorId orbenaID;
};

struct AirportBuilding {
    AirportBuildingId idBuilding;
    KitBuildingId orbenaID = kNoKitBuilding;
    std::vector<AirportLevel> levels;

    // The first level on the kit floor, if any.
    std::optional<AirportLevel> levelOnKitFloor(KitFloorId kitFloor) const;
};

struct OpenAirport {
    std::optional<std::string> icao;
    std::optional<std::vector<AirportBuilding>> buildings;  // none while the set is not loaded
    BuildingOutlines outlines;                              // keyed by idBuilding

    // Among buildings sharing a kit building id, the first whose outline holds the point; at the
    // airport whose two terminals share one kit building, the kit floor decides between them.
    std::optional<AirportBuilding> resolveBuildingIn(const std::vector<AirportBuilding>& candidates, double lon,
                                                     double lat, std::optional<KitFloorId> kitFloor) const;
    // The building whose outline holds the point.
    std::optional<AirportBuilding> buildingContainsPoint(double lon, double lat) const;
    std::optional<AirportBuilding> buildingWithId(AirportBuildingId idBuilding) const;
    std::vector<AirportBuilding> buildingsOfKitBuilding(KitBuildingId kitBuilding) const;
};

// A kit building or floor identifier read as a whole base-10 number; none when it is not one.
std::optional<KitBuildingId> kitBuildingOf(const std::string& identifier);
std::optional<KitFloorId> kitFloorOf(const std::string& identifier);

}  // namespace palvexa
