#pragma once
// One building of the cloud's building list, with where its positioning model lives,
// and the conversions to the older building form.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "APIModels/OBNPositioningBuildingInfo.h"
#include "Model/OBNBuilding.h"
#include "Model/OBNIndoorBuilding.h"

class OBNInternalBuildingInfo;

class OBNInternalBuilding {
public:
    // The positioning record of the building with that identifier. Every record passed on the
    // way, the found one included, gets its building identifier written in.
    static std::shared_ptr<OBNPositioningBuildingInfo> positioningBuildingInfoWithIdentifier(
        const std::string& identifier, const std::vector<std::shared_ptr<OBNInternalBuilding>>& internalBuildings);

    static std::shared_ptr<OBNIndoorBuilding> indoorBuildingFromInternalBuildingInfo(const OBNInternalBuilding& info);
    static std::shared_ptr<OBNIndoorBuilding> indoorBuildingFromInternalBuildingInfo(
        const OBNInternalBuildingInfo& info);
    static std::vector<std::shared_ptr<OBNIndoorBuilding>> indoorBuildingsFromInternalBuildings(
        const std::vector<std::shared_ptr<OBNInternalBuilding>>& internalBuildings);

    std::shared_ptr<OBNBuilding> building;
    std::shared_ptr<OBNPositioningBuildingInfo> positioningBuildingInfo;
};
