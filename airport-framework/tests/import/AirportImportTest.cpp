// The airport answer into the store: airport, buildings and levels, with the answer's value rules.
#include <mutex>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "FixtureAirports.h"
#include "Model/ServiceValues.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Coordinate.h"
#include "Model/_Level.h"

namespace palvexa {
namespace {

using Json = nlohmann::json;

// The box is written only when given, so a level without one sends no "bbox" key at all instead of
// a null. The other values follow from the id: 101 gives the name "L101" and an orbena_id of 1.
Json level(std::int64_t id, bool isDefault, Json box = nullptr) {
    Json object{{"id", id},
                {"name", std::string("L") + std::to_string(id)},
                {"default", isDefault},
                {"orbena_id", id % 10},
                {"arrdep", "B"}};
    if (!box.is_null()) object["bbox"] = box;
    return object;
}

// The bounds mix a MultiPolygon of two polygons with a single Polygon, so an outline flattened
// from them must hold three. The building carries no orbena_id and no font colour, which lets the
// first test read back what the import puts in place of absent keys.
Json building(std::int64_t id, Json levels) {
    return {{"id", id},
            {"name", std::string("Terminal ") + std::to_string(id)},
            {"category", "terminal"},
            {"short_name", std::string("T") + std::to_string(id)},
            {"color", "#1E88E5"},
            {"order", id},
            {"poi_search_group_ids", {3, 7}},
            {"bounds", Json::parse(R"({"type":"GeometryCollection","geometries":[
                 {"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]],[[[2,2],[3,2],[3,3],[2,2]]]]},
                 {"type":"Polygon","coordinates":[[[5,5],[6,5],[6,6],[5,5]]]}]})")},
            {"levels", std::move(levels)}};
}

// The box runs longitude, latitude, longitude, latitude: lower left is (-3.0, 43.0) and upper
// right is (-2.9, 43.1). The levels use the same order.
Json answer(Json buildings) {
    return {{"icao_code", "QXYZ"},
            {"iata_code", "QXY"},
            {"has_graph", true},
            {"name", "Quixby"},
            {"cartography_version_date", "2026-01-01"},
            {"bbox", {-3.0, 43.0, -2.9, 43.1}},
            {"buildings", std::move(buildings)}};
}

// Each test builds an answer from the helpers above, runs it through import() and then reads the
// rows back inside importContext, which comes from the store base. Importing again in the same
// test updates the same airport row, and so the tests can compare what a second answer changes,
// keeps or deletes.
class AirportImport : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    std::vector<std::string> console;
    // Guards only the sink's writes. The tests read and clear the console without it, after the
    // waiting import has returned.
    std::mutex consoleMutex;

    void SetUp() override {
        Console::setSink([this](const std::string& line) {
            std::lock_guard lock(consoleMutex);
            console.push_back(line);
        });
    }
    // The sink holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { Console::setSink(nullptr); }

    // Imports into the airport QXYZ (made on first use) and answers it.
    std::shared_ptr<_Airport> import(const Json& json) {
        // Set by reference from inside the block, which has finished by the time performAndWait
        // returns.
        std::shared_ptr<_Airport> airport;
        importContext->performAndWait([&] {
            auto request = _Airport::fetchRequest();
            request.predicate = platform::KeyPath("icao") == "QXYZ";
            const auto found = importContext->fetch(request);
            // A failed fetch and an empty result both lead to a new row. Later imports find the
            // row again by its icao, which the import writes from the answer.
            airport = found && !found->empty() ? found->front() : _Airport::insertInto(*importContext);
            airport->saveOrUpdateFromService(json);
        });
        return airport;
    }

    // Counts rows by entity name and not through the airport's relations, so rows that were merely
    // unlinked would still show up here.
    std::size_t count(const std::string& entity) {
        std::size_t n = 0;
        importContext->performAndWait([&] {
            n = importContext->fetch(platform::FetchRequest<>{entity, {}, {}})->size();
        });
        return n;
    }
};

// Three answers in a row shrink the airport from two buildings with three levels to one with one,
// then to none. The rows must follow each time.
TEST_F(AirportImport, WritesTheAirportItsBuildingsAndLevelsAndDeletesWhatWentAway) {
    auto airport =
        import(answer({building(1, {level(101, false), level(102, true)}), building(2, {level(201, true)})}));
    importContext->performAndWait([&] {
        EXPECT_EQ(airport->iata(), "QXY");
        EXPECT_TRUE(airport->hasGraph());
        EXPECT_FALSE(airport->controlHasInfo());
        // An ASSERT inside the block leaves only the block; the test goes on after performAndWait.
        // Here it keeps the next lines from reading through a null pointer.
        ASSERT_NE(airport->llbbox(), nullptr);
        // The latitude of the upper right corner is the fourth number of the box.
        EXPECT_DOUBLE_EQ(airport->urbbox()->lat(), 43.1);
        const auto first = airport->buildingFrom(1);
        ASSERT_NE(first, nullptr);
        // The answer's six digits gain an opaque alpha, "#1E88E5" to "#1E88E5FF". The font colour
        // is not in the answer and reads back as opaque white.
        EXPECT_EQ(first->color(), "#1E88E5FF");
        EXPECT_EQ(first->fontColor(), "#FFFFFFFF");
        // The list of group ids is kept as one text joined with bars, and -1 stands for the
        // orbena_id that the building lacks.
        EXPECT_EQ(first->searchGroup(), "3|7");
        EXPECT_EQ(first->orbenaID(), -1);
        // Level 102 is second in the list, so taking the first level as the default would fail
        // here.
        EXPECT_EQ(first->defaultLevel(), 102);
        // The outline is stored as the bytes of a JSON text and has to be parsed before it can be
        // compared.
        const auto boundsBytes = first->bounds();
        ASSERT_TRUE(boundsBytes);
        const auto bounds = Json::parse(boundsBytes->begin(), boundsBytes->end());
        EXPECT_EQ(bounds["type"], "MultiPolygon");
        EXPECT_EQ(bounds["coordinates"].size(), 3u) << "two polygons of the first geometry, one of the second";
        EXPECT_FALSE(importContext->hasChanges()) << "the import saves";
    });
    EXPECT_EQ(count("_Level"), 3u);

    import(answer({building(1, {level(102, true)})}));
    importContext->performAndWait([&] {
        // The pointer from the first import still serves, because the second import updated that
        // same row.
        EXPECT_EQ(airport->buildings().size(), 1u);
        EXPECT_EQ(airport->buildingFrom(1)->levels().size(), 1u);
    });
    EXPECT_EQ(count("_Building"), 1u);
    EXPECT_EQ(count("_Level"), 1u);
    import(answer(Json::array()));
    // An empty list is a real answer that deletes the remaining building, not a sign to leave
    // things alone.
    EXPECT_EQ(count("_Building"), 0u);
}

TEST_F(AirportImport, AMissingRequiredKeyStopsWithItsConsoleLine) {
    auto json = answer(Json::array());
    json.erase("iata_code");
    auto airport = import(json);
    importContext->performAndWait([&] {
        // The icao is written before the missing key is reached, while the name is not. The row is
        // therefore half filled and unsaved.
        EXPECT_EQ(airport->icao(), "QXYZ");
        EXPECT_FALSE(airport->name());
        EXPECT_TRUE(importContext->hasChanges()) << "a stopped import saves nothing";
    });
    ASSERT_EQ(console.size(), 1u);
    EXPECT_EQ(console[0], "The key 'iata_code' is required, and Backend guys must have forgotten.");

    // Dropping the first import's line leaves only the next import's lines to compare.
    console.clear();
    auto noId = building(1, {level(101, true)});
    noId.erase("id");
    auto noLevelId = level(102, false);
    noLevelId.erase("id");
    import(answer({building(2, {noLevelId}), noId}));
    // The lines come in the order of the buildings. The level without an id in building 2 does not
    // keep the import from reaching the next building, which lacks its own id.
    EXPECT_EQ(console,
              (std::vector<std::string>{"The key 'id level' is required, and Backend guys must have forgotten.",
                                        "The key 'id Building' is required, and Backend guys must have forgotten."}));
}

TEST_F(AirportImport, CornersChangeInPlaceForTheAirportAndAreReplacedForLevels) {
    auto airport = import(answer({building(1, {level(101, true, {0, 1, 2, 3})})}));
    std::shared_ptr<_Coordinate> corner;
    importContext->performAndWait([&] { corner = airport->llbbox(); });
    // Two corners for the airport and two for the level.
    EXPECT_EQ(count("_Coordinate"), 4u);

    auto json = answer({building(1, {level(101, true, {4, 5, 6, 7})})});
    json["bbox"] = {-3.5, 43.0, -2.9, 43.1};
    import(json);
    importContext->performAndWait([&] {
        // Compares pointers, not values: code holding the airport's corner sees the new longitude
        // through the same object.
        EXPECT_EQ(airport->llbbox(), corner) << "the airport's corner object is kept";
        EXPECT_DOUBLE_EQ(corner->lon(), -3.5);
        EXPECT_DOUBLE_EQ(airport->buildingFrom(1)->levelFrom(101)->urbbox()->lat(), 7);
    });
    // Had the level's replaced corners stayed, there would be six.
    EXPECT_EQ(count("_Coordinate"), 4u) << "the level's old corners left the store";

    // Three numbers make no box, so the import leaves the corners as they were, with -3.5 from the
    // previous answer.
    json["bbox"] = {1, 2, 3};
    import(json);
    importContext->performAndWait([&] { EXPECT_DOUBLE_EQ(airport->llbbox()->lon(), -3.5); });
}

TEST(AirportAnswerValues, FollowTheLooseRules) {
    const Json json = Json::parse(R"({"t":"a","n":3,"f":2.5,"big":1e300,"yes":true,"one":1,"two":2,"nul":null,
                                      "ints":[1,2],"mixed":[1,"2"],"nums":[1,2.5,true]})");
    EXPECT_EQ(service::text(json, "t"), "a");
    // No conversion from number to text, whereas a boolean does pass as an integer and a 1 as a
    // flag.
    EXPECT_EQ(service::text(json, "n"), std::nullopt);
    EXPECT_EQ(service::integer(json, "n"), 3);
    EXPECT_EQ(service::integer(json, "f"), std::nullopt) << "not whole";
    EXPECT_EQ(service::integer(json, "big"), std::nullopt) << "out of range";
    EXPECT_EQ(service::integer(json, "yes"), 1);
    EXPECT_EQ(service::flag(json, "one"), true);
    EXPECT_EQ(service::flag(json, "two"), std::nullopt);
    EXPECT_EQ(service::flag(json, "nul"), std::nullopt);
    EXPECT_EQ(service::integers(json, "ints"), (std::vector<std::int64_t>{1, 2}));
    // One element of the wrong type spoils the whole list; the good ones are not returned alone.
    // In the list of numbers below, true counts as 1.
    EXPECT_EQ(service::integers(json, "mixed"), std::nullopt);
    EXPECT_EQ(service::numbers(json, "nums"), (std::vector<double>{1, 2.5, 1}));
    // Read as decimal despite the leading zeros, which would mean octal in a C++ literal. One sign
    // may lead, and everything after it must be digits, so a space or a trailing letter gives no
    // value.
    EXPECT_EQ(service::decimalInteger("0042"), 42);
    EXPECT_EQ(service::decimalInteger("+7"), 7);
    EXPECT_EQ(service::decimalInteger("+-7"), std::nullopt);
    EXPECT_EQ(service::decimalInteger(" 7"), std::nullopt);
    EXPECT_EQ(service::decimalInteger("7a"), std::nullopt);
}

// With no polygon to collect, the result is an empty object and not a MultiPolygon without
// coordinates. A missing list and a list holding just a point end the same way.
TEST(BuildingOutline, CollectionWithoutGeometriesGivesAnEmptyObject) {
    EXPECT_EQ(_Building::geometryCollectionToMultiPolygon(Json::object()).dump(), "{}");
    EXPECT_EQ(_Building::geometryCollectionToMultiPolygon(Json::parse(R"({"geometries":[{"type":"Point"}]})")).dump(),
              "{}");
}

}  // namespace
}  // namespace palvexa
