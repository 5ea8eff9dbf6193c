#pragma once
// Where a building's positioning server and calibrated model live. The identifier is the
// calibration model's, `createdAt` the time the model was last updated.
#include <memory>
#include <string>

#include "Model/OBNResource.h"
#include "NetworkRest/OBNURL.h"

class OBNPositioningBuildingInfo : public OBNBuildingResource {
public:
    using OBNBuildingResource::OBNBuildingResource;
    std::string description() const override;

    std::shared_ptr<OBNURL> serverURL;
    std::shared_ptr<OBNURL> modelURL;
};
