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
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Numbers.h"

using nlohmann::json;

namespace {

// The kit's lookup rule: a member of an object, or nothing when absent, null, or when the
// holder is not an object.
const json* member(const json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

const json& memberOrNull(const json& object, const char* key) {
    static const json null;
    const json* value = member(object, key);
    return value ? *value : null;
}

// A text unchanged, a number in its shortest decimal form.
std::optional<std::string> textForm(const json* value) {
    if (!value) return std::nullopt;
    if (value->is_string()) return value->get<std::string>();
    if (value->is_boolean()) return value->get<bool>() ? "1" : "0";
    if (value->is_number_integer()) return std::to_string(value->get<std::int64_t>());
    if (value->is_number_unsigned()) return std::to_string(value->get<std::uint64_t>());
    if (value->is_number_float()) return platform::numbers::format(value->get<double>());
    return std::nullopt;
}

std::optional<std::string> textOrAbsent(const json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

OBNNumber numberUnchanged(const json* value) {
    if (!value) return {};
    if (value->is_boolean()) return OBNNumber(value->get<bool>());
    if (value->is_number_integer()) return OBNNumber(value->get<long long>());
    if (value->is_number_unsigned()) return OBNNumber(static_cast<long long>(value->get<std::uint64_t>()));
    if (value->is_number_float()) return OBNNumber(value->get<double>());
    return {};
}

std::optional<double> real64(const json* value) {
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

float real32(const json* value) { return static_cast<float>(real64(value).value_or(0.0)); }

std::optional<OBNDate> date(const json* value) { return WKRParser::dateFromString(textOrAbsent(value)); }

// A parsed time the kit's dates can hold (nanoseconds since 1970 in 64 bits: about the years 1678
// to 2262); a date beyond reads as absent, like an unreadable one, instead of overflowing.
std::optional<OBNDate> dateFromSeconds(double seconds) {
    static const double limit = std::chrono::duration<double>(OBNDate::duration::max()).count() - 1;
    if (!(std::abs(seconds) < limit)) return std::nullopt;
    return OBNDateFromSecondsSince1970(seconds);
}

std::shared_ptr<OBNURL> urlOn(const std::optional<std::string>& text) {
    return std::make_shared<OBNURL>(text.value_or(""));
}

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
    if (!data) return;
    json decoded = json::parse(data->begin(), data->end(), nullptr, false);
    if (decoded.is_discarded() || !(decoded.is_object() || decoded.is_array())) {
        error_ = platform::Error(platform::kCocoaErrorDomain, 3840,
                                 {{platform::kLocalizedDescriptionKey, "The data is not a JSON object or list."}});
        OBNConsole::write("error decoding data: " + error_->localizedDescription());
        return;
    }
    jsonObject_ = std::move(decoded);
}

WKRParser WKRParser::initWithJson(json json) {
    WKRParser parser{std::optional<WKRData>()};
    parser.jsonObject_ = std::move(json);
    return parser;
}

WKRParser::WKRParser() : WKRParser(std::optional<WKRData>(WKRData{})) {}

// Shared helpers

std::optional<OBNDate> WKRParser::dateFromString(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    // The cloud's pattern with its zone as "GMT+01:00"; also "Z", "+01:00" and "+0100".
    static const platform::dates::DateFormatter formatters[] = {
        platform::dates::DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSZZZZ"),
        platform::dates::DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSXXX"),
        platform::dates::DateFormatter("yyyy-MM-dd'T'HH:mm:ss.SSSXX"),
    };
    for (const auto& formatter : formatters) {
        if (auto seconds = formatter.parse(*text)) return dateFromSeconds(*seconds);
    }
    return std::nullopt;
}

std::optional<std::string> WKRParser::stringFromOptionalString(const json& value) {
    if (value.is_null()) return std::nullopt;
    return textForm(&value);
}

OBNCustomFields WKRParser::customFieldsAtObject(const json& object) {
    OBNCustomFields fields;
    const json* list = member(object, "custom_fields");
    if (!list || !list->is_array()) return fields;
    for (const json& element : *list) {
        // An element without a key or value cannot be stored.
        auto key = textForm(member(element, "key"));
        auto value = textForm(member(element, "value"));
        if (key && value) fields[*key] = *value;
    }
    return fields;
}

std::shared_ptr<OBNPoint> WKRParser::pointFromPosition(const json& position, const std::string& buildingIdentifier) {
    OBNCoordinate2D coordinate{static_cast<double>(real32(member(position, "lat"))),
                               static_cast<double>(real32(member(position, "lng")))};
    auto cartesian = OBNCartesianCoordinate::coordinateWithX(real32(member(position, "x")),
                                                             real32(member(position, "y")));
    return std::make_shared<OBNPoint>(coordinate, buildingIdentifier,
                                      textForm(member(position, "floor_id")).value_or(""), cartesian);
}

// Buildings

std::shared_ptr<OBNInternalBuilding> WKRParser::internalBuildingFromObject(const json& object) {
    auto building = std::make_shared<OBNBuilding>();
    building->identifier = textForm(member(object, "id"));
    building->createdAt = date(member(object, "created_at"));
    building->updatedAt = date(member(object, "updated_at"));
    building->customFields = customFieldsAtObject(object);
    building->name = textOrAbsent(member(object, "name"));
    building->userIdentifier = textOrAbsent(member(object, "user_uuid"));
    building->infoHTML = textOrAbsent(member(object, "info"));
    const json& location = memberOrNull(object, "location");
    building->latitude = numberUnchanged(member(location, "lat"));
    building->longitude = numberUnchanged(member(location, "lng"));
    const json& dimensions = memberOrNull(object, "dimensions");
    building->height = numberUnchanged(member(dimensions, "length"));
    building->width = numberUnchanged(member(dimensions, "width"));
    building->pictureURL = urlOn(textOrAbsent(member(object, "picture_url")));
    building->pictureThumbURL = urlOn(textOrAbsent(member(object, "picture_thumb_url")));
    building->address = textOrAbsent(member(object, "description"));
    building->rotation = OBNAngle::initWithRadians(real32(member(object, "rotation")));

    auto internal = std::make_shared<OBNInternalBuilding>();
    internal->building = building;
    const json* calibration = member(object, "calibration_model");
    if (calibration && calibration->is_object()) {
        auto positioning = std::make_shared<OBNPositioningBuildingInfo>();
        positioning->identifier = textForm(member(*calibration, "id"));
        positioning->modelURL = urlOn(textOrAbsent(member(*calibration, "download")));
        positioning->serverURL = urlOn(textOrAbsent(member(object, "server_url")));
        positioning->createdAt = date(member(*calibration, "updated_at"));
        internal->positioningBuildingInfo = positioning;
    }
    return internal;
}

WKRList<OBNInternalBuilding> WKRParser::internalBuildingsFromObject(const json& object) {
    return listOf<OBNInternalBuilding>(object, [](const json& element) {
        return element.is_object() ? internalBuildingFromObject(element) : nullptr;
    });
}

std::shared_ptr<OBNInternalBuildingInfo> WKRParser::internalBuildingInfoFromObject(const json& object) {
    auto info = std::make_shared<OBNInternalBuildingInfo>();
    auto internal = internalBuildingFromObject(object);
    info->building = internal->building;
    info->positioningBuildingInfo = internal->positioningBuildingInfo;
    info->indoorPois = poisFromObject(memberOrNull(object, "indoor_pois"));
    info->outdoorPois = poisFromObject(memberOrNull(object, "outdoor_pois"));
    info->floors = floorsFromObject(memberOrNull(object, "floors"));
    info->events = eventsFromObject(memberOrNull(object, "events"));
    if (object.is_object() && object.contains("geofences")) {
        info->geofences = geofencesArrayFromObject(json{{"data", object["geofences"]}});
    }
    info->setGraph(graphFromObject(memberOrNull(object, "paths")));
    const json* calibration = member(object, "calibration_model");
    if (calibration && calibration->is_object()) {
        info->modelGenerationDateJsonFormat = textForm(member(*calibration, "updated_at"));
    }
    return info;
}

// Floors, POIs, categories

WKRList<OBNFloor> WKRParser::floorsFromObject(const json& object) {
    return listOf<OBNFloor>(object, [](const json& element) -> std::shared_ptr<OBNFloor> {
        if (!element.is_object()) return nullptr;
        auto floor = std::make_shared<OBNFloor>();
        floor->identifier = textForm(member(element, "id"));
        floor->buildingIdentifier = textForm(member(element, "project_id"));
        floor->createdAt = date(member(element, "created_at"));
        floor->updatedAt = date(member(element, "updated_at"));
        floor->customFields = customFieldsAtObject(element);
        const json* level = member(element, "level");
        const json* number = member(element, "floor");
        if (!number || !number->is_number()) number = level;
        // Cut toward zero: 2.7 gives 2 and -1.5 gives -1.
        floor->floor = number && number->is_number() ? static_cast<int32_t>(std::trunc(number->get<double>())) : 0;
        floor->name = textForm(member(element, "name"));
        floor->altitude = real32(member(element, "level_height"));
        const json& maps = memberOrNull(element, "maps");
        floor->scale = real32(member(maps, "scale"));
        floor->mapURL = urlOn(textOrAbsent(member(maps, "map_url")));
        return floor;
    });
}

WKRList<OBNPOI> WKRParser::poisFromObject(const json& object) {
    return listOf<OBNPOI>(object, [](const json& element) -> std::shared_ptr<OBNPOI> {
        if (!element.is_object()) return nullptr;
        auto poi = std::make_shared<OBNPOI>();
        poi->identifier = textForm(member(element, "id"));
        poi->buildingIdentifier = textForm(member(element, "building_id"));
        poi->name = textOrAbsent(member(element, "name"));
        poi->categoryIdentifier = textForm(member(element, "category_id"));
        poi->createdAt = date(member(element, "created_at"));
        poi->updatedAt = date(member(element, "updated_at"));
        poi->infoHTML = textOrAbsent(member(element, "info"));
        poi->customFields = customFieldsAtObject(element);
        poi->radius = numberUnchanged(member(element, "radius"));
        const std::string buildingIdentifier = poi->buildingIdentifier.value_or("");
        if (const json* position = member(element, "position"); position && position->is_object()) {
            poi->indoorPosition = pointFromPosition(*position, buildingIdentifier);
        }
        if (const json* location = member(element, "location"); location && location->is_object()) {
            OBNCoordinate2D coordinate{static_cast<double>(real32(member(*location, "lat"))),
                                       static_cast<double>(real32(member(*location, "lng")))};
            poi->outdoorPosition = std::make_shared<OBNPoint>(coordinate);
            poi->outdoorPosition->buildingIdentifier = buildingIdentifier;
        }
        return poi;
    });
}

WKRList<OBNPOICategory> WKRParser::categoriesFromObject(const json& object) {
    const std::vector<std::string> languages = platform::preferredLanguages();
    const bool spanish = !languages.empty() && languages.front().find("es") != std::string::npos;
    return listOf<OBNPOICategory>(object, [spanish](const json& element) -> std::shared_ptr<OBNPOICategory> {
        if (!element.is_object()) return nullptr;
        auto category = std::make_shared<OBNPOICategory>();
        category->identifier = textForm(member(element, "id"));
        category->createdAt = date(member(element, "created_at"));
        category->updatedAt = date(member(element, "updated_at"));
        const json* isPublic = member(element, "public");
        category->isPublic = isPublic && (isPublic->is_boolean() ? isPublic->get<bool>()
                                                                  : numberUnchanged(isPublic).boolValue());
        category->iconURL = urlOn(textForm(member(element, "icon_url")));
        category->selectedIconURL = urlOn(textForm(member(element, "selected_icon_url")));
        category->code = textOrAbsent(member(element, "code"));
        auto name = std::make_shared<OBNMultilanguageString>(std::optional<std::string>(spanish ? "es" : "en"));
        if (auto english = textOrAbsent(member(element, "name_en"))) name->setValue(english, std::string("en"));
        if (auto spanishText = textOrAbsent(member(element, "name_es"))) name->setValue(spanishText, std::string("es"));
        category->name = name;
        return category;
    });
}

// Events

WKRList<OBNEvent> WKRParser::eventsFromObject(const json& object) {
    return listOf<OBNEvent>(object, [](const json& element) -> std::shared_ptr<OBNEvent> {
        if (!element.is_object()) return nullptr;
        auto event = std::make_shared<OBNEvent>();
        event->identifier = numberUnchanged(member(element, "id"));
        event->project_identifier = numberUnchanged(member(element, "project_id"));
        event->name = textForm(member(element, "name"));
        event->info = textForm(member(element, "info"));
        // An event keeps no dictionary unless the list has elements.
        if (const json* fields = member(element, "custom_fields"); fields && fields->is_array() && !fields->empty()) {
            event->customFields = customFieldsAtObject(element);
        }
        event->createdAt = date(member(element, "created_at"));
        event->updatedAt = date(member(element, "updated_at"));
        event->url = textOrAbsent(member(element, "url"));

        const std::string buildingIdentifier = event->project_identifier.isNil() ? "" : event->project_identifier.text();
        const json& position = memberOrNull(element, "position");
        event->trigger = std::make_shared<OBNCircularArea>();
        event->trigger->radius = numberUnchanged(member(position, "radius"));
        event->trigger->center = pointFromPosition(position, buildingIdentifier);

        const json* area = member(element, "conversion_area");
        if (area && area->is_object()) {
            const json& georeferences = memberOrNull(*area, "georeferences");
            const json& cartesians = memberOrNull(*area, "cartesians");
            event->conversion = std::make_shared<OBNCircularArea>();
            event->conversion->radius = numberUnchanged(member(*area, "radius"));
            event->conversion->center = std::make_shared<OBNPoint>(
                OBNCoordinate2D{real64(member(georeferences, "lat")).value_or(0.0),
                                real64(member(georeferences, "lng")).value_or(0.0)},
                buildingIdentifier, textForm(member(*area, "floor_id")).value_or(""),
                OBNCartesianCoordinate::coordinateWithX(real64(member(cartesians, "x")).value_or(0.0),
                                                        real64(member(cartesians, "y")).value_or(0.0)));

            const OBNNumber floor = numberUnchanged(member(*area, "floor_id"));
            auto corner = [&](const char* key) {
                const json& point = memberOrNull(*area, key);
                return std::make_shared<OBNIndoorPoint>(numberUnchanged(member(point, "x")),
                                                        numberUnchanged(member(point, "y")), floor);
            };
            event->conversionArea = std::make_shared<OBNRectangularArea>();
            event->conversionArea->topLeft = corner("topleft");
            event->conversionArea->topRight = corner("topright");
            event->conversionArea->bottomLeft = corner("bottomleft");
            event->conversionArea->bottomRight = corner("bottomright");
            event->conversionArea->level_identifier = floor;
        }
        return event;
    });
}

// Path graph

std::shared_ptr<OBNGraph> WKRParser::graphFromObject(const json& object) {
    auto graph = std::make_shared<OBNGraph>();
    graph->setNodes(listOf<OBNNode>(memberOrNull(object, "nodes"), [](const json& element) -> std::shared_ptr<OBNNode> {
        if (!element.is_object()) return nullptr;
        auto node = std::make_shared<OBNNode>();
        node->identifier = numberUnchanged(member(element, "id"));
        node->indoorLevelIdentifier = numberUnchanged(member(element, "floor_id"));
        node->x = numberUnchanged(member(element, "x"));
        node->y = numberUnchanged(member(element, "y"));
        return node;
    }));
    graph->setLinks(listOf<OBNLink>(memberOrNull(object, "links"), [](const json& element) -> std::shared_ptr<OBNLink> {
        if (!element.is_object()) return nullptr;
        auto link = std::make_shared<OBNLink>();
        link->sourceNodeIdentifier = numberUnchanged(member(element, "source"));
        link->destinationNodeIdentifier = numberUnchanged(member(element, "target"));
        if (const json* accessible = member(element, "accessible"); accessible && accessible->is_primitive()) {
            OBNNumber number = numberUnchanged(accessible);
            if (!number.isNil()) link->accessible = number.boolValue();
        }
        link->origin = textForm(member(element, "origin"));
        return link;
    }));
    return graph;
}

// Realtime positions of other devices

WKRList<OBNRealTimeUserLocationAPIResponse> WKRParser::realtimeFromObject(const json& object) {
    static const platform::dates::DateFormatter utcTime("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'", platform::dates::kUtc);
    return listOf<OBNRealTimeUserLocationAPIResponse>(
        memberOrNull(object, "features"), [](const json& feature) -> std::shared_ptr<OBNRealTimeUserLocationAPIResponse> {
            if (!feature.is_object()) return nullptr;
            auto entry = std::make_shared<OBNRealTimeUserLocationAPIResponse>();
            entry->deviceId = textForm(member(feature, "id"));
            const json* coordinates = member(memberOrNull(feature, "geometry"), "coordinates");
            if (coordinates && coordinates->is_array()) {
                // Latitude first, longitude second.
                if (coordinates->size() > 0) entry->latitude = numberUnchanged(&(*coordinates)[0]);
                if (coordinates->size() > 1) entry->longitude = numberUnchanged(&(*coordinates)[1]);
            }
            const json& properties = memberOrNull(feature, "properties");
            entry->yaw = numberUnchanged(member(properties, "yaw"));
            const json* local = member(properties, "local_coordinates");
            bool hasLocal = local && local->is_array() && local->size() >= 2 && (*local)[0].is_number() &&
                            (*local)[1].is_number();
            entry->x = hasLocal ? numberUnchanged(&(*local)[0]) : OBNNumber(0);
            entry->y = hasLocal ? numberUnchanged(&(*local)[1]) : OBNNumber(0);
            entry->floorID = textForm(member(properties, "floor_id"));
            entry->levelHeight = numberUnchanged(member(properties, "level_height"));
            if (auto time = textOrAbsent(member(properties, "time"))) {
                if (auto seconds = utcTime.parse(*time)) entry->timestamp = dateFromSeconds(*seconds);
            }
            return entry;
        });
}

// Geofences

std::shared_ptr<OBNInternalGeofence> WKRParser::geofenceFromObject(const json& object) {
    if (!object.is_object()) return nullptr;
    OBNGeofenceBuilder builder;
    builder.setIdentifier(textForm(member(object, "id")))
        .setCreatedAt(date(member(object, "created_at")))
        .setUpdatedAt(date(member(object, "updated_at")))
        .setCustomFields(customFieldsAtObject(object))
        .setName(textForm(member(object, "name")))
        .setCode(textForm(member(object, "code")))
        .setBuildingIdentifier(textForm(member(object, "building_id")));
    const json* info = member(object, "info");
    const json* description = info ? info : member(object, "description");
    if (description) {
        builder.setDescription(textForm(description)).setInfoHtml(textForm(description));
    }
    const json* floor = member(object, "floor_id");
    if (!floor) floor = member(object, "level_id");
    if (floor) builder.setFloorIdentifier(textForm(floor));

    auto internal = std::make_shared<OBNInternalGeofence>();
    internal->geofence = builder.build();
    if (const json* corners = member(object, "geometric"); corners && corners->is_array()) {
        for (const json& corner : *corners) {
            if (!corner.is_array() || corner.size() < 2 || !corner[0].is_number() || !corner[1].is_number()) continue;
            internal->geographicCoordinates.push_back({corner[0].get<double>(), corner[1].get<double>()});
        }
    }
    return internal;
}

WKRList<OBNInternalGeofence> WKRParser::geofencesArrayFromObject(const json& object) {
    return listOf<OBNInternalGeofence>(memberOrNull(object, "data"),
                                       [](const json& element) { return geofenceFromObject(element); });
}

// Access points, organization, token

WKRBuildingsAps WKRParser::buildingsApsFromObject(const json& object) {
    WKRBuildingsAps mapping;
    if (!object.is_array()) return mapping;
    for (const json& element : object) {
        const json* aps = member(memberOrNull(memberOrNull(element, "sensors"), "ble"), "aps");
        auto building = textForm(member(element, "building_id"));
        if (!aps || !aps->is_object() || aps->empty() || !building) continue;
        std::vector<std::string> identifiers;
        for (const auto& entry : aps->items()) identifiers.push_back(entry.key());
        mapping[*building] = std::move(identifiers);
    }
    return mapping;
}

std::shared_ptr<OBNOrganizationTheme> WKRParser::organizationFromJsonObject(const json& object) {
    const json& colors = memberOrNull(object, "colors");
    auto text = [](const json& holder, const char* key) { return textForm(member(holder, key)); };
    auto themeColors = std::make_shared<OBNThemeColors>(text(colors, "primary"), text(colors, "secondary"),
                                                        text(colors, "success"), text(colors, "warning"),
                                                        text(colors, "danger"), text(colors, "info"),
                                                        text(colors, "default"));
    return std::make_shared<OBNOrganizationTheme>(
        text(object, "id"), date(member(object, "created_at")), date(member(object, "updated_at")),
        customFieldsAtObject(object), text(object, "organization_name"), text(object, "organization_uuid"),
        themeColors, urlOn(text(object, "logo_path").value_or("")));
}

std::shared_ptr<OBNToken> WKRParser::tokenFromObject(const json& object) {
    auto token = std::make_shared<OBNToken>();
    token->strToken = textOrAbsent(member(object, "access_token")).value_or("");
    // The claims are read for the expiry only; the signature is the cloud's business, and the
    // token travels only over verified TLS.
    json claims = json::object();
    if (auto payload = OBNServices::parse(token->strToken)) {
        json decoded = json::parse(*payload, nullptr, false);
        if (decoded.is_object()) claims = std::move(decoded);
        else OBNConsole::write("Problem parsing token: the payload is not a JSON object");
    } else {
        OBNConsole::write("Problem parsing token: the token has no payload");
    }
    token->sub = textForm(member(claims, "sub")).value_or("");
    token->email = textForm(member(claims, "email")).value_or("");
    token->organization_uuid = textForm(member(claims, "organization_uuid")).value_or("");
    auto issuedAt = real64(member(claims, "iat"));
    auto expiresAt = real64(member(claims, "exp"));
    token->iat = issuedAt.value_or(0.0);
    // The lifetime counted on the device clock, so a cloud clock that differs does not matter.
    token->expiration = expiresAt.value_or(0.0) + (platform::clock().secondsSince1970() - token->iat);
    token->hasExpiryClaims = issuedAt.has_value() && expiresAt.has_value();
    return token;
}

// Results

const json& WKRParser::body() const {
    static const json null;
    return jsonObject_ ? *jsonObject_ : null;
}

std::optional<WKRList<OBNInternalBuilding>> WKRParser::fromInternalBuildings() const {
    if (error_) return std::nullopt;
    return internalBuildingsFromObject(body());
}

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

WKRList<OBNRealTimeUserLocationAPIResponse> WKRParser::fromRealtime() const {
    return realtimeFromObject(body());
}

WKRList<OBNInternalGeofence> WKRParser::fromGeofences() const {
    return geofencesArrayFromObject(body());
}

WKRBuildingsAps WKRParser::fromBuildingsAps() const { return buildingsApsFromObject(body()); }

std::shared_ptr<OBNOrganizationTheme> WKRParser::fromOrganization() const {
    return organizationFromJsonObject(body());
}

std::shared_ptr<OBNToken> WKRParser::fromToken() const { return tokenFromObject(body()); }
