#include "Model/_Airport.h"

#include <algorithm>

#include "Model/_Building.h"

namespace palvexa {

void _Airport::addBuildingsObject(const std::shared_ptr<_Building>& building) { buildings.add(building); }

std::shared_ptr<_Building> _Airport::buildingFrom(std::int64_t id) const {
    const auto all = buildings();
    const auto found = std::ranges::find(all, id, [](const auto& building) { return building->idBuilding(); });
    return found == all.end() ? nullptr : *found;
}

}  // namespace palvexa
