#pragma once
// Building and level names asked of another source once each and kept: routes name the same few
// buildings and levels in many steps, and each look-up in the stored airport walks its lists.
// Meant for one airport's routes (a route calculator keeps one per open airport); the few names sit in
// sorted arrays, which a route's many look-ups search faster than a tree.
#include <utility>

#include <boost/container/flat_map.hpp>

#include "Model/Route/BuildingNames.h"

namespace palvexa {

class RememberedBuildingNames final : public BuildingNames {
public:
    explicit RememberedBuildingNames(std::unique_ptr<BuildingNames> source) : source_(std::move(source)) {}

    bool hasBuilding(std::int64_t building) const override { return buildingOf(building).known; }
    std::optional<std::string> buildingName(std::int64_t building) const override { return buildingOf(building).name; }
    std::optional<std::string> buildingShortName(std::int64_t building) const override {
        return buildingOf(building).shortName;
    }
    std::optional<std::string> levelName(std::int64_t building, std::int64_t level) const override {
        const auto key = std::pair(building, level);
        auto found = levels_.find(key);
        if (found == levels_.end()) found = levels_.emplace(key, source_->levelName(building, level)).first;
        return found->second;
    }

private:
    struct Building {
        bool known = false;
        std::optional<std::string> name;
        std::optional<std::string> shortName;
    };
    const Building& buildingOf(std::int64_t building) const {
        auto found = buildings_.find(building);
        if (found == buildings_.end())
            found = buildings_
                        .emplace(building, Building{source_->hasBuilding(building), source_->buildingName(building),
                                                    source_->buildingShortName(building)})
                        .first;
        return found->second;
    }

    std::unique_ptr<BuildingNames> source_;
    mutable boost::container::flat_map<std::int64_t, Building> buildings_;
    mutable boost::container::flat_map<std::pair<std::int64_t, std::int64_t>, std::optional<std::string>> levels_;
};

}  // namespace palvexa
