// Route fixtures: a route test input read, routed on the sample airport and the route written with
// the fixture keys; the input's decoding failures.
#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Network/ServerObjects/StrictJson.h"
#include "Model/_Airport.h"
#include "SampleRoutePlaces.h"
#include "TestCreator/RouteEncoding.h"
#include "TestCreator/RouteInput.h"
#include "platform/foundation/FileLocations.h"

namespace palvexa {
namespace {

using Json = nlohmann::json;

// Takes ordered_json because that type keeps keys in the order they were written, which is what
// the tests compare. Plain nlohmann::json sorts its keys, and their written order would be lost.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// The ids are 64-bit integers, so they become JSON integers; decoding refuses a fractional id, as
// the failure cases below show.
Json point(double lat, double lon, std::int64_t building, std::int64_t floor) {
    return {{"lat", lat}, {"lon", lon}, {"buildingId", building}, {"floorId", floor}};
}

// The smallest input that decodes: four keys, with the waypoints list present though empty. With
// pmrEnabled false the three flags may be left out; with true they are needed. The tests change
// their own copy of it, so a new required key has to be added here first.
Json minimalInput() {
    return {{"pmrOptions", {{"pmrEnabled", false}}},
            {"origin", point(40.1, -3.1, 1, 0)},
            {"waypoints", Json::array()},
            {"destination", point(40.2, -3.2, 2, 1)}};
}

TEST(RouteInputTest, OptionalKeysStayOutAndPointsAreRoutableAsTheyStand) {
    const auto input = RouteInput::decode(minimalInput());
    EXPECT_FALSE(input.title || input.description || input.turnByTurnPoints);
    EXPECT_TRUE(input.pmrOptions.isEmpty());
    EXPECT_TRUE(input.waypoints.empty());
    // Absent optional values leave no key behind when written; they do not become nulls.
    EXPECT_EQ(keysOf(input.encode()), (std::vector<std::string>{"pmrOptions", "origin", "waypoints", "destination"}));

    // The origin comes first and the destination last, so with no waypoints points[1] is the
    // destination. The input carries neither id nor name, so both points get the same fixed ones
    // and cannot be told apart by them.
    const auto points = input.pointsToVisit();
    ASSERT_EQ(points.size(), 2u);
    for (const auto& place : points) {
        EXPECT_EQ(place->idPoi(), 12345);
        EXPECT_EQ(place->pat_nombre(), "unknown");
        EXPECT_TRUE(place->routable());
    }
    EXPECT_EQ(points[1]->lon(), -3.2);
    EXPECT_EQ(points[1]->lat(), 40.2);
    EXPECT_EQ(points[1]->building(), 2);
    EXPECT_EQ(points[1]->level(), 1);
}

TEST(RouteInputTest, AFullInputReadsAndWritesBackKeyForKey) {
    auto coded = minimalInput();
    coded["title"] = "Gate by lift";
    // An explicit null decodes like a missing key. That is why description, like the undefined
    // comment key, is absent from the written keys below.
    coded["description"] = Json(nullptr);
    coded["pmrOptions"] = {
        {"pmrEnabled", true}, {"allowElevators", true}, {"allowEscalators", false}, {"allowMechanicalRamps", true}};
    coded["waypoints"] = Json::array({point(40.15, -3.15, 1, 1)});
    coded["turnByTurnPoints"] = Json::array({{{"lon", -3.1}, {"lat", 40.1}, {"isIndoor", true}, {"status", 2}}});
    coded["comment"] = "keys the record does not define are ignored";

    const auto input = RouteInput::decode(coded);
    EXPECT_EQ(input.title, "Gate by lift");
    EXPECT_FALSE(input.description);
    // With elevators and mechanical ramps allowed and escalators not, the raw value is 5, binary
    // 101.
    EXPECT_EQ(input.pmrOptions.rawValue, 5);
    ASSERT_TRUE(input.turnByTurnPoints);
    EXPECT_EQ(input.turnByTurnPoints->at(0).status, InLocation::Status::indoor);

    const auto written = input.encode();
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{"title", "pmrOptions", "origin", "waypoints", "destination",
                                                         "turnByTurnPoints"}));
    EXPECT_EQ(keysOf(written["origin"]), (std::vector<std::string>{"lat", "lon", "buildingId", "floorId"}));
    // Converting to plain Json sorts the keys, so this round trip also shows that decoding does
    // not depend on their order.
    EXPECT_EQ(RouteInput::decode(Json(written)).encode(), written);
}

TEST(RouteInputTest, DecodingFailsWholeOnAnyFault) {
    struct Case {
        const char* fault;
        // Edits the coded input in place, before it is decoded.
        std::function<void(Json&)> spoil;
    };
    const Case cases[] = {
        {"no waypoints", [](Json& j) { j.erase("waypoints"); }},
        {"no destination", [](Json& j) { j.erase("destination"); }},
        {"no pmrOptions", [](Json& j) { j.erase("pmrOptions"); }},
        {"a point without floorId", [](Json& j) { j["origin"].erase("floorId"); }},
        {"a fractional buildingId", [](Json& j) { j["destination"]["buildingId"] = 1.5; }},
        {"a text for lat", [](Json& j) { j["origin"]["lat"] = "40.1"; }},
        {"a waypoint that is no object", [](Json& j) { j["waypoints"] = Json::array({7}); }},
        {"an option set without its flags",
         [](Json& j) {
             // The same object with pmrEnabled false is accepted in minimalInput; switching the
             // options on makes the flags required.
             j["pmrOptions"] = {{"pmrEnabled", true}};
         }},
        {"an option flag that is no boolean",
         [](Json& j) {
             j["pmrOptions"] = {{"pmrEnabled", 1}};
         }},
        {"a title that is no text", [](Json& j) { j["title"] = 3; }},
        {"a guidance point without status",
         [](Json& j) {
             // The list as a whole is optional, but once it is present a point lacking a key fails
             // the entire input.
             j["turnByTurnPoints"] = Json::array({{{"lon", 1}, {"lat", 2}, {"isIndoor", true}}});
         }},
        {"no object at all", [](Json& j) { j = Json::array(); }},
    };
    // Each case spoils a fresh copy, so faults do not pile up from one case to the next. The
    // unspoilt copy decodes in the first test, which ties the exception to the change made here.
    for (const auto& c : cases) {
        auto coded = minimalInput();
        c.spoil(coded);
        EXPECT_THROW(RouteInput::decode(coded), DecodingError) << c.fault;
    }
}

TEST(RouteEncodingTest, WritesEveryKeyInOrderWithNullsForWhatIsMissing) {
    // Comparing the dumped text checks key order and number form together: zero must appear as
    // 0.0, a floating-point number, and the empty stretches as [].
    EXPECT_EQ(encodeRoute(Route{}).dump(), R"({"distance":0.0,"time":0.0,"stretches":[]})");

    Step step;
    step.instruction.hiddenInstruction = true;
    const auto coded = encodeStep(step);
    // All fifteen keys are expected although just one value was set on the step.
    EXPECT_EQ(keysOf(coded),
              (std::vector<std::string>{"stretchIndex", "stepIndex", "time", "distance", "waitEnter", "waitExit",
                                        "linkDistance", "linkTime", "actionText", "actionIconName", "richText",
                                        "hasFloorChange", "hiddenInstruction", "buildingAfter", "floorAfter"}));
    EXPECT_EQ(coded["hiddenInstruction"], true);
    // Null is required when the step has no rich text; the key itself is already covered by the
    // list above.
    if (!step.instruction.actionRichText()) {
        EXPECT_TRUE(coded["richText"].is_null());
    }

    Stretch stretch;
    // The corners use different numbers on each axis, so a swapped axis or swapped corner would
    // show in the dumped text.
    stretch.bbox = platform::NTMapBounds({1, 2, 0}, {3, 4, 5});
    const auto codedStretch = encodeStretch(stretch);
    EXPECT_EQ(keysOf(codedStretch),
              (std::vector<std::string>{"steps", "specialSituationsInSteps", "bbox", "distance", "time"}));
    EXPECT_EQ(codedStretch["specialSituationsInSteps"], 0);
    EXPECT_EQ(codedStretch["bbox"].dump(), R"({"min":{"x":1.0,"y":2.0,"z":0.0},"max":{"x":3.0,"y":4.0,"z":5.0}})");

    Step::Geometry geometry;
    geometry.points = {{1, 2, 5}};
    // The special situation is written as its plain raw number. Building -1 and level 0 in the
    // expected text are what a geometry gives when neither was set.
    geometry.spStep.rawValue = 12;
    EXPECT_EQ(
        encodeStepGeometry(geometry).dump(),
        R"({"buildingID":-1,"levelID":0,"specialSituation":12,"points":[{"x":1.0,"y":2.0,"z":5.0}],"totalLong":0.0})");
}

TEST(RouteFixturesTest, AnInputRoutedOnTheSampleAirportIsWrittenWithTheFixtureKeys) {
    // Generated once and never deleted, so it stays valid until the process ends, whatever order
    // other static objects are destroyed in.
    static const auto* sample = new SampleRoutePlaces(SampleRoutePlaces::generate(SampleAirportOptions::standard()));
    testing::StoredAirportsStore store;
    // The folder carries the same name, TEST, that the calculator is given below, and it is
    // written before any routing starts.
    SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / "TEST", sample->graph,
                                          sample->config);
    std::shared_ptr<_Airport> airport;
    // The call waits for the block to finish, so the block may capture by reference and airport is
    // set when the next statement runs.
    store.view->performAndWait([&] {
        airport = _Airport::insertInto(*store.view);
        airport->saveOrUpdateFromService(sample->airportAnswer);
    });
    // From Terminal 1's top floor by lift only, through its ground floor, to Terminal 2.
    std::map<std::pair<std::int64_t, std::int64_t>, std::shared_ptr<PlainPointToVisit>> byFloor;
    // try_emplace keeps the first place met on each floor and ignores later ones, so the chosen
    // points follow the order of the sample's places.
    for (const auto& place : sample->places) byFloor.try_emplace({place->building(), place->level()}, place);
    const auto at = [&](std::int64_t building, std::int64_t level) {
        // at throws if the sample has no place on the wanted floor, which ends the test there and
        // not with a puzzling route.
        const auto& place = *byFloor.at({building, level});
        return point(place.lat(), place.lon(), building, level);
    };
    // Elevators are the one way between floors that is allowed, which is what lets the loop below
    // demand an elevator for each change of floor.
    Json coded = {
        {"title", "Lift to Terminal 2"},
        {"pmrOptions",
         {{"pmrEnabled", true}, {"allowElevators", true}, {"allowEscalators", false}, {"allowMechanicalRamps", false}}},
        {"origin", at(1, 103)},
        {"waypoints", Json::array({at(1, 101)})},
        {"destination", at(2, 201)}};
    const auto input = RouteInput::decode(coded);

    RouteCalculator::Sources sources;
    // Hands the calculator the airport already inserted in the test's store, with no airport
    // controls.
    sources.openAirport = [&] { return airport; };
    sources.openAirportControls = [] { return std::optional<AirportControls>{}; };
    RouteCalculator calculator("TEST", sources);
    std::optional<Route> route;
    // The result is read right after the call, so the test relies on the callback having run
    // before routeFrom returns. If the calculation reports a failure, route stays empty and the
    // assertion below stops the test.
    calculator.routeFrom(std::nullopt, input.pointsToVisit(), input.pmrOptions,
                         [&](bool ok, std::optional<Route> found, bool) {
                             if (ok) route = std::move(found);
                         });
    ASSERT_TRUE(route);

    const auto written = encodeRoute(*route);
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{"distance", "time", "stretches"}));
    EXPECT_EQ(written["time"], route->time);
    // Three points make two stretches: origin to waypoint and waypoint to destination. ASSERT is
    // needed because the loop indexes the written list by the route's own counts.
    ASSERT_EQ(written["stretches"].size(), 2u);
    bool liftTaken = false, busNamesTerminal2 = false;
    for (std::size_t s = 0; s < route->stretchs.size(); ++s) {
        const auto& stretch = written["stretches"][s];
        ASSERT_EQ(stretch["steps"].size(), route->stretchs[s].steps.size());
        for (std::size_t i = 0; i < route->stretchs[s].steps.size(); ++i) {
            const Step& step = route->stretchs[s].steps[i];
            const auto& codedStep = stretch["steps"][i];
            // Both indices count from 0, and the step index starts again in each stretch.
            EXPECT_EQ(codedStep["stretchIndex"], s);
            EXPECT_EQ(codedStep["stepIndex"], i);
            EXPECT_EQ(codedStep["actionText"], step.instruction.actionText());
            // The value may be null, so the test asks for the key and not for a text.
            EXPECT_TRUE(codedStep.contains("richText"));
            // One transport step that mentions T2 is enough; the others may name something else.
            if (std::holds_alternative<StepInstruction::TransportAction>(step.instruction.action))
                busNamesTerminal2 |= step.instruction.actionText().find("T2") != std::string::npos;
            if (const auto* change = std::get_if<StepInstruction::ChangeFloorAction>(&step.instruction.action)) {
                EXPECT_EQ(change->by, StepInstruction::ChangeFloorType::elevator);
                EXPECT_EQ(codedStep["actionIconName"], step.instruction.iconName());
                EXPECT_NE(step.instruction.actionText().find("Llegadas"), std::string::npos) << "the floor's name";
                liftTaken = true;
            }
        }
    }
    // Without this check, a route with no change of floor would skip the elevator checks in the
    // loop and still pass.
    EXPECT_TRUE(liftTaken);
    EXPECT_TRUE(busNamesTerminal2) << "the bus names the terminal it goes to";
}

}  // namespace
}  // namespace palvexa
