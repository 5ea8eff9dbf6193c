// Conversions of points of interest and floors to the older, numeric forms.
#include "APIModels/OBNNumberUtils.h"
#include "Model/OBNFloor.h"
#include "Model/OBNIndoorBuilding.h"
#include "Model/OBNPOI.h"

// The older form holds identifiers as numbers, so "42" becomes 42, and an absent text or one that
// does not start with an integer becomes 0.
std::shared_ptr<OBNPOIExterior> OBNPOI::exteriorPoiFromPoi(const OBNPOI& poi) {
    auto exterior = std::make_shared<OBNPOIExterior>();
    exterior->identifier = OBNIntegerNumberOfText(poi.identifier);
    auto point = poi.position();
    // A point of interest without a position is still converted, with a default-constructed
    // coordinate.
    OBNCoordinate2D coordinate = point ? point->coordinate() : OBNCoordinate2D{};
    // Narrowing to float keeps about seven significant digits, so the result does not convert back
    // to the exact coordinate.
    exterior->latitude = OBNNumber(static_cast<float>(coordinate.latitude));
    exterior->longitude = OBNNumber(static_cast<float>(coordinate.longitude));
    exterior->customFields = poi.customFields;
    exterior->category = poi.category;
    exterior->categoryIdentifier = OBNIntegerNumberOfText(poi.categoryIdentifier);
    exterior->name = poi.name;
    exterior->project_identifier = OBNIntegerNumberOfText(poi.buildingIdentifier);
    exterior->info = poi.infoHTML;
    return exterior;
}

// The result has the same class as the source but fills its older numeric fields. Its text
// identifiers pass through an integer, so "007" comes out as "7" and "abc" as "0".
std::shared_ptr<OBNPOI> OBNPOI::indoorPoiFromPoi(const OBNPOI& poi) {
    auto older = std::make_shared<OBNPOI>();
    older->identifier = std::to_string(OBNIntegerValueOfText(poi.identifier));
    auto point = poi.position();
    // Without a position there is no floor text, and the level identifier becomes 0.
    older->level_identifier =
        OBNIntegerNumberOfText(point ? std::optional<std::string>(point->floorIdentifier) : std::nullopt);
    auto cartesian = point ? point->cartesianCoordinate : nullptr;
    // A missing position or cartesian coordinate gives x and y of 0, which cannot be told apart
    // from a real point at the origin.
    older->x = OBNNumber(static_cast<float>(cartesian ? cartesian->x : 0.0));
    older->y = OBNNumber(static_cast<float>(cartesian ? cartesian->y : 0.0));
    older->customFields = poi.customFields;
    older->category = poi.category;
    older->name = poi.name;
    older->categoryIdentifier = std::to_string(OBNIntegerValueOfText(poi.categoryIdentifier));
    older->project_identifier = OBNIntegerNumberOfText(poi.buildingIdentifier);
    older->info = poi.infoHTML;
    return older;
}

// Null entries are skipped and the order is kept, so the result can be shorter than the input and
// indexes need not match.
std::vector<std::shared_ptr<OBNPOIExterior>> OBNPOI::exteriorPoisFromPois(
    const std::vector<std::shared_ptr<OBNPOI>>& pois) {
    std::vector<std::shared_ptr<OBNPOIExterior>> converted;
    for (const auto& poi : pois)
        if (poi) converted.push_back(exteriorPoiFromPoi(*poi));
    return converted;
}

// Skips null entries in the same way as exteriorPoisFromPois.
std::vector<std::shared_ptr<OBNPOI>> OBNPOI::indoorPoisFromPois(const std::vector<std::shared_ptr<OBNPOI>>& pois) {
    std::vector<std::shared_ptr<OBNPOI>> converted;
    for (const auto& poi : pois)
        if (poi) converted.push_back(indoorPoiFromPoi(*poi));
    return converted;
}

// Two numbers must not be mixed up here: identifier is parsed from the floor's identifier text,
// while level holds the floor's own number. Null floors are skipped.
std::vector<std::shared_ptr<OBNIndoorLevel>> OBNFloor::indoorLevelsFromFloors(
    const std::vector<std::shared_ptr<OBNFloor>>& floors) {
    std::vector<std::shared_ptr<OBNIndoorLevel>> levels;
    for (const auto& floor : floors) {
        if (!floor) continue;
        auto level = std::make_shared<OBNIndoorLevel>();
        level->identifier = OBNIntegerNumberOfText(floor->identifier);
        level->project_identifier = OBNIntegerNumberOfText(floor->buildingIdentifier);
        level->level = OBNNumber(static_cast<long long>(floor->floor));
        level->scale = OBNNumber(floor->scale);
        // A floor without a map URL leaves map_url unset instead of giving it an empty text.
        level->map_url = floor->mapURL ? std::optional<std::string>(floor->mapURL->direction) : std::nullopt;
        levels.push_back(level);
    }
    return levels;
}
