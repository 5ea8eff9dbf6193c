// The read API's answers read strictly: one bad item fails the whole answer.
#include <gtest/gtest.h>

#include "Network/ServerObjects/LitleAirportServiceResult.h"
#include "Network/ServerObjects/ServerCategory.h"
#include "Network/ServerObjects/ServerElements.h"
#include "Network/ServerObjects/ServerGeofence.h"

namespace palvexa {
namespace {

// One row of a table: the label printed on failure, the raw answer text, and whether decoding it
// has to succeed.
struct Case {
    const char* name;
    std::string body;
    bool decodes;
};

// Runs each body through decode and looks only at whether it threw; the decoded value is dropped,
// so tests check the contents separately.
template <typename Decode>
void expectEachCase(const std::vector<Case>& cases, Decode decode) {
    for (const auto& [name, body, decodes] : cases) {
        bool decoded = true;
        try {
            decode(body);
        } catch (const DecodingError&) {
            decoded = false;
        }
        // A non-fatal check, so one wrong row doesn't hide the rows after it.
        EXPECT_EQ(decoded, decodes) << name;
    }
}

// Puts the given members, written without braces, into the second item of a list whose first item
// is valid. A refused row therefore shows that a good neighbour doesn't save the answer.
std::string category(const std::string& members) {
    return R"([{"name":"Parking","featured":true,"id":1,"subcategories":[{"name":"P1","id":10}]},{)" + members + "}]";
}

TEST(CatalogueAnswer, StrictTable) {
    // Whole numbers are judged by value, not by spelling: 8.0 passes as an id and 8.5 doesn't.
    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds. 1e400 lies beyond
    // the largest double, about 1.8e308. Unknown keys are ignored, and a null is accepted for
    // featured_order but not for name.
    const std::vector<Case> cases{
        {"empty list", "[]", true},
        {"well formed", category(R"("name":"Shops","featured":false,"featured_order":2,"id":8,"subcategories":[])"),
         true},
        {"null featured_order",
         category(R"("name":"S","featured":false,"featured_order":null,"id":8,"subcategories":[])"), true},
        {"whole float id", category(R"("name":"S","featured":false,"id":8.0,"subcategories":[])"), true},
        {"extra key", category(R"("name":"S","featured":false,"id":8,"subcategories":[],"colour":"red")"), true},
        {"featured as number", category(R"("name":"S","featured":1,"id":8,"subcategories":[])"), false},
        {"id as text", category(R"("name":"S","featured":false,"id":"8","subcategories":[])"), false},
        {"fractional id", category(R"("name":"S","featured":false,"id":8.5,"subcategories":[])"), false},
        {"id out of range", category(R"("name":"S","featured":false,"id":9223372036854775808,"subcategories":[])"),
         false},
        {"id as boolean", category(R"("name":"S","featured":false,"id":true,"subcategories":[])"), false},
        {"no subcategories", category(R"("name":"S","featured":false,"id":8)"), false},
        {"subcategory without name", category(R"("name":"S","featured":false,"id":8,"subcategories":[{"id":3}])"),
         false},
        {"null name", category(R"("name":null,"featured":false,"id":8,"subcategories":[])"), false},
        {"object at top", R"({"categories":[]})", false},
        {"not JSON", "<html>", false},
        {"id beyond the double range", category(R"("name":"S","featured":false,"id":1e400,"subcategories":[])"), false},
        {"order beyond the double range",
         category(R"("name":"S","featured":false,"featured_order":-1e999,"id":8,"subcategories":[])"), false},
    };
    expectEachCase(cases, [](const std::string& body) { ServerCategory::decodeList(body); });
}

// The first item has no featured_order key and the second has 0. A reader that used 0 as its
// default would make the two look the same.
TEST(CatalogueAnswer, FeaturedOrderKeepsNullApartFromZeroAndWritesBack) {
    const auto list = ServerCategory::decodeList(
        category(R"("name":"S","featured":false,"featured_order":0,"id":8,"subcategories":[])"));
    // Fatal, because the lines below index both items.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].featured_order, std::nullopt);
    EXPECT_EQ(list[1].featured_order, 0);
    EXPECT_EQ(list[0].subcategories[0].id, 10);
    // Writing back keeps the difference: an absent order leaves the key out, while an order of 0
    // is written as 0.
    EXPECT_FALSE(list[0].toJson().contains("featured_order"));
    EXPECT_EQ(list[1].toJson()["featured_order"], 0);
}

// Builds a collection with a valid point at index 0 and the given element at index 1, so a refused
// row has exactly one bad element.
std::string elements(const std::string& element) {
    return R"({"type":"FeatureCollection","features":[{"type":"Feature","geometry":{"type":"Point","coordinates":[-3.5,40.4]},)"
           R"("properties":{"id":"12","priority":1,"building":2,"level":3,"subcategories":[5]}},)" +
           element + "]}";
}

// Both arguments are complete JSON values with their own braces, pasted in as they are.
std::string element(const std::string& geometry, const std::string& properties) {
    return R"({"type":"Feature","geometry":)" + geometry + R"(,"properties":)" + properties + "}";
}

TEST(ElementPointsAnswer, StrictTable) {
    // Valid properties shared by the rows that vary the geometry, so that such a row can fail only
    // through its coordinates.
    const std::string props = R"({"id":"X-1","priority":0,"building":1,"level":1,"subcategories":[]})";
    // The geometry's own type may be missing and the coordinate list may be empty, but the list
    // itself must be there and hold only numbers. Ids must be text here, while levels must be
    // numbers. The "largest double" row sits just inside the range that the 1e400 and -1e999 rows
    // leave.
    const std::vector<Case> cases{
        {"empty features", R"({"type":"FeatureCollection","features":[]})", true},
        {"coordinates only", elements(element(R"({"coordinates":[1,2]})", props)), true},
        {"empty coordinates", elements(element(R"({"coordinates":[]})", props)), true},
        {"no coordinates", elements(element(R"({"type":"Point"})", props)), false},
        {"text coordinate", elements(element(R"({"coordinates":["1",2]})", props)), false},
        {"null coordinate", elements(element(R"({"coordinates":[null,2]})", props)), false},
        {"id as number",
         elements(element(R"({"coordinates":[1,2]})",
                          R"({"id":12,"priority":0,"building":1,"level":1,"subcategories":[]})")),
         false},
        {"level as text",
         elements(element(R"({"coordinates":[1,2]})",
                          R"({"id":"1","priority":0,"building":1,"level":"1","subcategories":[]})")),
         false},
        {"no subcategories",
         elements(element(R"({"coordinates":[1,2]})", R"({"id":"1","priority":0,"building":1,"level":1})")), false},
        {"no top-level type", R"({"features":[]})", false},
        {"largest double",
         elements(element(R"({"coordinates":[1.7976931348623157e308,-2.2250738585072014e-308]})", props)), true},
        {"coordinate beyond the double range", elements(element(R"({"coordinates":[1e400,2]})", props)), false},
        {"coordinate below the double range", elements(element(R"({"coordinates":[-1e999,2]})", props)), false},
    };
    expectEachCase(cases, [](const std::string& body) { ServerElements::decode(body); });
    // Three coordinates go in and three must come out: a position isn't cut down to two values.
    const auto answer = ServerElements::decode(elements(element(R"({"coordinates":[1,2,3]})", props)));
    ASSERT_EQ(answer.features.size(), 2u);
    // Index 0 is the fixed point from elements(), which shows that the order of the answer is
    // kept.
    EXPECT_EQ(answer.features[0].id, "12");
    EXPECT_EQ(answer.features[0].coordinates, (std::vector<double>{-3.5, 40.4}));
    EXPECT_EQ(answer.features[1].type, "Feature");
    EXPECT_EQ(answer.features[1].coordinates.size(), 3u);
}

// Wraps one feature. The default geometry is a closed ring, its last point equal to its first, and
// carries a bbox so that tests can see what becomes of it.
std::string geofence(const std::string& properties,
                     const std::string& geometry =
                         R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]]],"bbox":[0,0,1,1]})") {
    return R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":)" + properties +
           R"(,"geometry":)" + geometry + "}]}";
}

// Adds the given members after a fixed set. They must not be empty, or the comma before the
// closing brace would make the JSON invalid.
std::string properties(const std::string& overrides) {
    std::string base = R"("id":7,"name":"Gate B","building":1,"level":2,"category":"info")";
    return "{" + base + "," + overrides + "}";
}

// The two rules have different values, so a test can tell which of them a feature's frequency
// comes from.
const std::string kRules = R"("rules":[{"id":"a","value":"once"},{"id":"b","value":"always"}])";
// The date key is present but null, which is allowed; leaving the key out is not. The third time
// is a surplus entry.
const std::string kPeriod = R"("time_period":{"date":null,"time":["08:00:00","20:00:00","x"]})";

TEST(GeofencingAnswer, StrictTable) {
    const std::string good = R"("poi_id":null,"message":"Hi",)" + kRules + "," + kPeriod;
    // Unlike the catalogue's featured_order, poi_id must be present even when it is null. Only the
    // MultiPolygon layout is accepted, and a bbox number out of range fails the answer as well.
    const std::vector<Case> cases{
        {"empty features", R"({"type":"FeatureCollection","features":[]})", true},
        {"well formed", geofence(properties(good)), true},
        {"no feature type",
         R"({"type":"FC","features":[{"properties":)" + properties(good) +
             R"(,"geometry":{"type":"MultiPolygon","coordinates":[]}}]})",
         true},
        {"polygon layout",
         geofence(properties(good), R"({"type":"Polygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]})"), false},
        {"empty rules", geofence(properties(R"("poi_id":null,"message":null,"rules":[],)" + kPeriod)), false},
        {"no poi_id key", geofence(properties(R"("message":null,)" + kRules + "," + kPeriod)), false},
        {"numeric poi_id", geofence(properties(R"("poi_id":5,"message":null,)" + kRules + "," + kPeriod)), false},
        {"no date key",
         geofence(properties(R"("poi_id":null,"message":null,)" + kRules + R"(,"time_period":{"time":null})")), false},
        {"no top-level type", R"({"features":[]})", false},
        {"bbox beyond the double range",
         geofence(properties(good),
                  R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,0]]]],"bbox":[0,0,1,1e400]})"),
         false},
    };
    expectEachCase(cases, [](const std::string& body) { ServerGeofence::decode(body); });
    // This is the body of the "empty rules" row, which is caught there as DecodingError. What is
    // thrown has to be catchable under both types.
    EXPECT_THROW(ServerGeofence::decode(geofence(properties(R"("poi_id":null,"message":null,"rules":[],)" + kPeriod))),
                 GeoServerError);
}

TEST(GeofencingAnswer, FlattensRulesPeriodsAndGeometry) {
    // The single date becomes the end date and leaves the start empty. Of the three times, the
    // first is the start, the second the end, and "x" is ignored.
    const auto answer = ServerGeofence::decode(
        geofence(properties(R"("poi_id":"33","message":null,)" + kRules +
                            R"(,"time_period":{"date":["2026-01-01"],"time":["08:00:00","20:00:00","x"]})")));
    ASSERT_EQ(answer.features.size(), 1u);
    const auto& feature = answer.features[0];
    // The rules hold "once" and "always"; the first one gives the frequency.
    EXPECT_EQ(feature.frequency, "once");
    EXPECT_EQ(feature.poi_id, "33");
    EXPECT_EQ(feature.message, std::nullopt);
    EXPECT_EQ(feature.startDate, std::nullopt);
    EXPECT_EQ(feature.endDate, "2026-01-01");
    EXPECT_EQ(feature.startTime, "08:00:00");
    EXPECT_EQ(feature.endTime, "20:00:00");
    const auto geometry = nlohmann::json::parse(feature.geometryText());
    // Two members remain, type and coordinates, so the bbox that came in with the geometry is left
    // out of the text.
    EXPECT_EQ(geometry.size(), 2u);
    EXPECT_EQ(geometry["type"], "MultiPolygon");
    // The indexes walk through polygon 0, ring 0 and point 1 to its first number: point 1 is
    // [1,0], so the result is 1.
    EXPECT_EQ(geometry["coordinates"][0][0][1][0], 1.0);
    // The text is compact, without a space anywhere.
    EXPECT_EQ(feature.geometryText().find(' '), std::string::npos);
}

// An empty argument gives an empty building list, which is a valid answer.
std::string mapping(const std::string& building) { return R"({"icao_code":"LEMD","buildings":[)" + building + "]}"; }

TEST(MappingAnswer, StrictTableAndOutlines) {
    const std::string square = R"({"type":"MultiPolygon","coordinates":[[[[0,0],[1,0],[1,1],[0,1],[0,0]]]]})";
    // Ids are text throughout this answer, also as the values in levels. The last row shows that
    // an overflowing number fails the answer even under a key called "extra".
    const std::vector<Case> cases{
        {"no buildings", mapping(""), true},
        {"null geofence", mapping(R"({"id":"1","orbena_id":"k","levels":{"0":"10"},"geofence":null})"), true},
        {"numeric id", mapping(R"({"id":1,"orbena_id":"k","levels":{}})"), false},
        {"numeric level", mapping(R"({"id":"1","orbena_id":"k","levels":{"0":10}})"), false},
        {"no icao", R"({"buildings":[]})", false},
        {"number beyond the double range", R"({"icao_code":"LEMD","buildings":[],"extra":-1e999})", false},
    };
    expectEachCase(cases, [](const std::string& body) { LitleAirportServiceResult::decode(body); });
    // Three buildings cover three outcomes: a MultiPolygon outline, a Polygon outline, and no
    // geofence key at all.
    const auto answer = LitleAirportServiceResult::decode(
        mapping(R"({"id":"1","orbena_id":"k","levels":{"0":"10"},"geofence":)" + square +
                R"(},)"
                R"({"id":"2","orbena_id":"k","levels":{},"geofence":{"type":"Polygon","coordinates":[]}},)"
                R"({"id":"3","orbena_id":"k","levels":{}})"));
    ASSERT_EQ(answer.buildings.size(), 3u);
    EXPECT_TRUE(answer.buildings[0].geofence->geometry);
    EXPECT_EQ(answer.buildings[0].levels.at("0"), "10");
    // An outline in another layout is tolerated here: the geofence exists but its geometry is
    // empty. The geofencing answer refuses the same layout outright.
    EXPECT_FALSE(answer.buildings[1].geofence->geometry);
    EXPECT_FALSE(answer.buildings[2].geofence);
}

}  // namespace
}  // namespace palvexa
