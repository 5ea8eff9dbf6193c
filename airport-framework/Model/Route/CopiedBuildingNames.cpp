/*
 * Copies an airport's building and level names into maps once, so that later questions are
 * answered from the copies without touching the airport's objects. Changes made to the airport
 * afterwards do not show.
 */
#include "Model/Route/CopiedBuildingNames.h"

#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"

namespace palvexa {

CopiedBuildingNames::CopiedBuildingNames(const _Airport& airport) {
    // The first of equal ids wins, as the look-ups by id in the stored airport find it.
    for (const auto& building : airport.buildings()) {
        const auto id = building->idBuilding();
        // A repeated building is skipped together with its levels, which would otherwise be filed
        // under the first building's id.
        if (!buildings_.emplace(id, Building{building->name(), building->shortName()}).second) continue;
        for (const auto& level : building->levels()) levels_.emplace(std::pair(id, level->idLevel()), level->name());
    }
}

std::optional<std::string> CopiedBuildingNames::buildingName(std::int64_t building) const {
    const auto found = buildings_.find(building);
    return found == buildings_.end() ? std::nullopt : found->second.name;
}

std::optional<std::string> CopiedBuildingNames::buildingShortName(std::int64_t building) const {
    const auto found = buildings_.find(building);
    return found == buildings_.end() ? std::nullopt : found->second.shortName;
}

std::optional<std::string> CopiedBuildingNames::levelName(std::int64_t building, std::int64_t level) const {
    // The key pairs both ids, so level 1 of two buildings stays apart. An unknown level and an
    // unnamed one both give nothing.
    const auto found = levels_.find(std::pair(building, level));
    return found == levels_.end() ? std::nullopt : found->second;
}

}  // namespace palvexa
