#pragma once
// A building's complete information: the cloud's form (with path graph, positioning
// addresses and geographic geofences) and the public form.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "APIModels/OBNInternalGeofence.h"
#include "APIModels/OBNPositioningBuildingInfo.h"
#include "Model/OBNBuilding.h"
#include "Model/OBNEvent.h"
#include "Model/OBNFloor.h"
#include "Model/OBNGeofence.h"
#include "Model/OBNGraph.h"
#include "Model/OBNPOI.h"

class OBNBuildingInfo {
public:
    std::shared_ptr<OBNBuilding> building;
    std::vector<std::shared_ptr<OBNFloor>> floors;
    std::vector<std::shared_ptr<OBNPOI>> indoorPois;
    std::vector<std::shared_ptr<OBNPOI>> outdoorPois;
    std::vector<std::shared_ptr<OBNEvent>> events;
    std::vector<std::shared_ptr<OBNGeofence>> geofences;
};

class OBNInternalBuildingInfo {
public:
    std::optional<std::string> identifier() const { return building ? building->identifier : std::nullopt; }
    // Stores the graph and prepares it, so a stored graph is always ready for search.
    void setGraph(std::shared_ptr<OBNGraph> newGraph);
    const std::shared_ptr<OBNGraph>& graph() const { return graph_; }
    // A model generation time, a model update time, a model address and a server address.
    bool hasBuildingBeenCalibrated() const;
    // A shallow copy: the same references.
    std::shared_ptr<OBNInternalBuildingInfo> copy() const { return std::make_shared<OBNInternalBuildingInfo>(*this); }

    static std::shared_ptr<OBNBuildingInfo> buildingInfoFromInternalBuildingInfo(const OBNInternalBuildingInfo& info);

    std::shared_ptr<OBNBuilding> building;
    std::shared_ptr<OBNPositioningBuildingInfo> positioningBuildingInfo;
    std::vector<std::shared_ptr<OBNFloor>> floors;
    std::vector<std::shared_ptr<OBNPOI>> indoorPois;
    std::vector<std::shared_ptr<OBNPOI>> outdoorPois;
    std::vector<std::shared_ptr<OBNEvent>> events;
    std::vector<std::shared_ptr<OBNInternalGeofence>> geofences;
    std::optional<std::string> modelGenerationDateJsonFormat;

private:
    std::shared_ptr<OBNGraph> graph_;
};
