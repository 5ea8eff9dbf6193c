// The realtime upload body built from a batch of locations.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "APIModels/OBNLocationParser.h"
#include "APIModels/OBNRealTimeUserLocationAPIResponse.h"
#include "Model/OBNLocation.h"

namespace {
const std::string kSession = "1700000000000";

std::shared_ptr<OBNLocation> indoorLocation(const std::string& building, const std::string& floor) {
    auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{40.5, -3.25}, building, floor,
                                            OBNCartesianCoordinate::coordinateWithX(12.5, 7.25));
    // The compass bearing is 45 degrees and the cartesian one 0.5 radians, about 28.65 degrees.
    // Keeping them apart shows which of the two ends up in "yaw".
    auto location = std::make_shared<OBNLocation>(1700000000123.0, point, 45.0f, 0.5f, 1, 3.2f, "phone");
    location->deviceId = "8812";
    return location;
}

std::shared_ptr<OBNLocation> outdoorLocation(const std::string& building) {
    // No floor and no metres are given, so the point counts as outdoor and the location goes into
    // the other list of the body.
    auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{40.5, -3.25}, building);
    return std::make_shared<OBNLocation>(1700000000456.0, point, 90.0f, 0.0f, 1, 10.0f, "phone");
}

nlohmann::json body(const std::vector<std::shared_ptr<OBNLocation>>& locations,
                    std::optional<std::string> session = kSession) {
    auto bytes = OBNLocationParser::parseRealtimeLocationsToJson(locations, session);
    // Parsing the bytes back makes the checks independent of key order and spacing, and a
    // malformed body throws and so fails the test.
    return nlohmann::json::parse(bytes.begin(), bytes.end());
}
}  // namespace

TEST(KitLocationJson, IndoorLocationCarriesBuildingFloorAndCartesianYaw) {
    auto json = body({indoorLocation("15", "2")});
    ASSERT_TRUE(json.contains("indoor_position"));
    EXPECT_FALSE(json.contains("outdoor_position"));
    const auto& entry = json["indoor_position"][0];
    EXPECT_EQ(entry["timestamp"], 1700000000123LL);
    EXPECT_EQ(entry["device_id"], "8812");
    EXPECT_EQ(entry["lat"], 40.5);
    EXPECT_EQ(entry["lng"], -3.25);
    // Compared with the double 3.2, though the source is a float. Plainly widened, 3.2f would be
    // 3.2000000476..., so the value must be written by its short decimal form.
    EXPECT_EQ(entry["accuracy"], 3.2);
    EXPECT_EQ(entry["timestamp_session"], kSession);
    EXPECT_EQ(entry["building_id"], "15");
    EXPECT_EQ(entry["x"], 12.5);
    EXPECT_EQ(entry["y"], 7.25);
    // The floor goes under "level_id"; there is no "floor" key.
    EXPECT_EQ(entry["level_id"], "2");
    EXPECT_FALSE(entry.contains("floor"));
    EXPECT_NEAR(entry["yaw"].get<double>(), 28.64789, 1e-4);  // 0.5 rad in degrees
    EXPECT_FALSE(entry.contains("snr"));
}

TEST(KitLocationJson, MissingValuesUseMinusOne) {
    // A building of "-1" and an empty floor both come out as "-1": the parser must treat an empty
    // floor as missing.
    auto withoutBuilding = indoorLocation("-1", "");
    withoutBuilding->deviceId.reset();
    withoutBuilding->cartesianBearing.reset();
    withoutBuilding->position->cartesianCoordinate.reset();
    auto entry = body({withoutBuilding}, std::nullopt)["indoor_position"][0];
    EXPECT_EQ(entry["building_id"], "-1");
    EXPECT_EQ(entry["level_id"], "-1");
    EXPECT_EQ(entry["device_id"], "-1");
    EXPECT_EQ(entry["timestamp_session"], "-1");
    // Missing numbers are written as the number -1, missing identifiers above as the text "-1", so
    // a reader of the body finds the same type under a key either way.
    EXPECT_EQ(entry["x"], -1);
    EXPECT_EQ(entry["yaw"], -1);

    // A location with no position is not dropped: it is listed as outdoor with -1 for both
    // coordinates, and the building list is left out.
    auto withoutPosition = std::make_shared<OBNLocation>();
    auto outdoorEntry = body({withoutPosition})["outdoor_position"][0];
    EXPECT_EQ(outdoorEntry["lat"], -1);
    EXPECT_EQ(outdoorEntry["lng"], -1);
    EXPECT_FALSE(outdoorEntry.contains("building_ids"));
}

TEST(KitLocationJson, OutdoorLocationCarriesBuildingListAndCompassYaw) {
    // One batch is split into two lists by kind, and each list keeps the order of the batch, which
    // the indexes 0 and 1 below rely on.
    auto json = body({outdoorLocation("15"), outdoorLocation("-1"), indoorLocation("15", "2")});
    ASSERT_EQ(json["outdoor_position"].size(), 2u);
    ASSERT_EQ(json["indoor_position"].size(), 1u);
    const auto& known = json["outdoor_position"][0];
    EXPECT_EQ(known["building_ids"], nlohmann::json::array({"15"}));
    EXPECT_EQ(known["snr"], 0);
    // Taken from the compass bearing of 90, not from the cartesian bearing, which is 0 in this
    // location.
    EXPECT_EQ(known["yaw"], 90);
    EXPECT_FALSE(known.contains("level_id"));
    // An unknown building leaves the key out, unlike the indoor entry, which writes "-1" for it.
    EXPECT_FALSE(json["outdoor_position"][1].contains("building_ids"));
}

TEST(KitLocationJson, NonFiniteNumbersNeverReachTheBody) {
    auto broken = indoorLocation("15", "2");
    // JSON has no form for NaN or infinity, and nlohmann writes them as null. They must be
    // replaced with -1 before serialising, hence the search for "null" in the raw text.
    broken->accuracy = std::numeric_limits<float>::quiet_NaN();
    broken->timestamp = std::numeric_limits<double>::infinity();
    broken->position->cartesianCoordinate->x = std::numeric_limits<double>::quiet_NaN();
    broken->position->latitude = -std::numeric_limits<double>::infinity();
    broken->cartesianBearing = OBNAngle::initWithRadians(std::numeric_limits<float>::infinity());
    auto bytes = OBNLocationParser::parseRealtimeLocationsToJson({broken}, kSession);
    std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.find("null"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
    auto entry = nlohmann::json::parse(text)["indoor_position"][0];
    for (const char* key : {"accuracy", "timestamp", "x", "lat", "yaw"}) EXPECT_EQ(entry[key], -1) << key;
    // The finite neighbour of the broken x is kept: the replacement works value by value.
    EXPECT_EQ(entry["y"], 7.25);
}

TEST(KitLocationJson, EmptyBatchIsAnEmptyObject) {
    // With no locations neither list appears, not even as an empty array.
    EXPECT_EQ(body({}), nlohmann::json::object());
    // The single-location form returns the entry itself, with no list around it, so "level_id"
    // sits at the top.
    auto single = OBNLocationParser::parseRealtimeLocationToJson(*indoorLocation("15", "2"), kSession);
    EXPECT_EQ(nlohmann::json::parse(single.begin(), single.end())["level_id"], "2");
}

TEST(KitLocation, CopySharesThePositionAndRebuildsAngles) {
    auto original = indoorLocation("15", "2");
    auto copied = original->copy();
    // The position is the same object in both, so a change made through the copy also shows in the
    // original. The bearing is a new object with the same value.
    EXPECT_EQ(copied->position, original->position);
    EXPECT_NE(copied->bearing, original->bearing);
    EXPECT_NEAR(copied->bearing->degrees(), 45, 1e-4);
    EXPECT_EQ(copied->deviceId, "8812");
    EXPECT_TRUE(copied->hasBearing());
    // The angle is still there, but quality 2 makes hasBearing() false where quality 1 made it
    // true. Code must ask the method instead of testing the pointer.
    copied->bearingQuality = 2;
    EXPECT_FALSE(copied->hasBearing());
    EXPECT_EQ(OBNRealTimeUserLocationAPIResponse().description(), "deviceId: (null)");
}
