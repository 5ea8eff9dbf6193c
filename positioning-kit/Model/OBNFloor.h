#pragma once
// One floor of a building. `level` is another name for `floor`.
#include <cstdint>
#include <memory>

#include "Model/OBNResource.h"
#include "NetworkRest/OBNURL.h"

class OBNFloor : public OBNBuildingResource {
public:
    using OBNBuildingResource::OBNBuildingResource;

    int64_t level() const { return floor; }
    void setLevel(int64_t value) { floor = value; }
    std::string description() const override;

    int64_t floor = 0;
    std::optional<std::string> name;
    double scale = 0.0;
    double altitude = 0.0;
    std::shared_ptr<OBNURL> mapURL;
};
