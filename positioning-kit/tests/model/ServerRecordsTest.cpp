// Server records, the older building form and the conversions between them.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "APIModels/OBNBuildingInfo.h"
#include "APIModels/OBNIndoorBuildingModel.h"
#include "APIModels/OBNInternalBuilding.h"
#include "APIModels/OBNNumberUtils.h"
#include "APIModels/OldVersionConversionUtils.h"
#include "Model/OBNIndoorBuilding.h"

namespace {
// Latitude 40 and longitude -3 are the centre of a building 100 wide and 50 high, turned by 30
// degrees. The tests below rely on these numbers, for example on 50 being the x of the centre.
std::shared_ptr<OBNBuilding> buildingAt40(const std::string& identifier) {
    return std::make_shared<OBNBuilding>(identifier, std::nullopt, std::nullopt, OBNCustomFields{}, std::string("3"),
                                         std::string("Terminal"), OBNCoordinate2D{40, -3}, std::nullopt,
                                         OBNDimensions(100, 50), OBNAngle::initWithDegrees(30),
                                         std::make_shared<OBNURL>("https://pictures.example/t.png"), nullptr);
}

// Holds each part of the record that the calibration check looks at, so a test can blank one part
// and blame the result on it. Each call returns a new object, so such changes do not leak into
// other tests.
std::shared_ptr<OBNPositioningBuildingInfo> calibratedRecord() {
    auto record = std::make_shared<OBNPositioningBuildingInfo>();
    record->identifier = "44";
    record->createdAt = OBNDate(std::chrono::seconds(1700000000));
    record->modelURL = std::make_shared<OBNURL>("/models/44.zip");
    record->serverURL = std::make_shared<OBNURL>("https://server.example:8443");
    return record;
}
}  // namespace

TEST(KitNumberUtils, RoundsUpToTheInterval) {
    struct Case {
        double value;
        int64_t interval, expected;
    };
    // Values go up to the next multiple, but a fraction alone does not count: 12.7 gives 15, while
    // 10.5 stays at 10. Exact multiples are kept, and an interval of 0 gives the next whole
    // number, 2.1 becoming 3.
    for (const Case& c :
         {Case{12.7, 5, 15}, Case{10.0, 5, 10}, Case{10.5, 5, 10}, Case{3.0, 5, 5}, Case{5.0, 5, 5}, Case{2.1, 0, 3}}) {
        EXPECT_EQ(OBNNumberUtils::normalizeUpWithIntervalNonZeroWithValue(c.value, c.interval), c.expected)
            << c.value << " " << c.interval;
    }
}

TEST(KitNumberUtils, NumericTexts) {
    // The whole text has to be a number. A leading minus, one decimal point and leading zeros are
    // accepted; a lone minus, a second point, a leading space or trailing letters are not.
    for (const char* text : {"12", "-3", "4.5", "007"}) EXPECT_TRUE(isNum(text)) << text;
    for (const char* text : {"", "12a", "abc", "1.2.3", "-", " 12"}) EXPECT_FALSE(isNum(text)) << text;
    // Reading an integer is more lenient than isNum: leading digits count and the rest is dropped,
    // so "12abc" gives 12. Text without leading digits and absent text both give 0, which a caller
    // cannot tell from a real zero.
    EXPECT_EQ(OBNIntegerValueOfText(std::string("12abc")), 12);
    EXPECT_EQ(OBNIntegerValueOfText(std::string("abc")), 0);
    EXPECT_EQ(OBNIntegerValueOfText(std::nullopt), 0);
}

TEST(KitInternalBuildingInfo, CalibratedNeedsEveryPart) {
    OBNInternalBuildingInfo info;
    info.modelGenerationDateJsonFormat = "2024-01-01T00:00:00Z";
    info.positioningBuildingInfo = calibratedRecord();
    EXPECT_TRUE(info.hasBuildingBeenCalibrated());
    // An address that is present but empty counts as missing, so testing the pointer alone would
    // not be enough.
    info.positioningBuildingInfo->modelURL = std::make_shared<OBNURL>("");
    EXPECT_FALSE(info.hasBuildingBeenCalibrated());
    // A fresh record brings the model address back, so the next refusal can only come from the
    // emptied generation date.
    info.positioningBuildingInfo = calibratedRecord();
    info.modelGenerationDateJsonFormat = "";
    EXPECT_FALSE(info.hasBuildingBeenCalibrated());
}

TEST(KitInternalBuildingInfo, StoredGraphIsPrepared) {
    OBNInternalBuildingInfo info;
    auto graph = std::make_shared<OBNGraph>();
    auto a = std::make_shared<OBNNode>();
    a->identifier = 1;
    auto b = std::make_shared<OBNNode>();
    b->identifier = 2;
    auto link = std::make_shared<OBNLink>();
    // The link knows its ends only by identifier, so the graph has to match these with its nodes
    // before it can answer queries about links.
    link->sourceNodeIdentifier = 1;
    link->destinationNodeIdentifier = 2;
    graph->setNodes({a, b});
    graph->setLinks({link});
    // No other preparation is called here; the query below finds the link because storing the
    // graph in the record has made it ready.
    info.setGraph(graph);
    EXPECT_EQ(info.graph()->getLinksWithAccessibility(0).size(), 1u);
    // Copying the record does not copy the graph: both records point to the same object, so a
    // change made through one is seen through the other.
    EXPECT_EQ(info.copy()->graph(), graph);
}

TEST(KitInternalBuilding, LookupWritesBuildingIdentifiers) {
    std::vector<std::shared_ptr<OBNInternalBuilding>> buildings;
    for (const char* identifier : {"1", "2"}) {
        auto internal = std::make_shared<OBNInternalBuilding>();
        internal->building = buildingAt40(identifier);
        internal->positioningBuildingInfo = calibratedRecord();
        buildings.push_back(internal);
    }
    buildings.push_back(std::make_shared<OBNInternalBuilding>());  // no positioning record: skipped
    // The lookup has a side effect: while walking the list it writes each building's identifier
    // into its positioning record. Looking for "9", which is not there, makes it pass every entry,
    // so both records are filled although nothing is found.
    EXPECT_FALSE(OBNInternalBuilding::positioningBuildingInfoWithIdentifier("9", buildings));
    EXPECT_EQ(buildings[0]->positioningBuildingInfo->buildingIdentifier, "1");
    EXPECT_EQ(buildings[1]->positioningBuildingInfo->buildingIdentifier, "2");
    // Both records carry the identifier "44", so the match is made on the building's identifier.
    // The answer is the stored record itself, not a copy.
    EXPECT_EQ(OBNInternalBuilding::positioningBuildingInfoWithIdentifier("2", buildings),
              buildings[1]->positioningBuildingInfo);
}

TEST(KitInternalGeofence, ConvertsCornersIntoTheBuilding) {
    auto building = buildingAt40("5");
    // Without a geofence inside, the conversion still returns an object, with an empty name and no
    // corners, so the caller need not check for null.
    OBNInternalGeofence withoutData;
    auto empty = withoutData.geofenceFromInternalGeofenceWithBuilding(building);
    EXPECT_EQ(empty->name, std::string());
    EXPECT_TRUE(empty->polygonPoints.empty());

    auto internal = std::make_shared<OBNInternalGeofence>();
    internal->geofence = OBNGeofenceBuilder().setName("Hall").setFloorIdentifier("2").build();
    // The first corner is the building's centre. Rotation does not move the centre, so its x is
    // half the width, 100 / 2 = 50, whatever the angle.
    internal->geographicCoordinates = {{40, -3}, {40.0001, -3}, {40.0001, -2.9999}};
    auto converted = OBNInternalGeofence::geofencesFromInternalGeofences({internal}, building);
    ASSERT_EQ(converted.size(), 1u);
    const auto& polygon = converted[0]->polygonPoints;
    ASSERT_EQ(polygon.size(), 3u);
    for (const auto& corner : polygon) {
        // The building identifier comes from the building passed in, the floor identifier from the
        // geofence.
        EXPECT_EQ(corner->buildingIdentifier, "5");
        EXPECT_EQ(corner->floorIdentifier, "2");
    }
    EXPECT_NEAR(polygon[0]->cartesianCoordinate->x, 50, 1e-6);
    EXPECT_DOUBLE_EQ(*polygon[1]->latitude, 40.0001);
    EXPECT_TRUE(OBNInternalGeofence::geofencesFromInternalGeofences({}, building).empty());
}

TEST(KitInternalGeofence, BuildingDetectionNeedsGps) {
    OBNInternalGeofence internal;
    // The geofence stays the same throughout this test; only the building's use_gps field changes
    // the answer.
    internal.geofence = OBNGeofenceBuilder().setCustomFields(OBNCustomFields{{"trainer_metadata", ""}}).build();
    auto building = buildingAt40("5");
    EXPECT_TRUE(internal.isValidBuildingDetectionGeofenceForBuilding(*building));
    // The text "FALSE" turns detection off. A missing field and a text that is no boolean, such as
    // "maybe", both leave it on.
    building->customFields = OBNCustomFields{{"use_gps", "FALSE"}};
    EXPECT_FALSE(internal.isValidBuildingDetectionGeofenceForBuilding(*building));
    building->customFields = OBNCustomFields{{"use_gps", "maybe"}};
    EXPECT_TRUE(internal.isValidBuildingDetectionGeofenceForBuilding(*building));
}

TEST(KitConversions, FloorsAndPoisBecomeNumeric) {
    auto floor = std::make_shared<OBNFloor>();
    // The older form holds identifiers as numbers, so the text "12" becomes 12. The level -1 is
    // not an identifier; it becomes the short name "-1".
    floor->identifier = "12";
    floor->buildingIdentifier = "7";
    floor->setLevel(-1);
    floor->mapURL = std::make_shared<OBNURL>("/maps/12.png");
    auto levels = OBNFloor::indoorLevelsFromFloors({floor});
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->identifier.longLongValue(), 12);
    EXPECT_EQ(levels[0]->project_identifier.longLongValue(), 7);
    EXPECT_EQ(levels[0]->shortName(), "-1");
    EXPECT_EQ(levels[0]->map_url, "/maps/12.png");

    OBNPOI poi;
    poi.identifier = "31";
    poi.buildingIdentifier = "7";
    poi.categoryIdentifier = "4";
    poi.infoHTML = "<p>info</p>";
    // The older form has no position object: floor "2" becomes level_identifier and the x of 3.5
    // becomes a plain number. The exterior form below takes its latitude from this same point.
    poi.indoorPosition =
        std::make_shared<OBNPoint>(OBNCoordinate2D{40, -3}, "7", "2", OBNCartesianCoordinate::coordinateWithX(3.5, 4));
    auto older = OBNPOI::indoorPoiFromPoi(poi);
    EXPECT_EQ(older->level_identifier.longLongValue(), 2);
    EXPECT_FLOAT_EQ(older->x.floatValue(), 3.5f);
    EXPECT_EQ(older->project_identifier.longLongValue(), 7);
    EXPECT_EQ(older->info, "<p>info</p>");
    // The HTML moves into info and is not kept in infoHTML as well, so code reading the older form
    // has to look at info.
    EXPECT_FALSE(older->infoHTML);
    EXPECT_FALSE(older->indoorPosition);
    auto exterior = OBNPOI::exteriorPoiFromPoi(poi);
    EXPECT_EQ(exterior->identifier.longLongValue(), 31);
    EXPECT_EQ(exterior->categoryIdentifier.longLongValue(), 4);
    EXPECT_FLOAT_EQ(exterior->latitude.floatValue(), 40.0f);
}

TEST(KitConversions, BuildingToOlderFormAndBack) {
    OBNInternalBuilding internal;
    internal.building = buildingAt40("15");
    internal.positioningBuildingInfo = calibratedRecord();
    auto older = OBNInternalBuilding::indoorBuildingFromInternalBuildingInfo(internal);
    EXPECT_EQ(older->identifier.longLongValue(), 15);
    // The user identifier "3" turns into a number, and the height of 50 is called length in the
    // older form.
    EXPECT_EQ(older->user_identifier.longLongValue(), 3);
    EXPECT_DOUBLE_EQ(older->length.doubleValue(), 50);
    EXPECT_EQ(older->server_url, "https://server.example:8443");
    // The model's identifier comes from the positioning record, not from the building, hence 44
    // beside the building's 15.
    EXPECT_EQ(older->model->identifier.longLongValue(), 44);
    // 1700000000 seconds after 1970, written as text with an explicit offset.
    EXPECT_EQ(older->model->generatedAt, "2023-11-14 22:13:20 +0000");  // UTC
    EXPECT_TRUE(older->hasValidModel());

    // The way back turns the numbers into text again and length into height. The custom fields
    // come back as an empty map, not as an absent one.
    auto back = OldVersionConversionUtils::initOBNBuildingWithOBNIndoorBuilding(*older);
    EXPECT_EQ(back->identifier, "15");
    EXPECT_EQ(back->userIdentifier, "3");
    EXPECT_EQ(back->customFields, OBNCustomFields{});
    EXPECT_DOUBLE_EQ(back->height.doubleValue(), 50);
    EXPECT_FLOAT_EQ(back->rotation->angle, internal.building->rotation->angle);
    EXPECT_EQ(back->pictureURL->direction, "https://pictures.example/t.png");
}

TEST(KitIndoorBuilding, ConvertsInSinglePrecision) {
    OBNIndoorBuilding building;
    // Single precision cannot hold 40.1234567; the nearest value is 40.12345504760742, about
    // 0.0000017 degrees less. At some 111 km a degree that is the 0.18 m seen below.
    building.latitude = OBNNumber(40.1234567);
    building.longitude = OBNNumber(-3.0);
    building.width = OBNNumber(100.0);
    building.length = OBNNumber(50.0);
    EXPECT_DOUBLE_EQ(building.coordinate().latitude, 40.12345504760742);
    // Half of 100 and half of 50 is the middle of the building, so the result has to be the
    // rounded centre itself.
    auto centre = building.coordinateFromPoint(50, 25);
    EXPECT_NEAR(centre.latitude, 40.12345504760742, 1e-9);
    auto back = building.pointFromCoordinate(centre);
    EXPECT_NEAR(back.first, 50, 1e-5);
    EXPECT_NEAR(back.second, 25, 1e-5);
    // The converter keeps the centre in double precision: about 0.18 m further north.
    OBNCoordinateConverter converter(std::make_shared<OBNDimensions>(100, 50), {40.1234567, -3}, nullptr);
    // For the converter the middle (y = 25) lies 0.18 m further north, so the rounded centre comes
    // out below it, at about 24.82.
    auto metres = converter.toCartesianCoordinate(centre);
    EXPECT_NEAR(metres->y, 25 - 0.18, 0.01);
    // The caches are filled once and not moved by later changes.
    auto bounds = building.bounds();
    // Set the position before first asking for bounds: this new latitude no longer has an effect
    // on them.
    building.latitude = OBNNumber(10.0);
    EXPECT_EQ(building.bounds().southWest.latitude, bounds.southWest.latitude);
}

TEST(KitIndoorBuilding, HostAndPortFromServerAddress) {
    struct Case {
        std::string address;
        std::optional<std::pair<std::string, std::string>> expected;
    };
    for (const Case& c : {Case{"https://host.example:8080", std::pair{"host.example", "8080"}},
                          Case{"https://host.example:8080/api", std::pair{"host.example", "8080/api"}},
                          Case{"https://host.example", std::nullopt}, Case{"https://a:b:c", std::nullopt},
                          Case{"host.example:99", std::pair{"host.example", "99"}}}) {
        OBNIndoorBuilding building;
        building.server_url = c.address;
        auto found = building.hostAndPortFromServerURL();
        // Asserted, not expected, because the lines below read the map only when both sides agree
        // that there is one.
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.address;
        if (found) {
            EXPECT_EQ(found->at("host"), c.expected->first);
            EXPECT_EQ(found->at("port"), c.expected->second);
        }
    }
    EXPECT_FALSE(OBNIndoorBuilding().hostAndPortFromServerURL());
}

TEST(KitIndoorBuilding, CornerExtremesAndModel) {
    OBNIndoorBuilding building;
    for (auto [latitude, longitude] : {std::pair{40.0, -3.0}, std::pair{40.1, -3.1}, std::pair{39.9, -2.9}}) {
        auto corner = std::make_shared<OBNCorner>();
        corner->latitude = OBNNumber(latitude);
        corner->longitude = OBNNumber(longitude);
        building.corners.push_back(corner);
    }
    // Corner coordinates pass through single precision too, so 40.1 comes back as
    // 40.099998474121094; comparing with the double 40.1 would fail.
    EXPECT_DOUBLE_EQ(building.nortEast().latitude, 40.099998474121094);
    EXPECT_DOUBLE_EQ(building.nortEast().longitude, static_cast<double>(-3.1f));
    EXPECT_DOUBLE_EQ(building.southWest().latitude, static_cast<double>(39.9f));
    EXPECT_DOUBLE_EQ(building.southWest().longitude, static_cast<double>(-2.9f));

    EXPECT_FALSE(building.hasValidModel());
    building.model = std::make_shared<OBNIndoorBuildingModel>();
    building.model->generatedAt = "2024";
    building.model->relativeLinkToDownload = "/m.zip";
    // A generation date and a download link are not enough: the model stays invalid until it also
    // has an identifier.
    EXPECT_FALSE(building.hasValidModel());
    building.model->identifier = 3;
    EXPECT_TRUE(building.hasValidModel());
}
