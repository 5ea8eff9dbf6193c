/*
 * Finds a floor by its id through the map's key, or by its index through a scan.
 */
#include "engine/model/FloorsTable.h"

std::optional<FloorInfo> floorInfoById(const FloorsTable& table, FloorId id) {
    if (table.empty()) {
        return FloorInfo{};
    }
    const auto found = table.find(id);
    if (found == table.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<FloorInfo> floorInfoByIndex(const FloorsTable& table, FloorIndex index) {
    if (table.empty()) {
        return FloorInfo{};
    }
    // The map is ordered by id, not index, so only a walk over the entries can find an index.
    for (const auto& [id, info] : table) {
        if (info.index == index) {
            return info;
        }
    }
    return std::nullopt;
}
