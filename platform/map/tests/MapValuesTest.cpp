// Values, projection, JSON variants and the GeoJSON geometry reader.
#include <gtest/gtest.h>

#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTGeoJSONGeometryReader.h"
#include "platform/map/NTVariant.h"

namespace platform {
namespace {

// These tests check plain map values on their own: the Web Mercator projection in both directions,
// bounds as closed boxes, variants parsed from JSON text, and polygons read from GeoJSON. Each
// test builds its own objects and shares no state with the others. The last one joins two parts by
// giving the reader a projection and comparing a point it read with one projected directly.
TEST(WebMercator, ConvertsKnownPlacesAndKeepsHeight) {
    NTEPSG3857 projection;
    NTMapPos corner = projection.fromWgs84({180, NTEPSG3857::kMaxLatitude, 15});
    EXPECT_NEAR(corner.getX(), NTEPSG3857::kHalfWorld, 1e-6);
    EXPECT_NEAR(corner.getY(), NTEPSG3857::kHalfWorld, 1e-6);
    EXPECT_EQ(corner.getZ(), 15);
    // fromLat takes the latitude first, whereas a position passed to fromWgs84 holds the longitude
    // as x and the latitude as y.
    NTMapPos madrid = projection.fromLat(40.4168, -3.7038);
    EXPECT_NEAR(madrid.getX(), -412305.0, 1.0);
    EXPECT_NEAR(madrid.getY(), 4926700.0, 50.0);
    NTMapPos back = projection.toWgs84(projection.fromWgs84({-3.7038, 40.4168, 10}));
    EXPECT_NEAR(back.getX(), -3.7038, 1e-12);
    EXPECT_NEAR(back.getY(), 40.4168, 1e-12);
    EXPECT_EQ(back.getZ(), 10);
}

TEST(MapBounds, EmptyBoundsHoldNothingUntilExpanded) {
    NTMapBounds empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.intersects(NTMapBounds({0, 0}, {1, 1})));
    NTMapBounds box({2, 3}, {0, 1});  // corners in any order
    EXPECT_EQ(box.getMin(), NTMapPos(0, 1));
    EXPECT_TRUE(box.containsBounds(NTMapBounds({0.5, 1.5}, {1, 2})));
    EXPECT_FALSE(box.containsBounds(NTMapBounds({0.5, 1.5}, {3, 2})));
    EXPECT_TRUE(box.intersects(NTMapBounds({1.5, 2.5}, {9, 9})));
    // The y ranges overlap here, but x starts at 2.5, past the box's right side at 2; both axes
    // must overlap.
    EXPECT_FALSE(box.intersects(NTMapBounds({2.5, 0}, {9, 9})));
    EXPECT_TRUE(box.isEqual(NTMapBounds({0, 1}, {2, 3})));
}

TEST(Variant, KeepsAbsentApartFromNull) {
    auto parsed = NTVariant::fromString(R"({"type":"corridor","control_id":null,"building_id":"12","n":3.9})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->getObjectElement("type").getString(), "corridor");
    EXPECT_EQ(parsed->getObjectElement("control_id").getType(), NTVariantType::null);
    // The text of a JSON null is "null" while that of a missing member is empty, so the type has
    // to be asked to tell them from real strings.
    EXPECT_EQ(parsed->getObjectElement("control_id").getString(), "null");
    EXPECT_TRUE(parsed->getObjectElement("missing").isAbsent());
    EXPECT_EQ(parsed->getObjectElement("missing").getString(), "");
    EXPECT_EQ(parsed->getObjectElement("n").getLong(), 3);
    EXPECT_EQ(parsed->getObjectElement("building_id").getLong(), 0);  // text is not a number
    EXPECT_FALSE(NTVariant::fromString("{\"unclosed\":"));
    // An absent value inside an object is left out when it is written; it does not become null.
    EXPECT_EQ(NTVariant(std::map<std::string, NTVariant>{{"a", 1}, {"gone", NTVariant()}}).toString(), R"({"a":1})");
}

TEST(GeoJSONReader, ReadsPolygonsAndMultiPolygonsIntoTheTargetProjection) {
    NTGeoJSONGeometryReader reader;
    auto plain = reader.readGeometry(R"({"type":"Polygon","coordinates":[[[0,0],[2,0],[2,2],[0,2],[0,0]]]})");
    auto polygon = std::dynamic_pointer_cast<NTPolygonGeometry>(plain);
    ASSERT_TRUE(polygon);
    // The closing position counts too, so a square has five.
    EXPECT_EQ(polygon->getPoses().size(), 5u);
    EXPECT_EQ(polygon->getCenterPos(), NTMapPos(1, 1));

    reader.setTargetProjection(std::make_shared<NTEPSG3857>());
    auto multi = std::dynamic_pointer_cast<NTMultiPolygonGeometry>(reader.readGeometry(
        R"({"type":"MultiPolygon","coordinates":[[[[1,1],[2,1],[2,2],[1,1]]],
            [[[10,10],[12,10],[12,12],[10,10]],[[10.5,10.2],[11,10.2],[11,10.5],[10.5,10.2]]]]})"));
    ASSERT_TRUE(multi);
    ASSERT_EQ(multi->getGeometryCount(), 2);
    EXPECT_EQ(multi->getGeometry(1)->getHoles().size(), 1u);
    // The index equal to the count is already outside and gives null.
    EXPECT_FALSE(multi->getGeometry(2));
    EXPECT_NEAR(multi->getGeometry(0)->getPoses().get(1)->getX(), NTEPSG3857().fromWgs84({2, 1}).getX(), 1e-6);

    // Each broken text must give a null geometry and not an exception, whether the JSON, the type,
    // the coordinates or a single number is at fault.
    for (const char* broken : {R"({"type":"Polygon","coordinates":[[[0,0],[1,1],[0,0]]]})",  // ring too short
                               R"({"type":"Polygon","coordinates":[[[0,0],[1,"a"],[1,1],[0,0]]]})",
                               R"({"type":"Circle","coordinates":[0,0]})", R"({"type":"MultiPolygon"})", "not json"})
        EXPECT_FALSE(reader.readGeometry(broken)) << broken;
}

}  // namespace
}  // namespace platform
