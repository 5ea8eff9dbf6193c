// The position value, the host's position dictionary and the upload record.
#include <gtest/gtest.h>

#include "Network/ServerObjects/StrictJson.h"
#include "Position/HostPosition.h"
#include "Model/InLocation.h"
#include "Position/PositionPostObject.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using Status = InLocation::Status;

// Every optional is filled here, so the tests can take single keys away or compare against a
// complete value.
InLocation resolvedLocation() { return {-3.5676, 40.4983, true, 7, 1204, true, 4.5, Status::indoor}; }

TEST(InLocationJson, RoundTripsAndWritesOnlyPresentOptionals) {
    const InLocation full = resolvedLocation();
    // The value goes through text and back, so number formatting and parsing are covered as well
    // as the key mapping.
    EXPECT_EQ(InLocation::fromJson(nlohmann::json::parse(full.toJson().dump())), full);
    EXPECT_EQ(full.toJson()["status"], 2);

    const InLocation outdoor{-3.56,        40.49,        false,        std::nullopt,
                             std::nullopt, std::nullopt, std::nullopt, Status::outdoor};
    const auto json = outdoor.toJson();
    // An absent optional leaves no key at all, not a null. The count catches a stray key that the
    // loop over the four required names would miss.
    EXPECT_EQ(json.size(), 4u);
    for (const char* key : {"lon", "lat", "isIndoor", "status"}) EXPECT_TRUE(json.contains(key)) << key;
    const InLocation read = InLocation::fromJson(json);
    EXPECT_FALSE(read.accurancy);
    EXPECT_FALSE(read.buildingID);
    EXPECT_EQ(read, outdoor);
}

TEST(InLocationJson, RejectsUnknownStatusesAndMissingRequiredKeys) {
    // Raw values just outside the range, -1 and 3, give an empty result here; the same 3 inside a
    // JSON object makes fromJson throw instead.
    for (const std::int64_t raw : {-1, 3, 7}) EXPECT_FALSE(InLocation::statusFromRaw(raw)) << raw;
    EXPECT_EQ(InLocation::statusFromRaw(1), Status::inside);

    auto unknownStatus = resolvedLocation().toJson();
    unknownStatus["status"] = 3;
    EXPECT_THROW(InLocation::fromJson(unknownStatus), DecodingError);
    for (const char* key : {"lon", "lat", "isIndoor", "status"}) {
        // A fresh object for each key, so that exactly one is missing at a time and the throw can
        // be put down to it.
        auto missing = resolvedLocation().toJson();
        missing.erase(key);
        EXPECT_THROW(InLocation::fromJson(missing), DecodingError) << key;
    }
}

// Building and floor are the kit's own ids, held as strings; terminal() below supplies their
// counterparts, 5032 to 7 and 17 to 1204.
const KitPosition kitFix{-3.5676, 40.4983, "5032", "17", true};

BuildingLite terminal() {
    BuildingLite building;
    building.id = "7";
    building.orbena_id = "5032";
    // Each level pairs the kit's floor id with the airport's: the first is looked up, the second
    // is what mappedForm writes.
    building.levels = {{"17", "1204"}};
    return building;
}

TEST(HostPositionForms, KitValuesCarryTheBearingMappedOnesNever) {
    const HostPosition kitValues = kitValueForm(kitFix, 91.5f);
    EXPECT_EQ(kitValues.at(PositionKey::buildingId), platform::Value("5032"));
    EXPECT_EQ(kitValues.at(PositionKey::floorId), platform::Value("17"));
    // 91.5 has an exact binary form, so the float passed in equals the double stored; a value such
    // as 91.6 would not compare equal.
    EXPECT_EQ(kitValues.at(PositionKey::bearing), platform::Value(91.5));
    EXPECT_FALSE(kitValueForm(kitFix, std::nullopt).contains(PositionKey::bearing));

    const HostPosition mapped = mappedForm(kitFix, terminal());
    EXPECT_EQ(mapped.at(PositionKey::buildingId), platform::Value("7"));
    EXPECT_EQ(mapped.at(PositionKey::floorId), platform::Value("1204"));
    EXPECT_EQ(mapped.at(PositionKey::longitude), platform::Value(-3.5676));
    EXPECT_EQ(mapped.at(PositionKey::isIndoor), platform::Value(true));
    EXPECT_FALSE(mapped.contains(PositionKey::bearing));
    EXPECT_FALSE(mapped.contains(PositionKey::accuracy));

    KitPosition unmappedFloor = kitFix;
    unmappedFloor.floorIdentifier = "99";
    // A floor without a counterpart is not dropped: the kit id is kept with a minus sign in front,
    // so 99 becomes -99, while the building is still translated.
    EXPECT_EQ(mappedForm(unmappedFloor, terminal()).at(PositionKey::floorId), platform::Value("-99"));
}

TEST(HostPositionForms, WhatEachFixLeavesInTheHostDictionary) {
    // Its values differ from both forms of kitFix, so the comparison at the end shows which of the
    // three dictionaries was kept.
    const HostPosition previous = kitValueForm({1, 2, "-1", "-1", false}, std::nullopt);
    const HostPosition kitValues = kitValueForm(kitFix, std::nullopt);
    const HostPosition mapped = mappedForm(kitFix, terminal());
    enum class Stored { previous, kitValues, mapped };
    struct Case {
        const char* name;
        HostPositionFix fix;
        Stored expected;
    };
    // The two leading flags are "dropped by the outdoor navigation" and "airport open". A dropped
    // fix changes nothing, even with a mapped form at hand. With an airport open only an outdoor
    // status stores the kit values. With none open the mapped form is preferred and the kit values
    // are the fallback.
    const Case cases[] = {
        {"dropped by the outdoor navigation", {true, false, Status::outdoor, kitValues, mapped}, Stored::previous},
        {"airport open, outdoor", {false, true, Status::outdoor, kitValues, std::nullopt}, Stored::kitValues},
        {"airport open, inside an outline", {false, true, Status::inside, kitValues, std::nullopt}, Stored::previous},
        {"airport open, indoor", {false, true, Status::indoor, kitValues, std::nullopt}, Stored::previous},
        {"no airport, building matched", {false, false, Status::indoor, kitValues, mapped}, Stored::mapped},
        {"no airport, no match", {false, false, Status::outdoor, kitValues, std::nullopt}, Stored::kitValues},
    };
    for (const auto& c : cases) {
        UserLastPosition userLastPos;
        EXPECT_FALSE(userLastPos.get()) << c.name;
        // Seeding relies on the rule of the last row, no airport and no match, so if that rule
        // breaks, the rows expecting the previous dictionary fail too.
        userLastPos.refresh({false, false, Status::outdoor, previous, std::nullopt});
        userLastPos.refresh(c.fix);
        const HostPosition expected = c.expected == Stored::previous    ? previous
                                      : c.expected == Stored::kitValues ? kitValues
                                                                        : mapped;
        EXPECT_EQ(userLastPos.get(), expected) << c.name;
    }
}

TEST(PositionPostObjectRecord, IsBuiltFromTheLocationTheClockAndTheSettings) {
    platform::testing::ScratchFolder folder;
    platform::ManualExecutor executor;
    // make() takes no time argument and reads this clock. The .75 is cut off, not rounded: the
    // record's time ends in :22, where rounding would give :23.
    executor.clock().setSecondsSince1970(1'617'631'402.75);
    platform::UserDefaults::standard().setInteger(PositionPostObject::kReducedMobilityKey, 2);

    // The two flags are routing_mode and then routing_module; they are given opposite values so
    // that a swap would show.
    const auto resolved = PositionPostObject::make(resolvedLocation(), "LEMD", true, false);
    EXPECT_EQ(resolved.coordinate, (std::array<double, 2>{-3.5676, 40.4983}));
    EXPECT_EQ(resolved.coordinate_precision, 4.5);
    // Ids leave as strings although the location holds numbers; an absent building or floor
    // becomes "0", as the second record shows.
    EXPECT_EQ(resolved.building_id, "7");
    EXPECT_EQ(resolved.level, "1204");
    EXPECT_EQ(resolved.date, "2021-04-05T14:03:22Z");
    EXPECT_TRUE(resolved.routing_mode);
    EXPECT_FALSE(resolved.routing_module);
    EXPECT_TRUE(resolved.pmr_enabled);
    EXPECT_EQ(resolved.app_id, PositionPostObject::currentAppId());
    EXPECT_FALSE(resolved.app_id.empty());
    EXPECT_STREQ(PositionPostObject::kNoAppId, "uknown") << "an app without identifier, spelt as the back end expects";

    platform::UserDefaults::standard().setInteger(PositionPostObject::kReducedMobilityKey, 0);
    InLocation bare{-3.5, 40.4, false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, Status::inside};
    const auto unresolved = PositionPostObject::make(bare, "LEMD", false, true);
    EXPECT_EQ(unresolved.coordinate_precision, 0);
    EXPECT_EQ(unresolved.building_id, "0");
    EXPECT_EQ(unresolved.level, "0");
    EXPECT_FALSE(unresolved.pmr_enabled);
    // NaN has no JSON form and the library would write null for it, so it is turned into 0 just
    // like an absent accuracy.
    bare.accurancy = std::nan("");
    EXPECT_EQ(PositionPostObject::make(bare, "LEMD", false, true).coordinate_precision, 0);
}

TEST(PositionPostObjectRecord, ListsReadBackAndFailWholeOnAMissingKey) {
    platform::testing::ScratchFolder folder;
    auto record = PositionPostObject::make(resolvedLocation(), "LEMD", false, true);
    const std::string text = positionListJson({record, record});
    // Ten keys: the nine that the loop below finds required, and app_id.
    EXPECT_EQ(nlohmann::json::parse(text)["data"][0].size(), 10u);
    record.app_id = "org.elsewhere.app";
    auto readBack = decodePositionList(positionListJson({record}));
    ASSERT_EQ(readBack.size(), 1u);
    // Reading fills in the running app's id whatever the record carried, so app_id is put back by
    // hand before the other fields are compared.
    EXPECT_EQ(readBack[0].app_id, PositionPostObject::currentAppId());
    readBack[0].app_id = record.app_id;
    EXPECT_EQ(readBack[0], record);

    for (const char* key : {"coordinate", "coordinate_precision", "airport_code", "building_id", "level", "date",
                            "routing_mode", "routing_module", "pmr_enabled"}) {
        auto json = nlohmann::json::parse(text);
        // The first record stays valid; one bad entry still fails the whole list, so callers never
        // get a partial one.
        json["data"][1].erase(key);
        EXPECT_THROW(decodePositionList(json.dump()), DecodingError) << key;
    }
    // app_id is the one key that may be missing, since decoding does not take its value from the
    // text.
    auto withoutAppId = nlohmann::json::parse(text);
    withoutAppId["data"][0].erase("app_id");
    EXPECT_EQ(decodePositionList(withoutAppId.dump()).size(), 2u);
    // The outer brace is never closed: broken syntax surfaces as the same DecodingError as a
    // missing key, so callers need only one handler.
    EXPECT_THROW(decodePositionList("{\"data\": [1]"), DecodingError);
}

}  // namespace
}  // namespace palvexa
