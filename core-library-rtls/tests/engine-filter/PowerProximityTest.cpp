// Power proximity: the beacons file, the smoothed levels and the best-heard beacon.
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/model/ModelLoadError.h"
#include "engine/filter/PowerProximity.h"

namespace {

using nlohmann::json;

// Feeds hand-built beacon documents and scans to the power proximity estimator, which places the
// phone at its best-heard known beacon. The helpers turn JSON into a model and pairs of identifier
// and level into a scan, so most tests need no file. Levels run the opposite way to strength: 255
// is silence and lower is stronger. The estimator keeps a smoothed level and a miss count between
// updates, so the order and number of scans decide the result.
json beacon(int id, const std::string& mac, float x, float y, int floor, const std::string& key = "beacon_mac") {
    return {{"id", id},
            {"custom_fields", {{{"key", key}, {"value", mac}}}},
            {"position", {{"x", x}, {"y", y}, {"floor_id", floor}}}};
}

PowerProximityModel modelOf(const json& document) {
    PowerProximityModel model;
    // The flag is set by hand because the document does not come through the constructor that
    // takes a path.
    model.loaded = true;
    readBeacons(document, model);
    return model;
}

PhoneSensorReading scanOf(std::initializer_list<std::pair<std::uint64_t, std::uint8_t>> heard) {
    PhoneSensorReading reading;
    for (const auto& [identifier, level] : heard) {
        RadioScanReading scan;
        scan.identifier = identifier;
        scan.level = level;
        reading.ble.readings.push_back(scan);
    }
    return reading;
}

TEST(PowerProximityTest, ReadsUsableBeaconsAndKeepsTheFirstOfEachMac) {
    const auto model =
        modelOf(json::array({beacon(1, "1010001", 5.0f, 6.0f, 2), beacon(2, "", 1, 1, 2),
                             beacon(3, "1010002", 7.0f, 8.0f, -1, "other"), beacon(4, "1010001", 9.0f, 9.0f, 3)}));
    ASSERT_EQ(model.beacons.size(), 2u);
    ASSERT_EQ(model.byMac.size(), 1u);
    // The mac text is read as a decimal number and used as the key. Beacon 4 repeats it but does
    // not replace beacon 1.
    EXPECT_EQ(model.byMac.at(1010001).id, 1);
    EXPECT_EQ(model.byMac.at(1010001).floorId, 2);
    EXPECT_EQ(model.byMac.at(1010001).x, 5.0f);
}

TEST(PowerProximityTest, WrongTypesRaiseTheJsonReadersErrors) {
    // The outer json::array keeps the document a list; nested braces alone can be taken for an
    // object. A wrong type stops the whole read, while an empty mac does not.
    EXPECT_THROW(modelOf(json::array({json{{"id", "seven"}}})), json::type_error);
    EXPECT_THROW(modelOf(json::array({json{{"id", 1}, {"custom_fields", 3}}})), json::type_error);
    EXPECT_THROW(modelOf(json::array({json{{"id", 1}}})), json::type_error) << "no custom fields";
    EXPECT_THROW(modelOf(json::array({beacon(1, "ab12", 0, 0, 1)})), std::invalid_argument);
    EXPECT_THROW(modelOf(json::array({json{{"id", 1e300}}})), ModelLoadError) << "no 64-bit id";
    EXPECT_TRUE(modelOf(json()).beacons.empty()) << "a null document holds no beacon";
}

TEST(PowerProximityTest, MissingFileGivesAModelThatIsNotLoaded) {
    const PowerProximityModel model("/nonexistent/palvexa/beacons.json");
    EXPECT_FALSE(model.loaded);
    PowerProximityEstimator estimator(&model);
    estimator.update(scanOf({{5, 70}}));
    // An estimator on a model that is not loaded still accepts scans and keeps its positioning
    // status.
    EXPECT_EQ(estimator.status, PowerProximityEstimator::kStatusPositioning);
}

TEST(PowerProximityTest, ReportsTheBestHeardBeaconAndLeavesAfterSilence) {
    const auto model = modelOf(json::array({beacon(1, "100", 5.0f, 6.0f, 2), beacon(2, "200", 50.0f, 60.0f, -1)}));
    PowerProximityEstimator estimator(&model);
    estimator.update(PhoneSensorReading{});
    EXPECT_EQ(estimator.missCount(), 1);
    EXPECT_EQ(estimator.status, PowerProximityEstimator::kStatusPositioning);

    estimator.update(scanOf({{200, 70}, {999, 10}}));
    // One reading moves the level 2.5% of the way from silence: 255 - 0.025 * 185 = 250.375.
    // Identifier 999 has the stronger level 10 but is no known beacon, so beacon 200 wins.
    EXPECT_FLOAT_EQ(estimator.levels().at(200).value, 255.0f + 0.025f * (70.0f - 255.0f));
    EXPECT_EQ(estimator.areaIdentifier, 2);
    EXPECT_EQ(estimator.floorId, -1);
    EXPECT_EQ(estimator.x, 50.0f);
    EXPECT_EQ(estimator.missCount(), 0);

    for (int set = 1; set <= 15; ++set) {
        estimator.update(PhoneSensorReading{});
        ASSERT_EQ(estimator.status, PowerProximityEstimator::kStatusPositioning) << set;
    }
    estimator.update(PhoneSensorReading{});
    EXPECT_EQ(estimator.status, PowerProximityEstimator::kStatusOutOfBuilding) << "the 16th empty scan";
}

TEST(PowerProximityTest, UnknownBeaconsKeepPositioningUntilTheLevelIsBackAtSilence) {
    const auto model = modelOf(json::array({beacon(1, "100", 5.0f, 6.0f, 2)}));
    PowerProximityEstimator estimator(&model);
    estimator.update(scanOf({{100, 0}}));
    int sets = 0;
    // The first scan leaves the level of beacon 100 below 255, and scans without it let the level
    // climb back. The limit of 10 000 sets ends the loop if it never does.
    while (estimator.levels().at(100).value < 254.5f && sets < 10000) {
        estimator.update(scanOf({{999, 50}}));
        ++sets;
        ASSERT_EQ(estimator.status, PowerProximityEstimator::kStatusPositioning);
    }
    ASSERT_LT(sets, 10000) << "the level comes back to silence";
    // These 15 sets and the last one of the loop make 16, the same run of misses as with empty
    // scans. Scans of unknown beacons alone thus count as silence.
    for (int set = 1; set < 16; ++set) estimator.update(scanOf({{999, 50}}));
    EXPECT_EQ(estimator.status, PowerProximityEstimator::kStatusOutOfBuilding);
}

}  // namespace
