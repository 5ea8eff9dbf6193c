// Waiting times decoded from the access-controls answer, and the airport's centre.
#include <gtest/gtest.h>

#include "Common/Console.h"
#include "FixtureAirports.h"
#include "Network/ServerObjects/StrictJson.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Coordinate.h"
#include "Model/_Plc.h"
#include "Model/Route/PointToVisit.h"
#include "platform/foundation/ManualExecutor.h"

namespace palvexa {
namespace {

// Turns a JSON text into the byte form that decode() takes and that the airport's controls
// attribute stores.
platform::Value::Data bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Control A has an expiry, B has a last time without one, and C has only the required keys plus
// one unknown key.
TEST(WaitingTimes, TheLastTimeHoldsUntilItExpires) {
    platform::ManualExecutor executor;
    executor.clock().setSecondsSince1970(1'700'000'000.0);  // 2023-11-14T22:13:20Z
    const auto controls = AirportControls::decode(bytes(R"([
        {"default_wait_s":600,"last_wait_s":300,"expires":"2023-11-14T22:23:20Z","id":"A","idpoi":"0042"},
        {"default_wait_s":600,"last_wait_s":300,"id":"B","idpoi":null},
        {"default_wait_s":60.5,"id":"C","extra":1}])"));
    ASSERT_EQ(controls.controls.size(), 3u);
    const auto& timed = controls.controls[0];
    // The expiry is 22:23:20, which is 600 seconds after 1,700,000,000. At the first instant the
    // last time of 300 holds; at exactly 1,700,000,600 it no longer does and the default of 600
    // takes over.
    EXPECT_EQ(timed.currentWait(1'700'000'000.0), 300);
    EXPECT_EQ(timed.currentWait(1'700'000'600.0), 600) << "after the expiry";
    EXPECT_EQ(controls.controls[1].currentWait(1'700'000'000.0), 600) << "without expiry the last time is stale";
    // The POI id arrives as the text "0042" and is matched as the number 42. Null and absent ids
    // do not turn into 0, so looking up 0 finds nothing.
    EXPECT_EQ(controls.controlPoi(42)->id, "A");
    EXPECT_FALSE(controls.controlPoi(0));
    // Writing back drops the unknown key and leaves out absent values instead of writing nulls.
    // The fraction in 60.5 survives.
    EXPECT_EQ(controls.controls[2].toJson().dump(), R"({"default_wait_s":60.5,"id":"C"})");

    // In turn: an object around the list, a missing required key, a null where a text is required,
    // and a text that is not JSON. All four surface as the same error type.
    for (const char* bad : {R"({"controls":[]})", R"([{"id":"A"}])", R"([{"default_wait_s":1,"id":null}])", "x"}) {
        EXPECT_THROW(AirportControls::decode(bytes(bad)), DecodingError) << bad;
    }
}

class AirportHelpers : public ::testing::Test, public testing::StoredAirportsStore {};

TEST_F(AirportHelpers, StoredTimesAndCentreReadBackOrGiveNone) {
    // Keeps console lines out of the test output. An ASSERT in the block below leaves just the
    // block, so the reset at the end is still reached.
    Console::setSink([](const std::string&) {});
    importContext->performAndWait([&] {
        auto airport = _Airport::insertInto(*importContext);
        EXPECT_FALSE(airport->airportControls());
        // No corners yet, hence no centre.
        EXPECT_FALSE(airport->centerAndRadius());
        airport->controls = bytes(R"({"controls":[]})");
        // Unlike decode(), which throws on these bytes, the airport's helper answers none.
        EXPECT_FALSE(airport->airportControls()) << "an object is no list of controls";
        airport->controls = bytes(R"([{"default_wait_s":1,"id":"A"}])");
        EXPECT_EQ(airport->airportControls()->controls.size(), 1u);

        auto lowerLeft = _Coordinate::insertInto(*importContext);
        lowerLeft->lat = 43.0;
        // Both corners share one longitude, so the radius depends on latitude alone. A hundredth
        // of a degree is about 1,112 m, half of it about 556 m, inside the tolerance of 2 around
        // 555.
        lowerLeft->lon = -3.0;
        auto upperRight = _Coordinate::insertInto(*importContext);
        upperRight->lat = 43.01;
        upperRight->lon = -3.0;
        airport->llbbox = lowerLeft;
        airport->urbbox = upperRight;
        const auto centre = airport->centerAndRadius();
        ASSERT_TRUE(centre);
        EXPECT_DOUBLE_EQ(centre->lat, 43.005);
        EXPECT_NEAR(centre->radiusMeters, 555.0, 2.0) << "half of 0.01 degree of latitude";
    });
    Console::setSink(nullptr);
}

TEST_F(AirportHelpers, TheTransitionPointIsTheElementPointNamedAfterAirportAndBuilding) {
    importContext->performAndWait([&] {
        auto airport = _Airport::insertInto(*importContext);
        airport->icao = "QXYZ";
        auto building = _Building::insertInto(*importContext);
        building->idBuilding = 2;
        // Lower case on purpose: the point's id below holds "T2", so the lookup has to raise the
        // short name's case.
        building->shortName = "t2";
        airport->addBuildingsObject(building);
        PlainPointToVisit inT2;
        inT2.buildingValue = 2;
        // The same call succeeds further down once the row exists, so a miss is not remembered.
        EXPECT_FALSE(airport->transitionPointForPoi(inT2)) << "no element point yet";
        auto point = _Plc::insertInto(*importContext);
        point->idPlcS = "OITQXYZT2A";
        point->lon = -2.9;
        point->lat = 43.3;
        point->level = 201;
        const auto transition = airport->transitionPointForPoi(inT2);
        ASSERT_TRUE(transition);
        EXPECT_EQ(transition->level, 201);
        EXPECT_DOUBLE_EQ(transition->lat, 43.3);
        PlainPointToVisit inT3;
        inT3.buildingValue = 3;
        // The airport has no building 3, so there is no short name to look a point up by.
        EXPECT_FALSE(airport->transitionPointForPoi(inT3));
    });
}

}  // namespace
}  // namespace palvexa
