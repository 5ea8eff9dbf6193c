#include "Model/_Airport.h"

#include "Model/_Building.h"

namespace palvexa {

void _Airport::addBuildingsObject(const std::shared_ptr<_Building>& building) { buildings.add(building); }

std::shared_ptr<_Building> _Airport::buildingFrom(std::int64_t id) const {
    for (auto& building : buildings()) {
        if (building->idBuilding() == id) return building;
    }
    return nullptr;
}

}  // namespace palvexa
