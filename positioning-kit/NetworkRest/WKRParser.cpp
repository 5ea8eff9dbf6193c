/*
 * Decodes the cloud's JSON answers into the kit's model objects. The constructor keeps either the
 * decoded document or an error, and the from... methods hand that document to the static
 * ...FromObject builders, which call one another for nested parts. Builders read through small
 * lookup helpers that treat an absent, null or wrongly typed member as missing, so one bad field
 * costs that field and not the whole answer. List builders drop elements they cannot use. After a
 * decoding error some from... methods return nothing, while the others return an empty result.
 */
#include "NetworkRest/WKRParser.h"

#include <cmath>

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalBuilding.h"
#include "APIModels/OBNInternalGeofence.h"
#include "APIModels/OBNRealTimeUserLocationAPIResponse.h"
#include "DebugTool/OBNConsole.h"
#include "Model/OBNEvent.h"
#include "Model/OBNFloor.h"
#include "Model/OBNGraph.h"
#include "Model/OBNOrganizationTheme.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOICategory.h"
#include "NetworkRest/OBNServices.h"
#include "NetworkRest/OBNToken.h"
#include "NetworkRest/WKRDates.h"
#include "NetworkRest/WKRKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Numbers.h"

using nlohmann::json;

namespace {

// The kit's lookup rule: a member of an object, or nothing when absent, null, or when the
// holder is not an object.
const json* member(const json& object, const char* key) {
    // The returned pointer points into the holder, so it must not outlive it. The check comes
    // first because find is only meaningful on an object.
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    return found == object.end() ? nullptr : WKRParser::valueOrNil(&*found);
}

// Lets lookups be chained through nested objects without a check at each level: a missing step
// yields a shared null, and every lookup on that null again finds nothing.
const json& memberOrNull(const json& object, const char* key) {
    static const json null;
    const json* value = member(object, key);
    return value ? *value : null;
}

// A text unchanged, a number in its shortest decimal form.
std::optional<std::string> textForm(const json* value) {
    // Used where the cloud may send a text or a number, identifiers above all: 12 and "12" both
    // give "12". True gives "1" and false "0", while objects and lists give nothing.
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
    if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
    if (value->is_number_unsigned()) return std::to_string(value->get<std::uint64_t>());
    if (value->is_number_float()) return platform::numbers::format(value->get<double>());
    return std::nullopt;
}

// Stricter than textForm: a number here counts as absent instead of being turned into text.
std::optional<std::string> textOrAbsent(const json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// Keeps the kind the cloud sent, whole, real or boolean, and returns an empty number for anything
// else, so a missing value stays distinct from 0. Digits sent as text are not converted: "12"
// gives an empty number.
OBNNumber numberUnchanged(const json* value) {
    if (!value) return {};
    if (value->is_boolean()) return OBNNumber(value->get<bool>());
    if (value->is_number_integer()) return OBNNumber(value->get<long long>());
    if (value->is_number_unsigned()) return OBNNumber(static_cast<long long>(value->get<std::uint64_t>()));
    if (value->is_number_float()) return OBNNumber(value->get<double>());
    return {};
}

// Booleans are not numbers here, so true gives nothing rather than 1.
std::optional<double> real64(const json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

// Rounds to 32-bit precision and turns a missing value into 0. For a coordinate between 32 and 64
// degrees the steps are about 0.000004 degrees, so the result need not equal the number sent.
float real32(const json* value) { return static_cast<float>(real64(value).value_or(0.0)); }

// A date sent as anything but text, such as a count of seconds, is absent.
std::optional<OBNDate> date(const json* value) { return WKRParser::dateFromString(textOrAbsent(value)); }

// Never returns null: a missing text gives a URL object holding an empty text, so callers test the
// address and not the pointer.
std::shared_ptr<OBNURL> urlOn(const std::optional<std::string>& text) {
    return std::make_shared<OBNURL>(text.value_or(""));
}

// Builds one item per list element in the list's order and leaves out those for which make returns
// null. The result can therefore be shorter than the JSON list, and positions in the two need not
// match. Anything but a list gives an empty result.
template <class T, class Make>
WKRList<T> listOf(const json& list, Make make) {
    WKRList<T> result;
    if (!list.is_array()) return result;
    for (const json& element : list) {
        if (auto item = make(element)) result.push_back(std::move(item));
    }
    return result;
}

}  // namespace

// Making a parser

WKRParser::WKRParser(const std::optional<WKRData>& data) : data_(data) {
    // Without data there is neither a document nor an error, so the from... methods work on null
    // and return empty results instead of reporting a failure.
    if (!data) return;
    // The last argument turns exceptions off; malformed input comes back as a discarded value,
    // which the next line tests.
    json decoded = json::parse(data->begin(), data->end(), nullptr, false);
    // A bare value such as 5 or null is valid JSON but is refused too, because only an object or a
    // list can hold an answer.
    if (decoded.is_discarded() || !(decoded.is_object() || decoded.is_array())) {
        error_ = platform::Error(platform::kCocoaErrorDomain, 3840,
                                 {{platform::kLocalizedDescriptionKey, "The data is not a JSON object or list."}});
        OBNConsole::write("error decoding data: " + error_->localizedDescription());
        return;
    }
    jsonObject_ = std::move(decoded);
}

// Goes through the constructor with no data, so no error is set, and then puts the decoded
// document in place. The object-or-list check is not applied to it; a document of the wrong shape
// simply gives empty results.
WKRParser WKRParser::initWithJson(json json) {
    WKRParser parser{std::optional<WKRData>()};
    parser.jsonObject_ = std::move(json);
    return parser;
}

// Empty data is not valid JSON, so a parser made this way starts with its error set, unlike one
// made with no data at all.
WKRParser::WKRParser() : WKRParser(std::optional<WKRData>(WKRData{})) {}

// Shared helpers

const json* WKRParser::valueOrNil(const json* value) { return value && !value->is_null() ? value : nullptr; }

std::optional<OBNDate> WKRParser::dateFromString(const std::optional<std::string>& text) {
    return text ? WKRDateFromCloudText(*text) : std::nullopt;
}

// Applies the same conversion as textForm to a value already in hand: 7 gives "7", true gives "1",
// and a list or an object gives nothing.
std::optional<std::string> WKRParser::stringFromOptionalString(const json& value) {
    if (value.is_null()) return std::nullopt;
    return textForm(&value);
}

// The cloud sends custom fields as a list of key and value pairs, which becomes a dictionary here.
// Numeric keys and values are stored as text, and when a key occurs twice the later value wins.
OBNCustomFields WKRParser::customFieldsAtObject(const json& object) {
    OBNCustomFields fields;
    const json* list = member(object, kCUSTOM_FIELDS);
    if (!list || !list->is_array()) return fields;
    for (const json& element : *list) {
        // An element without a key or value cannot be stored.
        auto key = textForm(member(element, kKEY));
        auto value = textForm(member(element, kVALUE));
        if (key && value) fields[*key] = *value;
    }
    return fields;
}

// Always returns a point: missing coordinates become 0 and a missing floor an empty text. A caller
// that must tell "no position" from a position at 0, 0 has to check before calling, as
// poisFromObject does. Every coordinate passes through 32-bit precision.
std::shared_ptr<OBNPoint> WKRParser::pointFromPosition(const json& position, const std::string& buildingIdentifier) {
    OBNCoordinate2D coordinate{static_cast<double>(real32(member(position, kLAT))),
                               static_cast<double>(real32(member(position, kLNG)))};
    auto cartesian =
        OBNCartesianCoordinate::coordinateWithX(real32(member(position, kX)), real32(member(position, kY)));
    return std::make_shared<OBNPoint>(coordinate, buildingIdentifier,
                                      textForm(member(position, kFLOOR_ID)).value_or(""), cartesian);
}

// Buildings

std::shared_ptr<OBNInternalBuilding> WKRParser::internalBuildingFromObject(const json& object) {
    // Does not check that it was given an object: any other value yields a building with its
    // fields missing rather than null. The list version filters such elements out before calling.
    auto building = std::make_shared<OBNBuilding>();
    building->identifier = textForm(member(object, kID));
    building->createdAt = date(member(object, kCREATED_AT));
    building->updatedAt = date(member(object, kUPDATED_AT));
    building->customFields = customFieldsAtObject(object);
    building->name = textOrAbsent(member(object, kNAME));
    building->userIdentifier = textOrAbsent(member(object, kUSER_UUID));
    building->infoHTML = textOrAbsent(member(object, kINFO));
    // Latitude and longitude are kept as sent, without the 32-bit rounding used for points, and
    // stay empty when missing, so they are not mistaken for 0, 0.
    const json& location = memberOrNull(object, kLOCATION);
    building->latitude = numberUnchanged(member(location, kLAT));
    building->longitude = numberUnchanged(member(location, kLNG));
    const json& dimensions = memberOrNull(object, kDIMENSIONS);
    building->height = numberUnchanged(member(dimensions, kLENGTH));
    building->width = numberUnchanged(member(dimensions, kWIDTH));
    building->pictureURL = urlOn(textOrAbsent(member(object, kPICTURE_URL)));
    building->pictureThumbURL = urlOn(textOrAbsent(member(object, kPICTURE_THUMBNAIL_URL)));
    building->address = textOrAbsent(member(object, kDESCRIPTION));
    // The cloud's angle is taken as radians; a missing one gives 0.
    building->rotation = OBNAngle::initWithRadians(real32(member(object, kROTATION)));

    auto internal = std::make_shared<OBNInternalBuilding>();
    internal->building = building;
    const json* calibration = member(object, kCALIBRATION_MODEL);
    // Positioning details exist only when the building carries a calibration object; otherwise the
    // pointer stays unset, and users of the result must expect that.
    if (calibration && calibration->is_object()) {
        auto positioning = std::make_shared<OBNPositioningBuildingInfo>();
        positioning->identifier = textForm(member(*calibration, kID));
        positioning->modelURL = urlOn(textOrAbsent(member(*calibration, kDOWNLOAD)));
        // The server address comes from the building itself, not from its calibration object like
        // the fields around it.
        positioning->serverURL = urlOn(textOrAbsent(member(object, kSERVER_URL)));
        // The creation date kept here is the date of the calibration's last update, so it changes
        // when the cloud updates the model.
        positioning->createdAt = date(member(*calibration, kUPDATED_AT));
        internal->positioningBuildingInfo = positioning;
    }
    return internal;
}

WKRList<OBNInternalBuilding> WKRParser::internalBuildingsFromObject(const json& object) {
    // An element that is not an object is skipped, where internalBuildingFromObject would have
    // made an empty building of it.
    return listOf<OBNInternalBuilding>(object, [](const json& element) {
        return element.is_object() ? internalBuildingFromObject(element) : nullptr;
    });
}

// Reuses internalBuildingFromObject for the building and its positioning details, then adds the
// parts only the full answer has. A missing list of POIs, floors or events becomes an empty list,
// and missing paths an empty graph.
std::shared_ptr<OBNInternalBuildingInfo> WKRParser::internalBuildingInfoFromObject(const json& object) {
    auto info = std::make_shared<OBNInternalBuildingInfo>();
    auto internal = internalBuildingFromObject(object);
    info->building = internal->building;
    info->positioningBuildingInfo = internal->positioningBuildingInfo;
    info->indoorPois = poisFromObject(memberOrNull(object, kINDOOR_POIS));
    info->outdoorPois = poisFromObject(memberOrNull(object, kOUTDOOR_POIS));
    info->floors = floorsFromObject(memberOrNull(object, kFLOORS));
    info->events = eventsFromObject(memberOrNull(object, kEVENTS));
    // The key must be present before it is read, since indexing a constant JSON object with a
    // missing key is undefined.
    if (object.is_object() && object.contains(kGEOFENCES)) {
        // geofencesArrayFromObject expects its list inside a holder, as in a separate geofence
        // answer, so the bare list found in a building is wrapped first. Passing it unwrapped
        // would give no geofences.
        info->geofences = geofencesArrayFromObject(json{{kDATA, object[kGEOFENCES]}});
    }
    info->setGraph(graphFromObject(memberOrNull(object, kPATHS)));
    const json* calibration = member(object, kCALIBRATION_MODEL);
    if (calibration && calibration->is_object()) {
        // The same update date as in the positioning details, but kept as the cloud wrote it, so
        // it is still there when the text cannot be parsed as a date.
        info->modelGenerationDateJsonFormat = textForm(member(*calibration, kUPDATED_AT));
    }
    return info;
}

// Floors, POIs, categories

WKRList<OBNFloor> WKRParser::floorsFromObject(const json& object) {
    // Elements that are not objects are dropped; within an object, missing members leave their
    // field absent, 0 or empty and the floor is kept.
    return listOf<OBNFloor>(object, [](const json& element) -> std::shared_ptr<OBNFloor> {
        if (!element.is_object()) return nullptr;
        auto floor = std::make_shared<OBNFloor>();
        floor->identifier = textForm(member(element, kID));
        floor->buildingIdentifier = textForm(member(element, kPROJECT_ID));
        floor->createdAt = date(member(element, kCREATED_AT));
        floor->updatedAt = date(member(element, kUPDATED_AT));
        floor->customFields = customFieldsAtObject(element);
        const json* level = member(element, kLEVEL);
        const json* number = member(element, kFLOOR);
        // The floor member is preferred, and the level member stands in when it is missing or not
        // a number. If neither is a number the floor is 0: a level sent as the text "3" gives 0,
        // not 3.
        if (!number || !number->is_number()) number = level;
        // Cut toward zero: 2.7 gives 2 and -1.5 gives -1.
        floor->floor = number && number->is_number() ? static_cast<int32_t>(std::trunc(number->get<double>())) : 0;
        floor->name = textForm(member(element, kNAME));
        floor->altitude = real32(member(element, kLEVEL_HEIGHT));
        // Scale and map address sit in a nested object; without it the scale is 0 and the address
        // empty.
        const json& maps = memberOrNull(element, kMAPS);
        floor->scale = real32(member(maps, kSCALE));
        floor->mapURL = urlOn(textOrAbsent(member(maps, kMAP_URL)));
        return floor;
    });
}

WKRList<OBNPOI> WKRParser::poisFromObject(const json& object) {
    return listOf<OBNPOI>(object, [](const json& element) -> std::shared_ptr<OBNPOI> {
        if (!element.is_object()) return nullptr;
        auto poi = std::make_shared<OBNPOI>();
        poi->identifier = textForm(member(element, kID));
        poi->buildingIdentifier = textForm(member(element, kBUILDING_ID));
        poi->name = textOrAbsent(member(element, kNAME));
        poi->categoryIdentifier = textForm(member(element, kCATEGORY_ID));
        poi->createdAt = date(member(element, kCREATED_AT));
        poi->updatedAt = date(member(element, kUPDATED_AT));
        poi->infoHTML = textOrAbsent(member(element, kINFO));
        poi->customFields = customFieldsAtObject(element);
        poi->radius = numberUnchanged(member(element, kRADIUS));
        // Both points of the POI carry this building identifier, which is empty when the cloud
        // sent none.
        const std::string buildingIdentifier = poi->buildingIdentifier.value_or("");
        // Checked here because pointFromPosition would turn a missing position into a point at 0,
        // 0. A POI can end up with an indoor position, an outdoor one, both or neither.
        if (const json* position = member(element, kPOSITION); position && position->is_object()) {
            poi->indoorPosition = pointFromPosition(*position, buildingIdentifier);
        }
        if (const json* location = member(element, kLOCATION); location && location->is_object()) {
            OBNCoordinate2D coordinate{static_cast<double>(real32(member(*location, kLAT))),
                                       static_cast<double>(real32(member(*location, kLNG)))};
            poi->outdoorPosition = std::make_shared<OBNPoint>(coordinate);
            // This point is built from the coordinate alone, so its building has to be set
            // afterwards; no floor is set.
            poi->outdoorPosition->buildingIdentifier = buildingIdentifier;
        }
        return poi;
    });
}

WKRList<OBNPOICategory> WKRParser::categoriesFromObject(const json& object) {
    const std::vector<std::string> languages = platform::preferredLanguages();
    // Only the first preferred language counts, and it is read once for the whole list, so all
    // categories of one answer agree.
    const bool spanish = !languages.empty() && languages.front().find("es") != std::string::npos;
    return listOf<OBNPOICategory>(object, [spanish](const json& element) -> std::shared_ptr<OBNPOICategory> {
        if (!element.is_object()) return nullptr;
        auto category = std::make_shared<OBNPOICategory>();
        category->identifier = textForm(member(element, kID));
        category->createdAt = date(member(element, kCREATED_AT));
        category->updatedAt = date(member(element, kUPDATED_AT));
        const json* isPublic = member(element, kPUBLIC);
        // The flag may come as a boolean or as a number such as 0 or 1; when absent the category
        // is not public.
        category->isPublic =
            isPublic && (isPublic->is_boolean() ? isPublic->get<bool>() : numberUnchanged(isPublic).boolValue());
        category->iconURL = urlOn(textForm(member(element, kICON_URL)));
        category->selectedIconURL = urlOn(textForm(member(element, kSELECTED_ICON_URL)));
        category->code = textOrAbsent(member(element, kCODE));
        // The chosen language is given to the string when it is made, while both translations are
        // stored under their own codes when present. A missing translation is simply not set, so a
        // Spanish device can meet a category that has only an English name.
        auto name = std::make_shared<OBNMultilanguageString>(std::optional<std::string>(spanish ? "es" : "en"));
        if (auto english = textOrAbsent(member(element, kNAME_EN))) name->setValue(english, std::string("en"));
        if (auto spanishText = textOrAbsent(member(element, kNAME_ES))) name->setValue(spanishText, std::string("es"));
        category->name = name;
        return category;
    });
}

// Events

WKRList<OBNEvent> WKRParser::eventsFromObject(const json& object) {
    return listOf<OBNEvent>(object, [](const json& element) -> std::shared_ptr<OBNEvent> {
        if (!element.is_object()) return nullptr;
        auto event = std::make_shared<OBNEvent>();
        // Event and project identifiers stay numbers here, while floors and POIs keep theirs as
        // text; an event identifier sent as text is lost.
        event->identifier = numberUnchanged(member(element, kID));
        event->project_identifier = numberUnchanged(member(element, kPROJECT_ID));
        event->name = textForm(member(element, kNAME));
        event->info = textForm(member(element, kINFO));
        // An event keeps no dictionary unless the list has elements.
        if (const json* fields = member(element, kCUSTOM_FIELDS); fields && fields->is_array() && !fields->empty()) {
            event->customFields = customFieldsAtObject(element);
        }
        event->createdAt = date(member(element, kCREATED_AT));
        event->updatedAt = date(member(element, kUPDATED_AT));
        event->url = textOrAbsent(member(element, kURL));

        // The points below need the building as text, so the numeric project identifier is
        // converted, or left empty when missing.
        const std::string buildingIdentifier =
            event->project_identifier.isNil() ? "" : event->project_identifier.text();
        const json& position = memberOrNull(element, kPOSITION);
        // The trigger is made even when the event has no position: its centre is then at 0, 0 with
        // no floor, and its radius is an empty number.
        event->trigger = std::make_shared<OBNCircularArea>();
        event->trigger->radius = numberUnchanged(member(position, kRADIUS));
        event->trigger->center = pointFromPosition(position, buildingIdentifier);

        const json* area = member(element, kCONVERSIONAREA);
        // Both conversion shapes, the circle and the rectangle, come from this one object, so an
        // event has either both or neither.
        if (area && area->is_object()) {
            const json& georeferences = memberOrNull(*area, kGEOREFERENCES);
            const json& cartesians = memberOrNull(*area, kCATESIANS);
            event->conversion = std::make_shared<OBNCircularArea>();
            event->conversion->radius = numberUnchanged(member(*area, kRADIUS));
            // Built directly instead of through pointFromPosition: geographic and cartesian
            // coordinates sit in separate objects here, and they keep full 64-bit precision.
            event->conversion->center = std::make_shared<OBNPoint>(
                OBNCoordinate2D{real64(member(georeferences, kLAT)).value_or(0.0),
                                real64(member(georeferences, kLNG)).value_or(0.0)},
                buildingIdentifier, textForm(member(*area, kFLOOR_ID)).value_or(""),
                OBNCartesianCoordinate::coordinateWithX(real64(member(cartesians, kX)).value_or(0.0),
                                                        real64(member(cartesians, kY)).value_or(0.0)));

            // The rectangle takes the floor as a number, while the circle's centre above takes it
            // as text. A floor sent as "4" therefore reaches the centre but leaves the corners
            // without a floor.
            const OBNNumber floor = numberUnchanged(member(*area, kFLOOR_ID));
            // Returns a point even for a missing corner, with empty x and y, so the corner
            // pointers are set but their numbers may not be.
            auto corner = [&](const char* key) {
                const json& point = memberOrNull(*area, key);
                return std::make_shared<OBNIndoorPoint>(numberUnchanged(member(point, kX)),
                                                        numberUnchanged(member(point, kY)), floor);
            };
            event->conversionArea = std::make_shared<OBNRectangularArea>();
            event->conversionArea->topLeft = corner(kTOPLEFT);
            event->conversionArea->topRight = corner(kTOPRIGHT);
            event->conversionArea->bottomLeft = corner(kBOTTOMLEFT);
            event->conversionArea->bottomRight = corner(kBOTTOMRIGHT);
            event->conversionArea->level_identifier = floor;
        }
        return event;
    });
}

// Path graph

std::shared_ptr<OBNGraph> WKRParser::graphFromObject(const json& object) {
    // Always returns a graph, empty when nothing usable was sent. Nodes and links are read
    // independently: a link whose end names a node not in the list is still kept.
    auto graph = std::make_shared<OBNGraph>();
    graph->setNodes(listOf<OBNNode>(memberOrNull(object, kNODES), [](const json& element) -> std::shared_ptr<OBNNode> {
        if (!element.is_object()) return nullptr;
        auto node = std::make_shared<OBNNode>();
        node->identifier = numberUnchanged(member(element, kID));
        node->indoorLevelIdentifier = numberUnchanged(member(element, kFLOOR_ID));
        node->x = numberUnchanged(member(element, kX));
        node->y = numberUnchanged(member(element, kY));
        return node;
    }));
    graph->setLinks(listOf<OBNLink>(memberOrNull(object, kLINKS), [](const json& element) -> std::shared_ptr<OBNLink> {
        if (!element.is_object()) return nullptr;
        auto link = std::make_shared<OBNLink>();
        link->sourceNodeIdentifier = numberUnchanged(member(element, kSOURCE));
        link->destinationNodeIdentifier = numberUnchanged(member(element, kTARGET));
        // A boolean or a number sets the flag. With any other value, or none, the link keeps the
        // value it was constructed with, so a missing member is not read as false.
        if (const json* accessible = member(element, kACCESSIBLE); accessible && accessible->is_primitive()) {
            OBNNumber number = numberUnchanged(accessible);
            if (!number.isNil()) link->accessible = number.boolValue();
        }
        link->origin = textForm(member(element, kORIGIN));
        return link;
    }));
    return graph;
}

// Realtime positions of other devices

WKRList<OBNRealTimeUserLocationAPIResponse> WKRParser::realtimeFromObject(const json& object) {
    // The Z is quoted in this pattern and so matches as a plain letter without meaning a zone.
    // That is why UTC is given explicitly; a time ending in T10:00:00.000Z is then 10:00 UTC
    // whatever the device's zone.
    static const platform::dates::DateFormatter utcTime("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", platform::dates::kUtc);
    return listOf<OBNRealTimeUserLocationAPIResponse>(
        memberOrNull(object, kFEATURES),
        [](const json& feature) -> std::shared_ptr<OBNRealTimeUserLocationAPIResponse> {
            if (!feature.is_object()) return nullptr;
            auto entry = std::make_shared<OBNRealTimeUserLocationAPIResponse>();
            entry->deviceId = textForm(member(feature, kID));
            const json* coordinates = member(memberOrNull(feature, kGEOMETRY), kCOORDINATES);
            if (coordinates && coordinates->is_array()) {
                // Latitude first, longitude second.
                if (coordinates->size() > 0) entry->latitude = numberUnchanged(&(*coordinates)[0]);
                // Each coordinate has its own size check, so a list with one entry fills the
                // latitude and leaves the longitude untouched.
                if (coordinates->size() > 1) entry->longitude = numberUnchanged(&(*coordinates)[1]);
            }
            const json& properties = memberOrNull(feature, kPROPERTIES);
            entry->yaw = numberUnchanged(member(properties, kYAW));
            const json* local = member(properties, kLOCAL_COORDINATES);
            // The first two entries must both be numbers, otherwise x and y are both 0. This
            // avoids pairing one real coordinate with a made-up one: [3.5, null] gives 0 and 0,
            // not 3.5 and 0.
            bool hasLocal =
                local && local->is_array() && local->size() >= 2 && (*local)[0].is_number() && (*local)[1].is_number();
            entry->x = hasLocal ? numberUnchanged(&(*local)[0]) : OBNNumber(0);
            entry->y = hasLocal ? numberUnchanged(&(*local)[1]) : OBNNumber(0);
            entry->floorID = textForm(member(properties, kFLOOR_ID));
            entry->levelHeight = numberUnchanged(member(properties, kLEVEL_HEIGHT));
            if (auto time = textOrAbsent(member(properties, kTIME))) {
                // A text that does not fit the pattern leaves the timestamp unassigned, and a time
                // beyond the kit's date range comes back absent; the entry is kept in both cases.
                if (auto seconds = utcTime.parse(*time)) entry->timestamp = WKRDateFromSeconds(*seconds);
            }
            return entry;
        });
}

// Geofences

std::shared_ptr<OBNInternalGeofence> WKRParser::geofenceFromObject(const json& object) {
    // The null makes listOf leave the element out of geofencesArrayFromObject's result.
    if (!object.is_object()) return nullptr;
    OBNGeofenceBuilder builder;
    builder.setIdentifier(textForm(member(object, kID)))
        .setCreatedAt(date(member(object, kCREATED_AT)))
        .setUpdatedAt(date(member(object, kUPDATED_AT)))
        .setCustomFields(customFieldsAtObject(object))
        .setName(textForm(member(object, kNAME)))
        .setCode(textForm(member(object, kCODE)))
        .setBuildingIdentifier(textForm(member(object, kBUILDING_ID)));
    const json* info = member(object, kINFO);
    // One text fills both the description and the HTML information: the info member when present,
    // otherwise the description member.
    const json* description = info ? info : member(object, kDESCRIPTION);
    if (description) {
        builder.setDescription(textForm(description)).setInfoHtml(textForm(description));
    }
    const json* floor = member(object, kFLOOR_ID);
    // The floor may come under either of two names. A null floor member counts as missing, so the
    // level member is used then too; with neither, the builder's floor is not touched.
    if (!floor) floor = member(object, kLEVEL_ID);
    if (floor) builder.setFloorIdentifier(textForm(floor));

    auto internal = std::make_shared<OBNInternalGeofence>();
    // Built only after all the setters above have run; the polygon is kept beside the geofence in
    // the internal object and does not pass through the builder.
    internal->geofence = builder.build();
    if (const json* corners = member(object, kPOLYGON_POINTS); corners && corners->is_array()) {
        for (const json& corner : *corners) {
            // A corner without two leading numbers is skipped and the others keep their order, so
            // four corners with one unreadable give a polygon of three points. The number of
            // points left is not checked.
            if (!corner.is_array() || corner.size() < 2 || !corner[0].is_number() || !corner[1].is_number()) continue;
            internal->geographicCoordinates.push_back({corner[0].get<double>(), corner[1].get<double>()});
        }
    }
    return internal;
}

WKRList<OBNInternalGeofence> WKRParser::geofencesArrayFromObject(const json& object) {
    // Expects an object holding the list; a bare list gives an empty result, because a lookup on a
    // list finds nothing.
    return listOf<OBNInternalGeofence>(memberOrNull(object, kDATA),
                                       [](const json& element) { return geofenceFromObject(element); });
}

// Access points, organization, token

WKRBuildingsAps WKRParser::buildingsApsFromObject(const json& object) {
    // Maps each building's identifier to the identifiers of its access points. An answer that is
    // not a list gives an empty mapping.
    WKRBuildingsAps mapping;
    if (!object.is_array()) return mapping;
    for (const json& element : object) {
        const json* aps = member(memberOrNull(memberOrNull(element, "sensors"), "ble"), "aps");
        auto building = textForm(member(element, kBUILDING_ID));
        // A building without access points gets no entry at all, so a lookup that fails means
        // either an unknown building or one with none.
        if (!aps || !aps->is_object() || aps->empty() || !building) continue;
        std::vector<std::string> identifiers;
        // The identifiers are the member names of the object; the values stored under them are
        // ignored.
        for (const auto& entry : aps->items()) identifiers.push_back(entry.key());
        // When two elements name the same building, the later list replaces the earlier one; the
        // lists are not merged.
        mapping[*building] = std::move(identifiers);
    }
    return mapping;
}

std::shared_ptr<OBNOrganizationTheme> WKRParser::organizationFromJsonObject(const json& object) {
    // Without a colours object every colour is absent, yet the theme still gets its colours
    // object.
    const json& colors = memberOrNull(object, kTHEME_COLORS);
    auto text = [](const json& holder, const char* key) { return textForm(member(holder, key)); };
    // The colours are passed by position and all have the same type, so swapping two would compile
    // and show wrong colours.
    auto themeColors = std::make_shared<OBNThemeColors>(text(colors, kCOLOR_PRIMARY), text(colors, kCOLOR_SECONDARY),
                                                        text(colors, kCOLOR_SUCCESS), text(colors, kCOLOR_WARNING),
                                                        text(colors, kCOLOR_DANGER), text(colors, kCOLOR_INFO),
                                                        text(colors, kCOLOR_DEFAULT));
    return std::make_shared<OBNOrganizationTheme>(text(object, kID), date(member(object, kCREATED_AT)),
                                                  date(member(object, kUPDATED_AT)), customFieldsAtObject(object),
                                                  text(object, kORGANIZATION_NAME), text(object, kORGANIZATION_UUID),
                                                  themeColors, urlOn(text(object, kLOGO).value_or("")));
}

std::shared_ptr<OBNToken> WKRParser::tokenFromObject(const json& object) {
    // Always returns a token object, even from an answer without an access token; the text is then
    // empty. Callers judge the token by its fields and not by the pointer.
    auto token = std::make_shared<OBNToken>();
    token->strToken = textOrAbsent(member(object, kACCESS_TOKEN)).value_or("");
    // The claims are read for the expiry only; the signature is the cloud's business, and the
    // token travels only over verified TLS.
    json claims = json::object();
    if (auto payload = OBNServices::parse(token->strToken)) {
        // Parsed without exceptions: a malformed payload is not an object either, so both cases
        // end in the message below and leave the claims empty.
        json decoded = json::parse(*payload, nullptr, false);
        if (decoded.is_object())
            claims = std::move(decoded);
        else
            OBNConsole::write("Problem parsing token: the payload is not a JSON object");
    } else {
        OBNConsole::write("Problem parsing token: the token has no payload");
    }
    // With empty claims these lookups find nothing and the fields become empty texts, so an
    // unreadable payload needs no separate path.
    token->sub = textForm(member(claims, kSUB)).value_or("");
    token->email = textForm(member(claims, kEMAIL)).value_or("");
    token->organization_uuid = textForm(member(claims, kORGANIZATION)).value_or("");
    auto issuedAt = real64(member(claims, kIAT));
    auto expiresAt = real64(member(claims, kEXP));
    // Example for the next step: issued at 1000, expiring at 4600 and received when the device
    // clock shows 1300, the token expires at 4600 + (1300 - 1000) = 4900, its full 3600 seconds
    // after arrival.
    token->iat = issuedAt.value_or(0.0);
    // The lifetime counted on the device clock, so a cloud clock that differs does not matter.
    token->expiration = expiresAt.value_or(0.0) + (platform::clock().secondsSince1970() - token->iat);
    // Has to be checked before the expiration is trusted: with both claims missing the sum above
    // is just the present device time, which looks like a real expiry.
    token->hasExpiryClaims = issuedAt.has_value() && expiresAt.has_value();
    return token;
}

// Results

const json& WKRParser::body() const {
    // Stands in for a missing document, so the builders can run without a check and return empty
    // results. The reference to a real document is valid only while the parser lives.
    static const json null;
    return jsonObject_ ? *jsonObject_ : null;
}

// Nothing means the answer could not be decoded, while an empty list means it was decoded but held
// no usable buildings.
std::optional<WKRList<OBNInternalBuilding>> WKRParser::fromInternalBuildings() const {
    if (error_) return std::nullopt;
    return internalBuildingsFromObject(body());
}

// Null only after a decoding error; a decoded answer of the wrong shape gives an object with empty
// parts.
std::shared_ptr<OBNInternalBuildingInfo> WKRParser::fromInternalBuildingInfo() const {
    if (error_) return nullptr;
    return internalBuildingInfoFromObject(body());
}

std::optional<WKRList<OBNFloor>> WKRParser::fromFloors() const {
    if (error_) return std::nullopt;
    return floorsFromObject(body());
}

std::optional<WKRList<OBNPOI>> WKRParser::fromPois() const {
    if (error_) return std::nullopt;
    return poisFromObject(body());
}

// Null marks a decoding error; an answer without paths gives an empty graph instead.
std::shared_ptr<OBNGraph> WKRParser::fromGraph() const {
    if (error_) return nullptr;
    return graphFromObject(body());
}

std::optional<WKRList<OBNEvent>> WKRParser::fromEvents() const {
    if (error_) return std::nullopt;
    return eventsFromObject(body());
}

std::optional<WKRList<OBNPOICategory>> WKRParser::fromPOICategories() const {
    if (error_) return std::nullopt;
    return categoriesFromObject(body());
}

// Does not look at the error, so a broken answer gives the same empty list as one without
// positions. The same holds for the geofences and access points below.
WKRList<OBNRealTimeUserLocationAPIResponse> WKRParser::fromRealtime() const { return realtimeFromObject(body()); }

WKRList<OBNInternalGeofence> WKRParser::fromGeofences() const { return geofencesArrayFromObject(body()); }

WKRBuildingsAps WKRParser::fromBuildingsAps() const { return buildingsApsFromObject(body()); }

// After a decoding error this still returns a theme, with its texts and colours missing.
std::shared_ptr<OBNOrganizationTheme> WKRParser::fromOrganization() const { return organizationFromJsonObject(body()); }

// Never null, even after a decoding error; hasExpiryClaims tells whether the expiry could be read.
std::shared_ptr<OBNToken> WKRParser::fromToken() const { return tokenFromObject(body()); }
