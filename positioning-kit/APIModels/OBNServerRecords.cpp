// The server records of buildings and geofences, and their conversions to the public and older forms.
#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNIndoorBuildingModel.h"
#include "APIModels/OBNInternalBuilding.h"
#include "APIModels/OBNInternalGeofence.h"
#include "APIModels/OBNNumberUtils.h"
#include "APIModels/OBNPositioningBuildingInfo.h"
#include "APIModels/OldVersionConversionUtils.h"
#include "Location/Utils/OBNCustomFieldsReader.h"
#include "Model/Text.h"

namespace {
// A null URL gives no text at all, which differs from a URL whose direction is empty; isNonEmpty
// treats the two alike.
std::optional<std::string> textOf(const std::shared_ptr<OBNURL>& url) {
    if (!url) return std::nullopt;
    return url->direction;
}

bool isNonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

// Shared by both overloads of indoorBuildingFromInternalBuildingInfo. Either argument may be null;
// the fields it would have filled then keep their defaults.
std::shared_ptr<OBNIndoorBuilding> indoorBuildingFrom(const std::shared_ptr<OBNBuilding>& building,
                                                      const std::shared_ptr<OBNPositioningBuildingInfo>& positioning) {
    auto indoor = std::make_shared<OBNIndoorBuilding>();
    if (building) {
        indoor->identifier = OBNIntegerNumberOfText(building->identifier);
        indoor->user_identifier = OBNIntegerNumberOfText(building->userIdentifier);
        indoor->name = building->name;
        indoor->address = building->address;
        indoor->info = building->infoHTML;
        auto dimensions = building->dimensions();
        indoor->width = OBNNumber(dimensions->width);
        // The older form's length is the public form's height.
        // initOBNBuildingWithOBNIndoorBuilding relies on the same pairing, so change both
        // together.
        indoor->length = OBNNumber(dimensions->height);
        indoor->picture_url = textOf(building->pictureURL);
        indoor->picture_thumb_url = textOf(building->pictureThumbURL);
        // A building without a rotation gets 0. The reverse conversion reads this number as
        // radians.
        indoor->rotation = OBNNumber(building->rotation ? building->rotation->angle : 0.0f);
        indoor->latitude = OBNNumber(building->center().latitude);
        indoor->longitude = OBNNumber(building->center().longitude);
    }
    // The model object is created even without a positioning record, so a caller can ask it for
    // isValid(), which is then false for lack of a generation time.
    indoor->model = std::make_shared<OBNIndoorBuildingModel>();
    if (positioning) {
        indoor->server_url = textOf(positioning->serverURL);
        // An identifier text that does not start with an integer becomes 0, and isValid() then
        // rejects the model because it asks for a number above 0.
        indoor->model->identifier = OBNIntegerNumberOfText(positioning->identifier);
        // Without an update time the model has no generation time (and is not valid).
        if (positioning->createdAt) indoor->model->generatedAt = OBNDateDescription(*positioning->createdAt);
        indoor->model->relativeLinkToDownload = textOf(positioning->modelURL);
    }
    return indoor;
}
}  // namespace

std::string OBNPositioningBuildingInfo::description() const {
    return formatText("super %s: serverURL: %s, modelURL: %s", OBNBuildingResource::description().c_str(),
                      serverURL ? serverURL->description().c_str() : "(null)",
                      modelURL ? modelURL->description().c_str() : "(null)");
}

// The search ends at the first match, so records further on keep the building identifier they had.
// Returns null when nothing matches.
std::shared_ptr<OBNPositioningBuildingInfo> OBNInternalBuilding::positioningBuildingInfoWithIdentifier(
    const std::string& identifier, const std::vector<std::shared_ptr<OBNInternalBuilding>>& internalBuildings) {
    for (const auto& internalBuilding : internalBuildings) {
        // Entries without a positioning record are passed over, even if their building has the
        // wanted identifier.
        if (!internalBuilding || !internalBuilding->positioningBuildingInfo) continue;
        auto& record = internalBuilding->positioningBuildingInfo;
        // The record is shared, so this write is seen by its other holders and stays even when the
        // search fails. Without a building the identifier is cleared, and an absent identifier
        // equals no text, not even the empty one.
        record->buildingIdentifier = internalBuilding->building ? internalBuilding->building->identifier : std::nullopt;
        if (record->buildingIdentifier == identifier) return record;
    }
    return nullptr;
}

std::shared_ptr<OBNIndoorBuilding> OBNInternalBuilding::indoorBuildingFromInternalBuildingInfo(
    const OBNInternalBuilding& info) {
    return indoorBuildingFrom(info.building, info.positioningBuildingInfo);
}

std::shared_ptr<OBNIndoorBuilding> OBNInternalBuilding::indoorBuildingFromInternalBuildingInfo(
    const OBNInternalBuildingInfo& info) {
    return indoorBuildingFrom(info.building, info.positioningBuildingInfo);
}

// Null entries are dropped, so positions in the result need not match those in the input.
std::vector<std::shared_ptr<OBNIndoorBuilding>> OBNInternalBuilding::indoorBuildingsFromInternalBuildings(
    const std::vector<std::shared_ptr<OBNInternalBuilding>>& internalBuildings) {
    std::vector<std::shared_ptr<OBNIndoorBuilding>> converted;
    for (const auto& internalBuilding : internalBuildings)
        if (internalBuilding) converted.push_back(indoorBuildingFromInternalBuildingInfo(*internalBuilding));
    return converted;
}

// Storing a graph also prepares it, again on each call; passing null just clears the stored one.
void OBNInternalBuildingInfo::setGraph(std::shared_ptr<OBNGraph> newGraph) {
    graph_ = std::move(newGraph);
    if (graph_) graph_->prepareGraph();
}

// Every part has to be there: a non-empty generation date, a positioning record with an update
// time, and both URLs with text. A record with a model URL but an empty server URL therefore
// counts as not calibrated. The record is tested before its members are read, so the order of the
// conditions matters.
bool OBNInternalBuildingInfo::hasBuildingBeenCalibrated() const {
    return isNonEmpty(modelGenerationDateJsonFormat) && positioningBuildingInfo && positioningBuildingInfo->createdAt &&
           isNonEmpty(textOf(positioningBuildingInfo->modelURL)) &&
           isNonEmpty(textOf(positioningBuildingInfo->serverURL));
}

// Only the geofences need real conversion; the other members are assigned as they are.
std::shared_ptr<OBNBuildingInfo> OBNInternalBuildingInfo::buildingInfoFromInternalBuildingInfo(
    const OBNInternalBuildingInfo& info) {
    auto converted = std::make_shared<OBNBuildingInfo>();
    converted->building = info.building;
    converted->floors = info.floors;
    converted->indoorPois = info.indoorPois;
    converted->outdoorPois = info.outdoorPois;
    converted->events = info.events;
    // The corners arrive in WGS84 and need the building to become points in its frame, so the
    // building goes along with the geofences.
    converted->geofences = OBNInternalGeofence::geofencesFromInternalGeofences(info.geofences, info.building);
    return converted;
}

// The data is taken from the wrapped geofence member, not from the fields this object inherits.
// When nothing is wrapped, the result is what a blank builder makes, and the corners are ignored.
std::shared_ptr<OBNGeofence> OBNInternalGeofence::geofenceFromInternalGeofenceWithBuilding(
    const std::shared_ptr<OBNBuilding>& building) const {
    if (!geofence) return OBNGeofenceBuilder().build();
    std::vector<std::shared_ptr<OBNPoint>> polygon;
    // Each corner is placed on the geofence's floor, with an empty floor identifier when it has
    // none. The corner order is kept, since it defines the outline.
    for (const auto& corner : geographicCoordinates)
        polygon.push_back(std::make_shared<OBNPoint>(building, geofence->floorIdentifier.value_or(""), corner));
    // The builder starts from the wrapped geofence, and only the polygon is replaced here.
    OBNGeofenceBuilder builder(*geofence);
    builder.setPolygonPoints(std::move(polygon));
    return builder.build();
}

// Null entries are skipped, but an entry that wraps no geofence still yields a blank one.
std::vector<std::shared_ptr<OBNGeofence>> OBNInternalGeofence::geofencesFromInternalGeofences(
    const std::vector<std::shared_ptr<OBNInternalGeofence>>& geofences, const std::shared_ptr<OBNBuilding>& building) {
    std::vector<std::shared_ptr<OBNGeofence>> converted;
    for (const auto& geofence : geofences)
        if (geofence) converted.push_back(geofence->geofenceFromInternalGeofenceWithBuilding(building));
    return converted;
}

// Only the presence of the key counts; its value is not read.
bool OBNInternalGeofence::isBuildingDetectionGeofence() const {
    return geofence && geofence->customFields && geofence->customFields->count("trainer_metadata") != 0;
}

bool OBNInternalGeofence::isValidBuildingDetectionGeofenceForBuilding(const OBNBuilding& building) const {
    // The building's custom fields are read only once the geofence has passed the first test.
    return isBuildingDetectionGeofence() && OBNCustomFieldsReader::readCFUseGpsWithBuilding(building);
}

std::string OBNInternalGeofence::description() const { return geofence ? geofence->description() : "(null)"; }

// Not a full inverse of indoorBuildingFrom: custom fields come out empty, and the address, server
// URL and model are not carried over. An identifier that became 0 on the way in comes back as "0".
std::shared_ptr<OBNBuilding> OldVersionConversionUtils::initOBNBuildingWithOBNIndoorBuilding(
    const OBNIndoorBuilding& indoorBuilding) {
    // Width and length go in as the two dimensions, in the order that indoorBuildingFrom read
    // them. A missing picture address gives a URL object made from an empty text, not a null
    // pointer.
    return std::make_shared<OBNBuilding>(
        std::to_string(indoorBuilding.identifier.longLongValue()), std::nullopt, std::nullopt, OBNCustomFields{},
        std::to_string(indoorBuilding.user_identifier.longLongValue()), indoorBuilding.name,
        OBNCoordinate2D{indoorBuilding.latitude.doubleValue(), indoorBuilding.longitude.doubleValue()},
        indoorBuilding.info, OBNDimensions(indoorBuilding.width.doubleValue(), indoorBuilding.length.doubleValue()),
        OBNAngle::initWithRadians(indoorBuilding.rotation.floatValue()),
        std::make_shared<OBNURL>(indoorBuilding.picture_url.value_or("")),
        std::make_shared<OBNURL>(indoorBuilding.picture_thumb_url.value_or("")));
}
