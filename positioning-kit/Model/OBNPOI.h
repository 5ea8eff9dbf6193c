#pragma once
// A point of interest in the current form, with the conversions to the older forms.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNIndoorPoint.h"
#include "Model/OBNNumber.h"
#include "Model/OBNPOIBase.h"
#include "Model/OBNPoint.h"
#include "Model/OBNResource.h"

class OBNPOICategory;

class OBNPOI : public OBNBuildingResource {
public:
    // The indoor position when its floor is a non-empty text, else the outdoor one; a chosen
    // point without building takes the POI's building (the point itself is changed).
    std::shared_ptr<OBNPoint> position() const;
    std::shared_ptr<OBNIndoorPoint> indoorPoint() const;
    std::string description() const override;

    static std::shared_ptr<OBNPOIExterior> exteriorPoiFromPoi(const OBNPOI& poi);
    static std::shared_ptr<OBNPOI> indoorPoiFromPoi(const OBNPOI& poi);
    static std::vector<std::shared_ptr<OBNPOIExterior>> exteriorPoisFromPois(
        const std::vector<std::shared_ptr<OBNPOI>>& pois);
    static std::vector<std::shared_ptr<OBNPOI>> indoorPoisFromPois(const std::vector<std::shared_ptr<OBNPOI>>& pois);

    OBNNumber project_identifier;
    std::shared_ptr<OBNPoint> indoorPosition;
    std::shared_ptr<OBNPoint> outdoorPosition;
    std::optional<std::string> categoryIdentifier;
    std::optional<std::string> infoHTML;
    OBNNumber level_identifier;
    OBNNumber x;
    OBNNumber y;
    OBNNumber radius;
    bool hasShifts = false;
    std::optional<std::string> name;
    std::shared_ptr<OBNPOICategory> category;
    std::optional<std::string> info;
};
