#pragma once
// What positioning in a building needs: the building, its positioning server and its model.
#include <memory>

#include "Model/OBNBuilding.h"
#include "Model/OBNBuildingModel.h"
#include "NetworkRest/OBNURL.h"

class OBNBuildingPositioning {
public:
    OBNBuildingPositioning(std::shared_ptr<OBNBuilding> building, std::shared_ptr<OBNURL> serverURL,
                           std::shared_ptr<OBNBuildingModel> model)
        : building(std::move(building)), serverURL(std::move(serverURL)), model(std::move(model)) {}

    std::shared_ptr<OBNBuilding> building;
    std::shared_ptr<OBNURL> serverURL;
    std::shared_ptr<OBNBuildingModel> model;
};
