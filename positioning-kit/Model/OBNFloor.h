#pragma once
// One floor of a building. `level` is another name for `floor`.
#include <cstdint>
#include <memory>
#include <vector>

#include "Model/OBNResource.h"
#include "NetworkRest/OBNURL.h"

class OBNIndoorLevel;

class OBNFloor : public OBNBuildingResource {
public:
    using OBNBuildingResource::OBNBuildingResource;

    int64_t level() const { return floor; }
    void setLevel(int64_t value) { floor = value; }
    std::string description() const override;
    // The older floor form of each floor, in order.
    static std::vector<std::shared_ptr<OBNIndoorLevel>> indoorLevelsFromFloors(
        const std::vector<std::shared_ptr<OBNFloor>>& floors);

    int64_t floor = 0;
    std::optional<std::string> name;
    double scale = 0.0;
    double altitude = 0.0;
    std::shared_ptr<OBNURL> mapURL;
};
