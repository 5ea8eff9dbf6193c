// The building custom fields that become positioning settings.
#include <gtest/gtest.h>

#include "Location/Utils/OBNCustomFieldsReader.h"

namespace {

// The identifier and the level are set separately because the reader picks a floor by its level
// but answers with its identifier as a number.
std::shared_ptr<OBNFloor> floorAt(const std::string& identifier, std::int64_t level) {
    auto floor = std::make_shared<OBNFloor>();
    floor->identifier = identifier;
    floor->setLevel(level);
    return floor;
}

TEST(CustomFieldsReaderTest, TheGpsDefaultFloorFallsBackAndAnEmptyFloorListGivesNone) {
    OBNBuilding building;
    const OBNCustomFieldsReader::Floors floors = {floorAt("11", 0), floorAt("12", 0), floorAt("13", 1)};
    // An unset name leaves the custom field out altogether. An unset expectation means that no
    // floor can be given.
    struct Case {
        std::optional<std::string> named;
        OBNCustomFieldsReader::Floors floors;
        std::optional<std::int64_t> expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, floors, 12},                                // the last floor at level 0
        {"13", floors, 13},                                        // named and present
        {"99", floors, 12},                                        // named but absent
        {std::nullopt, {floorAt("21", 2), floorAt("22", 3)}, 21},  // no level 0: the first
        {std::nullopt, {floorAt("ground", 0)}, std::nullopt},      // not a number
        {"13", {}, std::nullopt},                                  // no floors at all
        {std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The fields are replaced for each row, so a name from the row before cannot leak into the
        // next. The floors come from the argument and not from the building.
        building.customFields = c.named ? OBNCustomFields{{"gps_default_floor_id", *c.named}} : OBNCustomFields{};
        // The note identifies the failing row by the floor asked for, or "-" when none was, and by
        // the number of floors.
        EXPECT_EQ(OBNCustomFieldsReader::readCFGpsDefaultFloorIdWithBuilding(&building, c.floors), c.expected)
            << c.named.value_or("-") << " " << c.floors.size();
    }
    // The fallback can also be called directly and must cope with an empty list itself.
    EXPECT_EQ(OBNCustomFieldsReader::getDefaultValueForGpsDefaultFloorIdWithFloors({}), std::nullopt);
}

TEST(CustomFieldsReaderTest, FlagsAreOnUnlessFalseAndBeaconUuidsSplitAtCommas) {
    OBNBuilding building;
    // A building without custom fields has the flag on.
    EXPECT_TRUE(OBNCustomFieldsReader::readCFUseBleFloorClassifierWithBuilding(building));
    // The comparison with "false" ignores case, and another word such as "no" does not switch a
    // flag off.
    building.customFields = OBNCustomFields{{"use_ble_floor_classifier", "FaLsE"}, {"use_gps", "no"}};
    EXPECT_FALSE(OBNCustomFieldsReader::readCFUseBleFloorClassifierWithBuilding(building));
    EXPECT_TRUE(OBNCustomFieldsReader::readCFUseGpsWithBuilding(building));
    EXPECT_TRUE(OBNCustomFieldsReader::readCFBeaconFiltersWithBuilding(building).empty());

    building.customFields = OBNCustomFields{{"beacons_uuids", "4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615,not-a-uuid"}};
    const auto filters = OBNCustomFieldsReader::readCFBeaconFiltersWithBuilding(building);
    // A part that is no UUID still yields a filter, marked invalid, so callers have to check
    // isValid(). Valid ones come out in lower case.
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].uuid, "4f52b3e1-96ac-4d27-8b5e-0c19f7a2d615");
    EXPECT_FALSE(filters[1].isValid());
}

}  // namespace
