#pragma once
// The names of a stored airport's buildings and levels, copied at once: the stored objects belong to
// their context's queue, and the turn-by-turn engine names buildings from a queue of its own.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "Model/Route/BuildingNames.h"

namespace palvexa {

class _Airport;

class CopiedBuildingNames final : public BuildingNames {
public:
    // On the airport's context queue.
    explicit CopiedBuildingNames(const _Airport& airport);

    bool hasBuilding(std::int64_t building) const override { return buildings_.contains(building); }
    std::optional<std::string> buildingName(std::int64_t building) const override;
    std::optional<std::string> buildingShortName(std::int64_t building) const override;
    std::optional<std::string> levelName(std::int64_t building, std::int64_t level) const override;

private:
    struct Building {
        std::optional<std::string> name;
        std::optional<std::string> shortName;
    };
    std::map<std::int64_t, Building> buildings_;
    std::map<std::pair<std::int64_t, std::int64_t>, std::optional<std::string>> levels_;
};

}  // namespace palvexa
