// The cloud JSON parser: every kind of answer, null versus absent members, members of the wrong
// JSON kind, dates and token times.
#include <gtest/gtest.h>

#include <chrono>

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNInternalBuilding.h"
#include "APIModels/OBNRealTimeUserLocationAPIResponse.h"
#include "FixtureToken.h"
#include "Model/OBNEvent.h"
#include "Model/OBNFloor.h"
#include "Model/OBNGraph.h"
#include "Model/OBNOrganizationTheme.h"
#include "Model/OBNPOI.h"
#include "Model/OBNPOICategory.h"
#include "NetworkRest/OBNToken.h"
#include "NetworkRest/WKRParser.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"

using nlohmann::json;

namespace {

// The date must hold a value, since it is dereferenced without a check. Fractions of a second are
// kept, so 250 milliseconds add 0.25.
double secondsOf(const std::optional<OBNDate>& date) {
    return std::chrono::duration<double>(date->time_since_epoch()).count();
}

// Goes through the byte constructor, as a response body would. Tests that use initWithJson start
// from a value that is already parsed and skip that step.
WKRParser parserOf(const std::string& text) { return WKRParser(WKRData(text.begin(), text.end())); }

TEST(Parser, BodiesThatAreNotJsonGiveNothingWhereTheTableSaysSo) {
    // The last two bodies are valid JSON, but a bare number or text at the top level counts as an
    // error just like broken text.
    for (const std::string body : {"", "not json", "42", "\"text\""}) {
        WKRParser parser = parserOf(body);
        ASSERT_TRUE(parser.error()) << body;
        EXPECT_FALSE(parser.fromInternalBuildings()) << body;
        EXPECT_FALSE(parser.fromInternalBuildingInfo()) << body;
        EXPECT_FALSE(parser.fromFloors()) << body;
        EXPECT_FALSE(parser.fromPois()) << body;
        EXPECT_FALSE(parser.fromGraph()) << body;
        EXPECT_FALSE(parser.fromEvents()) << body;
        EXPECT_FALSE(parser.fromPOICategories()) << body;
        // These read absent input as empty.
        EXPECT_TRUE(parser.fromGeofences().empty()) << body;
        EXPECT_TRUE(parser.fromBuildingsAps().empty()) << body;
        // Organization and token come back as objects even without input, with the name absent and
        // the token text empty, so callers have to look at the members and not at the pointer.
        ASSERT_TRUE(parser.fromOrganization()) << body;
        EXPECT_FALSE(parser.fromOrganization()->organizationName) << body;
        ASSERT_TRUE(parser.fromToken()) << body;
        EXPECT_EQ(parser.fromToken()->strToken, "") << body;
    }
    // A parser made without arguments reports an error, while one made from an absent body does
    // not. A false error() is therefore no proof that there is something to read.
    EXPECT_TRUE(WKRParser().error());
    EXPECT_FALSE(WKRParser(std::optional<WKRData>()).error());
}

TEST(Parser, WrongTopLevelKindsReadAsEmpty) {
    // The last value is a list, the right kind for most readers, but none of its elements is an
    // object, so each one is skipped.
    const json wrongKinds[] = {json::object(), json("text"), json(3), json::array({1, "x", nullptr})};
    for (const json& value : wrongKinds) {
        WKRParser parser = WKRParser::initWithJson(value);
        // The result is dereferenced directly: a wrong kind gives a present but empty list,
        // whereas a body that failed to parse gives no list at all.
        EXPECT_TRUE(parser.fromInternalBuildings()->empty()) << value;
        EXPECT_TRUE(parser.fromFloors()->empty()) << value;
        EXPECT_TRUE(parser.fromPois()->empty()) << value;
        EXPECT_TRUE(parser.fromEvents()->empty()) << value;
        EXPECT_TRUE(parser.fromPOICategories()->empty()) << value;
        // The graph object itself exists and just has no nodes.
        EXPECT_TRUE(parser.fromGraph()->nodes.empty()) << value;
        EXPECT_TRUE(parser.fromGeofences().empty()) << value;
        EXPECT_TRUE(parser.fromBuildingsAps().empty()) << value;
        EXPECT_TRUE(parser.fromInternalBuildingInfo()->floors.empty()) << value;
    }
}

TEST(Parser, BuildingMembers) {
    // The members mix kinds on purpose: a number as id, nulls, a nested location, repeated custom
    // field keys and dates in two zone forms.
    json building = {{"id", 7},
                     {"name", "T1"},
                     {"user_uuid", nullptr},
                     {"location", {{"lat", 43.5}, {"lng", -2.25}}},
                     {"dimensions", {{"length", 60}, {"width", 120.5}}},
                     {"picture_url", nullptr},
                     {"rotation", 0.5},
                     {"created_at", "2024-03-05T12:00:00.000Z"},
                     {"custom_fields", json::array({{{"key", "a"}, {"value", "1"}},
                                                    {{"key", "a"}, {"value", "2"}},
                                                    {{"key", nullptr}, {"value", "x"}},
                                                    {{"key", "n"}, {"value", 5}}})},
                     {"server_url", "https://positioning.example.test"},
                     {"calibration_model",
                      {{"id", 12}, {"download", "/api/v1/m.zip"}, {"updated_at", "2024-03-05T12:00:00.000+01:00"}}}};
    auto internal = WKRParser::internalBuildingFromObject(building);
    const OBNBuilding& b = *internal->building;
    // Identifiers are text in the model, so the number 7 is read as "7".
    EXPECT_EQ(b.identifier, "7");
    EXPECT_EQ(b.name, "T1");
    EXPECT_FALSE(b.userIdentifier);
    EXPECT_DOUBLE_EQ(b.latitude.doubleValue(), 43.5);
    // The height is filled from "length", so 60 ends up here and 120.5 in the width.
    EXPECT_DOUBLE_EQ(b.height.doubleValue(), 60);
    EXPECT_DOUBLE_EQ(b.width.doubleValue(), 120.5);
    // A null URL member still gives a URL object, with an empty direction, while the null
    // user_uuid above stays absent.
    EXPECT_EQ(b.pictureURL->direction, "");
    // The rotation is taken as radians without conversion and compared with 32-bit precision.
    EXPECT_FLOAT_EQ(b.rotation->radians(), 0.5f);
    // Four entries shrink to two: the second "a" replaces the first, the entry with a null key is
    // dropped, and the number 5 is stored as "5".
    EXPECT_EQ(*b.customFields, (OBNCustomFields{{"a", "2"}, {"n", "5"}}));
    EXPECT_DOUBLE_EQ(secondsOf(b.createdAt), 1709640000.0);
    ASSERT_TRUE(internal->positioningBuildingInfo);
    EXPECT_EQ(internal->positioningBuildingInfo->identifier, "12");
    // The download path is kept as it came and marked as not absolute. The server address sits
    // beside it in serverURL and is taken from the building's own server_url, not from the
    // calibration model.
    EXPECT_EQ(internal->positioningBuildingInfo->modelURL->direction, "/api/v1/m.zip");
    EXPECT_FALSE(internal->positioningBuildingInfo->modelURL->isAbsolute);
    EXPECT_EQ(internal->positioningBuildingInfo->serverURL->direction, "https://positioning.example.test");
    // Noon at +01:00 is 11:00 UTC, hence 3600 seconds less than the building's own date. The value
    // comes from updated_at although the field is called createdAt.
    EXPECT_DOUBLE_EQ(secondsOf(internal->positioningBuildingInfo->createdAt), 1709640000.0 - 3600);

    // A null or a text in place of the model object gives no positioning information, even though
    // server_url is still present in the building.
    building["calibration_model"] = nullptr;
    EXPECT_FALSE(WKRParser::internalBuildingFromObject(building)->positioningBuildingInfo);
    building["calibration_model"] = "text";
    EXPECT_FALSE(WKRParser::internalBuildingFromObject(building)->positioningBuildingInfo);
}

TEST(Parser, CompleteBuildingInformation) {
    // One answer carries the floors, points of interest, events, paths and geofences of a
    // building. Here the geofences and the calibration model are null, to compare with the filled
    // values further down.
    json info = {
        {"id", 7},
        {"floors", json::array({{{"id", 1}, {"level", 0}}})},
        {"indoor_pois", json::array({{{"id", 2}, {"building_id", 7}}})},
        {"outdoor_pois", json::array()},
        {"events", json::array()},
        {"paths",
         {{"nodes", json::array({{{"id", 1}, {"floor_id", 1}, {"x", 1}, {"y", 2}}})}, {"links", json::array()}}},
        {"geofences", nullptr},
        {"calibration_model", nullptr}};
    auto parsed = WKRParser::initWithJson(info).fromInternalBuildingInfo();
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->floors.size(), 1u);
    EXPECT_EQ(parsed->indoorPois.size(), 1u);
    // A null list reads as an empty one and does not make the whole answer fail.
    EXPECT_TRUE(parsed->geofences.empty());
    // The graph is read from the "paths" member.
    ASSERT_TRUE(parsed->graph());
    EXPECT_EQ(parsed->graph()->nodes.size(), 1u);
    // Without a calibration model the building counts as not calibrated and has no generation
    // date.
    EXPECT_FALSE(parsed->hasBuildingBeenCalibrated());
    EXPECT_FALSE(parsed->modelGenerationDateJsonFormat);

    info["calibration_model"] = {{"id", 3}, {"download", "/m.zip"}, {"updated_at", "2024-03-05T12:00:00.000Z"}};
    // Inside a building the geofences are a plain list, without the "data" wrapper that
    // geofencesArrayFromObject reads.
    info["geofences"] = json::array({{{"id", "g"}, {"geometric", json::array({{1.0, 2.0}})}}});
    parsed = WKRParser::initWithJson(info).fromInternalBuildingInfo();
    // The date stays the text that was sent, zone letter included, and is not turned into an
    // OBNDate.
    EXPECT_EQ(parsed->modelGenerationDateJsonFormat, "2024-03-05T12:00:00.000Z");
    ASSERT_EQ(parsed->geofences.size(), 1u);
    EXPECT_EQ(parsed->geofences[0]->geographicCoordinates.size(), 1u);
}

TEST(Parser, FloorNumberComesFromFloorThenLevel) {
    struct Case {
        json floor;
        int64_t expected;
    };
    // A numeric "floor" wins even when it is 0. If it is missing or is a text such as "2", "level"
    // is used. Fractions are cut toward zero, so -1.5 gives -1, and with neither number the floor
    // is 0.
    const Case cases[] = {
        {{{"floor", 0}, {"level", 3}}, 0},
        {{{"level", 3}}, 3},
        {{{"level", 2.7}, {"floor", 1}}, 1},
        {{{"level", -1.5}}, -1},
        {{{"floor", "2"}, {"level", 4}}, 4},
        {{{"floor", nullptr}}, 0},
        {json::object(), 0},
    };
    for (const Case& c : cases) {
        auto floors = WKRParser::floorsFromObject(json::array({c.floor}));
        // Even an empty object yields a floor, so the number of floors follows the number of
        // objects in the list.
        ASSERT_EQ(floors.size(), 1u);
        EXPECT_EQ(floors[0]->floor, c.expected) << c.floor;
    }
    // Numbers and texts are both accepted for identifiers and names: id 5 becomes "5", project_id
    // "7" stays as it is, and the name 2 becomes "2".
    auto floor =
        WKRParser::floorsFromObject(json::array({{{"id", 5},
                                                  {"project_id", "7"},
                                                  {"name", 2},
                                                  {"level_height", 4.5},
                                                  {"maps", {{"scale", 10}, {"map_url", "https://x.test/f.png"}}}}}))[0];
    EXPECT_EQ(floor->identifier, "5");
    EXPECT_EQ(floor->buildingIdentifier, "7");
    EXPECT_EQ(floor->name, "2");
    // The altitude comes from level_height, while the scale and the map URL are read from the
    // nested "maps" object.
    EXPECT_DOUBLE_EQ(floor->altitude, 4.5);
    EXPECT_DOUBLE_EQ(floor->scale, 10);
    EXPECT_EQ(floor->mapURL->direction, "https://x.test/f.png");
}

TEST(Parser, PoiPositions) {
    // "position" feeds the indoor position and "location" the outdoor one, with different
    // coordinates in each so that a mix-up would show.
    json poi = {{"id", 1},
                {"building_id", 7},
                {"category_id", 3},
                {"radius", 2.5},
                {"position", {{"floor_id", 10}, {"x", 1.5}, {"y", 2.5}, {"lat", 43.1}, {"lng", -2.1}}},
                {"location", {{"lat", 43.2}, {"lng", -2.2}}}};
    auto parsed = WKRParser::poisFromObject(json::array({poi}))[0];
    ASSERT_TRUE(parsed->indoorPosition && parsed->outdoorPosition);
    EXPECT_EQ(parsed->indoorPosition->floorIdentifier, "10");
    // The building identifier belongs to the point of interest and is copied into both positions,
    // as "position" itself does not carry one.
    EXPECT_EQ(parsed->indoorPosition->buildingIdentifier, "7");
    EXPECT_DOUBLE_EQ(parsed->indoorPosition->cartesianCoordinate->x, 1.5);
    // The nearest 32-bit value to 43.1 is about 43.0999985, so comparing with plain 43.1 would
    // fail.
    EXPECT_DOUBLE_EQ(*parsed->indoorPosition->latitude, static_cast<double>(43.1f));  // read as 32-bit
    EXPECT_TRUE(parsed->outdoorPosition->isOutdoor);
    EXPECT_EQ(parsed->outdoorPosition->buildingIdentifier, "7");
    // With both positions present, position() returns the indoor one, the same object and not a
    // copy.
    EXPECT_EQ(parsed->position(), parsed->indoorPosition);
    EXPECT_EQ(parsed->categoryIdentifier, "3");

    struct Case {
        const char* name;
        json position;
        json location;
        bool indoor, outdoor;
    };
    // Null, text and list are all the wrong kind for a position, and each leaves the pointer empty
    // instead of making a position at zero.
    const Case cases[] = {{"null members", nullptr, nullptr, false, false},
                          {"texts", "a", "b", false, false},
                          {"lists", json::array(), json::array(), false, false}};
    for (const Case& c : cases) {
        json variant = {{"id", 1}, {"position", c.position}, {"location", c.location}};
        auto p = WKRParser::poisFromObject(json::array({variant}))[0];
        EXPECT_EQ(p->indoorPosition != nullptr, c.indoor) << c.name;
        EXPECT_EQ(p->outdoorPosition != nullptr, c.outdoor) << c.name;
    }
    // Tested apart from the table because a json field there can hold null but cannot express a
    // member that is missing.
    json absent = {{"id", 1}};
    auto p = WKRParser::poisFromObject(json::array({absent}))[0];
    EXPECT_FALSE(p->indoorPosition);
    EXPECT_FALSE(p->name);
}

TEST(Parser, CategoriesFollowThePreferredLanguage) {
    json categories = json::array({{{"id", 1},
                                    {"public", true},
                                    {"icon_url", "/i.png"},
                                    {"selected_icon_url", nullptr},
                                    {"code", "GATE"},
                                    {"name_en", "Gates"},
                                    {"name_es", "Puertas"}},
                                   {{"id", 2}, {"public", nullptr}, {"name_en", "Food"}}});
    // The language has to be set before parsing, because the choice is made then: both lists are
    // read after the switch to English, and the first still says "Puertas". The region is ignored,
    // so "es-ES" picks name_es.
    platform::setPreferredLanguages({"es-ES", "en"});
    auto spanish = *WKRParser::initWithJson(categories).fromPOICategories();
    platform::setPreferredLanguages({"en-GB"});
    auto english = *WKRParser::initWithJson(categories).fromPOICategories();
    EXPECT_EQ(spanish[0]->name->value(), "Puertas");
    EXPECT_EQ(english[0]->name->value(), "Gates");
    // English is second in the list of preferred languages and name_en exists, yet the name has no
    // value. Just the first language counts.
    EXPECT_FALSE(spanish[1]->name->value());  // no Spanish text, no fallback
    EXPECT_TRUE(spanish[0]->isPublic);
    // A null "public" reads as not public.
    EXPECT_FALSE(spanish[1]->isPublic);
    EXPECT_EQ(spanish[0]->iconURL->direction, "/i.png");
    EXPECT_EQ(spanish[0]->selectedIconURL->direction, "");
    // The English text reaches the model through name alone; nameEn stays unset although name_en
    // was sent.
    EXPECT_FALSE(spanish[0]->nameEn);
}

TEST(Parser, EventsWithAndWithoutConversionArea) {
    // The radius here is 4 and the one in "position" is 3, so the checks can tell which of the two
    // a circle was made from.
    json area = {{"radius", 4},
                 {"floor_id", 10},
                 {"georeferences", {{"lat", 43.123456789}, {"lng", -2.5}}},
                 {"cartesians", {{"x", 1.25}, {"y", 2.5}}},
                 {"topleft", {{"x", 0}, {"y", 10}}},
                 {"topright", {{"x", 10}, {"y", 10}}},
                 {"bottomleft", {{"x", 0}, {"y", 0}}},
                 {"bottomright", {{"x", 10}, {"y", 0}}}};
    json events = json::array({{{"id", 1},
                                {"project_id", 7},
                                {"custom_fields", json::array()},
                                {"position", {{"radius", 3}, {"floor_id", 10}, {"x", 1}, {"y", 1}}},
                                {"conversion_area", area}},
                               {{"id", 2},
                                {"project_id", 7},
                                {"custom_fields", json::array({{{"key", "k"}, {"value", "v"}}})},
                                {"conversion_area", nullptr}}});
    auto parsed = *WKRParser::initWithJson(events).fromEvents();
    ASSERT_EQ(parsed.size(), 2u);
    // An empty list of custom fields leaves the member unset, not set to an empty map.
    EXPECT_FALSE(parsed[0]->customFields);
    EXPECT_EQ(parsed[1]->customFields, (OBNCustomFields{{"k", "v"}}));
    // The event's project_id becomes the building of the trigger's center, since "position" names
    // a floor but no building.
    EXPECT_EQ(parsed[0]->trigger->center->buildingIdentifier, "7");
    EXPECT_EQ(parsed[0]->trigger->radius.intValue(), 3);
    // One conversion_area gives two results: conversion, a circle from its center and radius, and
    // conversionArea, the four corners. Both are missing when the member is null.
    ASSERT_TRUE(parsed[0]->conversion && parsed[0]->conversionArea);
    EXPECT_DOUBLE_EQ(*parsed[0]->conversion->center->latitude, 43.123456789);  // read as 64-bit
    // The same floor_id is stored twice, as the text "10" in the circle and as a number in the
    // area.
    EXPECT_EQ(parsed[0]->conversion->center->floorIdentifier, "10");
    EXPECT_EQ(parsed[0]->conversionArea->topRight->x.intValue(), 10);
    EXPECT_EQ(parsed[0]->conversionArea->level_identifier.intValue(), 10);
    ASSERT_TRUE(parsed[1]->trigger);  // always made, even without a position
    EXPECT_FALSE(parsed[1]->conversion);
    EXPECT_FALSE(parsed[1]->conversionArea);
}

TEST(Parser, GraphNodesAndLinks) {
    // The links refer to node 2, which the node list does not contain.
    json graph = {{"nodes", json::array({{{"id", 1}, {"floor_id", 10}, {"x", 1.5}, {"y", 2}}, "junk"})},
                  {"links", json::array({{{"source", 1}, {"target", 2}, {"accessible", 0}, {"origin", "source"}},
                                         {{"source", 2}, {"target", 1}, {"accessible", nullptr}}})}};
    auto parsed = WKRParser::initWithJson(graph).fromGraph();
    // The text among the nodes is dropped and does not spoil the rest of the graph.
    ASSERT_EQ(parsed->nodes.size(), 1u);
    EXPECT_DOUBLE_EQ(parsed->nodes[0]->x.doubleValue(), 1.5);
    // Both links are kept although node 2 is unknown: the parser does not compare link ends with
    // the nodes, so users of the graph must expect such links.
    ASSERT_EQ(parsed->links.size(), 2u);
    // The number 0 is accepted as false, not just a JSON boolean.
    EXPECT_EQ(parsed->links[0]->accessible, false);
    EXPECT_EQ(parsed->links[0]->origin, "source");
    EXPECT_FALSE(parsed->links[1]->accessible);
    EXPECT_FALSE(parsed->links[1]->origin);
}

TEST(Parser, GeofenceDescriptionAndFloorChoices) {
    struct Case {
        const char* name;
        json geofence;
        std::optional<std::string> description, floor;
    };
    // "info" goes before "description" and "floor_id" before "level_id". A null counts as missing,
    // so the next member is tried, and the level 4 becomes "4". With neither member the result is
    // an empty text, not an absent one.
    const Case cases[] = {
        {"info wins", {{"info", "I"}, {"description", "D"}, {"floor_id", "F"}, {"level_id", "L"}}, "I", "F"},
        {"description", {{"description", "D"}, {"level_id", "L"}}, "D", "L"},
        {"null info", {{"info", nullptr}, {"description", "D"}, {"floor_id", nullptr}, {"level_id", 4}}, "D", "4"},
        {"neither", json::object(), "", ""},
    };
    for (const Case& c : cases) {
        auto parsed = WKRParser::geofencesArrayFromObject(json{{"data", json::array({c.geofence})}});
        ASSERT_EQ(parsed.size(), 1u) << c.name;
        EXPECT_EQ(parsed[0]->geofence->description_, c.description) << c.name;
        // The chosen description is stored in both members, so infoHtml can hold text that came
        // from "description".
        EXPECT_EQ(parsed[0]->geofence->infoHtml, c.description) << c.name;
        EXPECT_EQ(parsed[0]->geofence->floorIdentifier, c.floor) << c.name;
    }
    json fence = {{"id", "g1"},
                  {"building_id", 7},
                  {"name", "N"},
                  {"geometric", json::array({{1.5, 2.5}, {3.5}, "x", {4.5, 5.5}})}};
    auto parsed = WKRParser::geofenceFromObject(fence);
    EXPECT_EQ(parsed->geofence->buildingIdentifier, "7");
    // Of four entries two remain: the one with a single number and the text are skipped. Index 1
    // is therefore the last pair, which holds latitude first and longitude second.
    ASSERT_EQ(parsed->geographicCoordinates.size(), 2u);
    EXPECT_DOUBLE_EQ(parsed->geographicCoordinates[1].longitude, 5.5);
    // A null "data" gives an empty list.
    EXPECT_TRUE(WKRParser::geofencesArrayFromObject(json{{"data", nullptr}}).empty());
}

TEST(Parser, BuildingsAccessPoints) {
    struct Case {
        const char* name;
        json answer;
        WKRBuildingsAps expected;
    };
    // The access points are the keys of "aps"; their values are not used. A building with no
    // access points gets no entry at all. The number 7 and the text "7" are the same building, and
    // a later entry replaces the earlier set: {"1"} becomes {"3"}, not {"1", "3"}.
    const Case cases[] = {
        {"empty aps", json::array({{{"building_id", 7}, {"sensors", {{"ble", {{"aps", json::object()}}}}}}}), {}},
        {"null step", json::array({{{"building_id", 7}, {"sensors", {{"ble", nullptr}}}}}), {}},
        {"two",
         json::array({{{"building_id", 7}, {"sensors", {{"ble", {{"aps", {{"1", 0}, {"2", 0}}}}}}}}}),
         {{"7", {"1", "2"}}}},
        {"later wins",
         json::array({{{"building_id", 7}, {"sensors", {{"ble", {{"aps", {{"1", 0}}}}}}}},
                      {{"building_id", "7"}, {"sensors", {{"ble", {{"aps", {{"3", 0}}}}}}}}}),
         {{"7", {"3"}}}},
        {"not a list", json::object(), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WKRParser::buildingsApsFromObject(c.answer), c.expected) << c.name;
}

TEST(Parser, OrganizationTheme) {
    // The colors are a nested object in which just two are given, and the logo is null.
    json organization = {{"id", 1},
                         {"organization_name", "Airports"},
                         {"organization_uuid", "u-1"},
                         {"colors", {{"primary", "#111"}, {"default", "#fff"}}},
                         {"logo_path", nullptr}};
    auto theme = WKRParser::initWithJson(organization).fromOrganization();
    EXPECT_EQ(theme->organizationName, "Airports");
    EXPECT_EQ(theme->themeColors->primary, "#111");
    // The member has a trailing underscore because default is a C++ keyword.
    EXPECT_EQ(theme->themeColors->default_, "#fff");
    // A color that was not sent stays absent, so the theme can be told apart from one that sets
    // it.
    EXPECT_FALSE(theme->themeColors->danger);
    EXPECT_EQ(theme->logo->direction, "");
}

TEST(Parser, RealtimeFeatures) {
    // Four features with rising damage: a complete one, one with a single coordinate and no
    // geometry, one with a text as coordinate, and one that is not an object.
    json answer = {
        {"features",
         json::array(
             {{{"id", "d1"},
               {"geometry", {{"coordinates", {43.5, -2.5}}}},
               {"properties",
                {{"yaw", 1.25},
                 {"local_coordinates", {1.5, 2.5}},
                 {"floor_id", 201},
                 {"level_height", 5},
                 {"time", "2020-01-01T10:00:00.000Z"}}}},
              {{"id", 8}, {"properties", {{"local_coordinates", {1.5}}, {"time", "2020-01-01T10:00:00.000+01:00"}}}},
              {{"id", "d3"}, {"properties", {{"local_coordinates", {"a", 2}}}}},
              "junk"})}};
    // A zone far from UTC would expose a parser that reads times as local. It is set back right
    // after parsing, before the first ASSERT, which could leave the test early.
    platform::dates::setDeviceTimeZone("America/New_York");
    auto users = WKRParser::initWithJson(answer).fromRealtime();
    platform::dates::setDeviceTimeZone("UTC");
    // Only the entry that is not an object is dropped; features with missing or wrong members
    // still count as users.
    ASSERT_EQ(users.size(), 3u);
    EXPECT_EQ(users[0]->deviceId, "d1");
    // The first coordinate is read as latitude and the second as longitude, the reverse of the
    // usual GeoJSON order.
    EXPECT_DOUBLE_EQ(users[0]->latitude.doubleValue(), 43.5);
    EXPECT_DOUBLE_EQ(users[0]->longitude.doubleValue(), -2.5);
    EXPECT_DOUBLE_EQ(users[0]->x.doubleValue(), 1.5);
    EXPECT_EQ(users[0]->floorID, "201");
    // Read as New York time, the same text would give a value five hours later.
    EXPECT_DOUBLE_EQ(secondsOf(users[0]->timestamp), 1577872800.0);  // 10:00 UTC on any device zone
    EXPECT_EQ(users[1]->deviceId, "8");
    EXPECT_EQ(users[1]->x.doubleValue(), 0);  // fewer than two numbers: both 0
    EXPECT_EQ(users[1]->y.doubleValue(), 0);
    // The time ends in +01:00. Realtime features accept the form with Z, while dateFromString also
    // takes offsets, so the two cannot be swapped without changing this result.
    EXPECT_FALSE(users[1]->timestamp);
    // One text among the coordinates is enough to give x the value 0, although the second is a
    // proper number.
    EXPECT_EQ(users[2]->x.doubleValue(), 0);
    EXPECT_TRUE(WKRParser::initWithJson(json::object()).fromRealtime().empty());

    // A year that a date cannot hold leaves the timestamp absent, but the user is still reported.
    json farFuture = {
        {"features", json::array({{{"id", "d"}, {"properties", {{"time", "9999-01-01T00:00:00.000Z"}}}}})}};
    EXPECT_FALSE(WKRParser::initWithJson(farFuture).fromRealtime().at(0)->timestamp);
}

TEST(Parser, DatesInTheCloudsZoneForms) {
    // An offset is subtracted to reach UTC: noon at +01:00 is 11:00, so 3600 seconds less, and
    // noon at GMT-02:00 is 14:00, so 7200 more. Milliseconds are required, which is why the fifth
    // text gives no date.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"2024-03-05T12:00:00.000Z", 1709640000.0},
        {"2024-03-05T12:00:00.250+01:00", 1709636400.25},
        {"2024-03-05T12:00:00.000+0100", 1709636400.0},
        {"2024-03-05T12:00:00.000GMT-02:00", 1709647200.0},
        {"2024-03-05T12:00:00Z", std::nullopt},
        {"yesterday", std::nullopt},
        // Beyond the years a date holds (1678 to 2262): absent, not an overflow.
        {"2262-01-01T00:00:00.000Z", 9214646400.0},
        {"2824-03-05T12:00:00.000+01:00", std::nullopt},
        {"1600-01-01T00:00:00.000Z", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        auto date = WKRParser::dateFromString(std::string(text));
        // Has to stop the test on a mismatch, because secondsOf dereferences the date below.
        ASSERT_EQ(date.has_value(), expected.has_value()) << text;
        if (expected) {
            EXPECT_DOUBLE_EQ(secondsOf(date), *expected) << text;
        }
    }
}

TEST(Parser, TokenLifetimeIsMovedOntoTheDeviceClock) {
    platform::ManualExecutor executor;
    const double now = executor.clock().secondsSince1970();
    fixture::TokenMinter minter("secret");
    // The token was issued 100 seconds ago and ends in 3500, a lifetime of 3600. The casts drop
    // any fraction, so the exact comparisons below rely on the clock standing at a whole second.
    fixture::TokenClaims claims{"s", "e@x.test", "org-1", static_cast<int64_t>(now) - 100,
                                static_cast<int64_t>(now) + 3500};
    std::string text = minter.mint(claims);
    auto token = WKRParser::initWithJson(json{{"access_token", text}}).fromToken();
    EXPECT_EQ(token->strToken, text);
    EXPECT_EQ(token->organization_uuid, "org-1");
    EXPECT_DOUBLE_EQ(token->iat, now - 100);
    // The lifetime is counted from the device's present time: now + 3600, not the now + 3500
    // written in the claims. A server clock that differs from the device's thus does not shorten
    // or stretch it. The issue time keeps its claimed value.
    EXPECT_DOUBLE_EQ(token->expiration, now + 3600);
    EXPECT_TRUE(token->hasExpiryClaims);

    // An unreadable payload, an expiry without an issue time, and a list instead of an object. The
    // second shows that exp alone is not enough, since the lifetime is the difference of the two
    // times.
    for (const std::string payload : {"not json", "{\"exp\": 5}", "[]"}) {
        auto broken = WKRParser::initWithJson(json{{"access_token", minter.mintWithRawPayload(payload)}}).fromToken();
        EXPECT_FALSE(broken->hasExpiryClaims) << payload;
    }
    // A null token text still gives a token object, just without expiry claims.
    EXPECT_FALSE(WKRParser::initWithJson(json{{"access_token", nullptr}}).fromToken()->hasExpiryClaims);
}

}  // namespace
