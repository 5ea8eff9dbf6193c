/*
 * Finds which airport building a position belongs to. Kit identifiers are parsed into typed ids, a
 * kit building id selects the candidate buildings, and the outlines then pick the one holding the
 * point, with the kit floor as a tie-breaker at one airport. A second route searches all outlines
 * without a kit building. Results are copies, and an empty optional or list means nothing was
 * found.
 */
#include "Position/AirportBuildings.h"

#include "platform/foundation/Numbers.h"

namespace palvexa {
namespace {

// One airport's two terminals share a kit building; a kit floor of the one sits under the other.
constexpr const char* kSharedKitBuildingAirport = "LEBL";
constexpr AirportBuildingId kFirstTerminal{17};
constexpr AirportBuildingId kSecondTerminal{19};
constexpr KitFloorId kFirstTerminalKitFloor{16698};

// True only if the building has a level on the kit floor and the floor belongs to that terminal:
// 16698 goes to building 17, any other floor to building 19. Without a kit floor nothing matches.
bool sharedTerminalMatches(const AirportBuilding& building, std::optional<KitFloorId> kitFloor) {
    if (!kitFloor || !building.levelOnKitFloor(*kitFloor)) return false;
    if (building.idBuilding == kSecondTerminal) return *kitFloor != kFirstTerminalKitFloor;
    if (building.idBuilding == kFirstTerminal) return *kitFloor == kFirstTerminalKitFloor;
    return false;
}

}  // namespace

std::optional<AirportLevel> AirportBuilding::levelOnKitFloor(KitFloorId kitFloor) const {
    for (const auto& level : levels) {
        // Levels are tried in list order, so if two share a kit floor the earlier one is returned.
        if (level.orbenaID == kitFloor) return level;
    }
    return std::nullopt;
}

std::optional<KitBuildingId> kitBuildingOf(const std::string& identifier) {
    const auto number = platform::numbers::parseInteger(identifier);
    return number ? std::optional(KitBuildingId{*number}) : std::nullopt;
}

std::optional<KitFloorId> kitFloorOf(const std::string& identifier) {
    const auto number = platform::numbers::parseInteger(identifier);
    return number ? std::optional(KitFloorId{*number}) : std::nullopt;
}

std::optional<AirportBuilding> OpenAirport::resolveBuildingIn(const std::vector<AirportBuilding>& candidates,
                                                              double lon, double lat,
                                                              std::optional<KitFloorId> kitFloor) const {
    // An airport without a code compares unequal, so it takes the ordinary path.
    const bool shared = icao == std::string(kSharedKitBuildingAirport);
    std::optional<AirportBuilding> fallback;
    for (const auto& building : candidates) {
        // A candidate with no outline, or a null one, can never be chosen, not even as the
        // fallback.
        const auto outline = outlines.find(building.idBuilding.value());
        if (outline == outlines.end() || !outline->second || !outlineContains(*outline->second, lon, lat)) continue;
        if (!shared || sharedTerminalMatches(building, kitFloor)) return building;
        // Reached only at the shared airport: the first building that holds the point but fails
        // the floor test is remembered, and a later one that passes still wins. With no kit floor,
        // this makes the first containing candidate the result.
        if (!fallback) fallback = building;
    }
    return fallback;
}

std::optional<AirportBuilding> OpenAirport::buildingContainsPoint(double lon, double lat) const {
    for (const auto& [idBuilding, outline] : outlines) {
        if (!outline || !outlineContains(*outline, lon, lat)) continue;
        // An outline may have no matching building, for instance while the buildings are not
        // loaded; the search then moves on to the next outline.
        if (auto building = buildingWithId(AirportBuildingId{idBuilding})) return building;
    }
    return std::nullopt;
}

std::optional<AirportBuilding> OpenAirport::buildingWithId(AirportBuildingId idBuilding) const {
    if (!buildings) return std::nullopt;
    for (const auto& building : *buildings) {
        if (building.idBuilding == idBuilding) return building;
    }
    return std::nullopt;
}

std::vector<AirportBuilding> OpenAirport::buildingsOfKitBuilding(KitBuildingId kitBuilding) const {
    std::vector<AirportBuilding> found;
    // Buildings that are not loaded give an empty list, the same as no match.
    if (!buildings) return found;
    for (const auto& building : *buildings) {
        if (building.orbenaID == kitBuilding) found.push_back(building);
    }
    return found;
}

}  // namespace palvexa
