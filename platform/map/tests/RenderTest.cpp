// Draws a generated airport floor (indoor tiles, a computed route, markers) and checks pixels at
// known places. The picture is left in the build folder as pictures/map/airport-floor.png.
#include <cmath>
#include <filesystem>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/map/MapRenderer.h"
#include "platform/map/NTSGREOfflineRoutingService.h"
#include "platform/map/NTVectorLayer.h"
#include "platform/map/NTVectorTileLayer.h"
#include "platform/map/testing/VectorTileWriting.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/testing/UiTestSupport.h"

// fontconfig, which cairo asks for the label font, keeps its caches for the whole process on purpose.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace platform {
namespace {

constexpr double kLon0 = 2.0, kLat0 = 41.0;
constexpr double kMetresPerDegree = NTEPSG3857::kEarthRadius * std::numbers::pi / 180;

NTMapPos wgs84(double east, double north) {
    return {kLon0 + east / (kMetresPerDegree * std::cos(kLat0 * std::numbers::pi / 180)),
            kLat0 + north / kMetresPerDegree};
}
std::vector<NTMapPos> box(double west, double south, double east, double north) {
    return {wgs84(west, south), wgs84(east, south), wgs84(east, north), wgs84(west, north), wgs84(west, south)};
}

const char* const kStyle = R"css(
Map { background-color: #ffffff; }
#floor[level=0] { polygon-fill: #d8d8d8; line-color: #505050; line-width: 2; }
#rooms[level=0] { polygon-fill: #4a90d9; line-color: #2a5080; line-width: 1;
                  text-name: [name]; text-fill: #ffffff; text-size: 11; }
#rooms[level=0][kind='shop'] { polygon-fill: #e0a030; }
)css";

// A 120 m x 60 m terminal floor: gates north of a corridor, shops south, and one room upstairs.
std::string writeFloor(const std::filesystem::path& folder) {
    testing::VectorTileSetBuilder tiles;
    tiles.addFeature("floor", TileGeometryType::polygon, {box(0, 0, 120, 60)}, {{"level", 0}}, 1);
    for (int gate = 0; gate < 4; ++gate) {
        std::string name = "A";
        name += std::to_string(gate + 1);
        tiles.addFeature("rooms", TileGeometryType::polygon, {box(5 + 30 * gate, 40, 30 + 30 * gate, 58)},
                         {{"level", 0}, {"kind", "gate"}, {"name", name}}, 10 + gate);
    }
    tiles.addFeature("rooms", TileGeometryType::polygon, {box(5, 2, 55, 20)},
                     {{"level", 0}, {"kind", "shop"}, {"name", "Duty free"}}, 20);
    tiles.addFeature("rooms", TileGeometryType::polygon, {box(65, 2, 115, 20)}, {{"level", 1}, {"name", "Lounge"}}, 30);
    std::string path = (folder / "cartography.mbtiles").string();
    tiles.write(path, 15, 19);
    return path;
}

NTVariant navigationGraph() {
    auto at = [](double east, double north) {
        NTMapPos p = wgs84(east, north);
        return nlohmann::json{p.getX(), p.getY(), 0};
    };
    auto line = [](std::vector<nlohmann::json> positions) {
        return nlohmann::json{{"type", "Feature"},
                              {"geometry", {{"type", "LineString"}, {"coordinates", positions}}},
                              {"properties", {{"type", "corridor"}, {"building_id", "1"}}}};
    };
    nlohmann::json features = {line({at(2, 30), at(30, 30), at(100, 30), at(118, 30)}), line({at(30, 30), at(30, 11)}),
                               line({at(100, 30), at(100, 49)})};
    return NTVariant(nlohmann::json{{"type", "FeatureCollection"}, {"features", features}});
}

std::shared_ptr<NTBitmap> squareBitmap(double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto bitmap = std::make_shared<NTBitmap>(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}

// Clusters show as purple discs.
class DiscClusters : public NTClusterElementBuilder {
public:
    std::shared_ptr<NTVectorElement> buildClusterElement(const NTMapPos& pos, const NTVectorElementVector&) override {
        NTMarkerStyleBuilder style;
        style.setColor(NTColor(128, 0, 160, 255));
        style.setSize(26);
        return std::make_shared<NTMarker>(pos, style.buildStyle());
    }
};

NTColor pixel(const NTBitmap& bitmap, const NTScreenPos& at) {
    int x = static_cast<int>(std::lround(at.getX())), y = static_cast<int>(std::lround(at.getY()));
    return NTColor(bitmap.image()->pixel(x, y));  // opaque, so not premultiplied
}

TEST(MapRenderer, DrawsAnAirportFloorWithARouteAndMarkers) {
    platform::testing::ScratchFolder folder;
    ui::ScreenScale screen(1);
    NTMapView view({0, 0, 800, 500});
    auto base = view.getOptions()->getBaseProjection();

    auto decoder = std::make_shared<NTMBVectorTileDecoder>(std::make_shared<NTCartoCSSStyleSet>(kStyle));
    view.getLayers()->add(std::make_shared<NTVectorTileLayer>(
        std::make_shared<NTMBTilesTileDataSource>(writeFloor(folder.path())), decoder));

    // From the duty-free shop to gate A4.
    NTSGREOfflineRoutingService router(navigationGraph());
    NTMapPos from = base->fromWgs84(wgs84(30, 12)), to = base->fromWgs84(wgs84(100, 48));
    auto route = router.calculateRoute(std::make_shared<NTRoutingRequest>(base, NTMapPosVector{from, to}));
    ASSERT_TRUE(route);
    EXPECT_NEAR(route->getTotalDistance(), 18 + 70 + 18, 0.1);

    auto source = std::make_shared<NTLocalVectorDataSource>(base);
    NTLineStyleBuilder routeStyle;
    routeStyle.setColor(NTColor(220, 0, 0, 255));
    routeStyle.setWidth(6);
    routeStyle.setLineJoinType(NTLineJoinType::round);
    source->add(std::make_shared<NTLine>(route->getPoints(), routeStyle.buildStyle()));
    NTMarkerStyleBuilder startStyle;
    startStyle.setColor(NTColor(0, 160, 0, 255));
    startStyle.setSize(18);
    source->add(std::make_shared<NTMarker>(from, startStyle.buildStyle()));
    NTMarkerStyleBuilder endStyle;
    endStyle.setBitmap(squareBitmap(1, 0.5, 0));
    endStyle.setSize(24);
    endStyle.setAnchorPoint(0, -1);  // stands on its position
    source->add(std::make_shared<NTMarker>(to, endStyle.buildStyle()));
    view.getLayers()->add(std::make_shared<NTVectorLayer>(source));

    // Two shops' markers a metre apart gather into one cluster; a text names the corridor.
    auto pois = std::make_shared<NTLocalVectorDataSource>(base);
    NTMarkerStyleBuilder poiStyle;
    poiStyle.setColor(NTColor(0, 0, 0, 255));
    for (double east : {80.0, 81.0})
        pois->add(std::make_shared<NTMarker>(base->fromWgs84(wgs84(east, 10)), poiStyle.buildStyle()));
    NTTextStyleBuilder textStyle;
    textStyle.setFontSize(14);
    textStyle.setColor(NTColor(40, 40, 40, 255));
    pois->add(std::make_shared<NTText>(base->fromWgs84(wgs84(60, 34)), textStyle.buildStyle(), "Main corridor"));
    auto clusters = std::make_shared<NTClusteredVectorLayer>(pois, std::make_shared<DiscClusters>());
    clusters->setMinimumClusterDistance(30);
    view.getLayers()->add(clusters);

    NTMapBounds floor(base->fromWgs84(wgs84(0, 0)), base->fromWgs84(wgs84(120, 60)));
    view.moveToFitBounds(floor, NTScreenBounds({20, 20}, {780, 480}), false, 0);
    auto picture = MapRenderer::render(view);
    const auto file = testing::picturesFolder("map") / "airport-floor.png";
    MapRenderer::writePNG(*picture, file.string());
    EXPECT_TRUE(std::filesystem::exists(file));

    auto screenOf = [&](double east, double north) { return view.mapToScreen(base->fromWgs84(wgs84(east, north))); };
    EXPECT_EQ(pixel(*picture, {5, 5}), NTColor(255, 255, 255, 255));               // outside the terminal
    EXPECT_EQ(pixel(*picture, screenOf(60, 35)), NTColor(216, 216, 216, 255));     // floor, off the route
    EXPECT_EQ(pixel(*picture, screenOf(10, 55)), NTColor(0x4a, 0x90, 0xd9, 255));  // gate A1
    EXPECT_EQ(pixel(*picture, screenOf(10, 5)), NTColor(0xe0, 0xa0, 0x30, 255));   // the shop
    EXPECT_EQ(pixel(*picture, screenOf(110, 5)), NTColor(216, 216, 216, 255));     // upstairs lounge not drawn
    EXPECT_EQ(pixel(*picture, screenOf(65, 30)), NTColor(220, 0, 0, 255));         // the route
    EXPECT_EQ(pixel(*picture, view.mapToScreen(from)), NTColor(0, 160, 0, 255));   // start marker
    EXPECT_EQ(pixel(*picture, screenOf(80.5, 10)), NTColor(128, 0, 160, 255));     // the cluster
    NTScreenPos end = view.mapToScreen(to);
    EXPECT_EQ(pixel(*picture, {end.getX(), end.getY() - 12}), NTColor(255, 128, 0, 255));  // the bitmap above its foot
}

// A marker picture red above and blue below, 16 x 16.
std::shared_ptr<NTBitmap> upAndDownBitmap() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 0, 0, 16, 8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_rectangle(cr, 0, 8, 16, 8);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto bitmap = std::make_shared<NTBitmap>(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}

// On a map turned with the heading a marker facing the camera (a POI's pictogram and digit) stays upright,
// one laid on the ground (the heading cone) turns with the map; a label by the edge stays whole inside.
TEST(MapRenderer, KeepsCameraFacingMarkersUprightAndLabelsInsideWhenTheMapTurns) {
    ui::ScreenScale screen(1);
    NTMapView view({0, 0, 200, 200});
    view.setFocusPos(NTEPSG3857().fromWgs84(wgs84(0, 0)), 0);
    view.setZoom(18, 0);
    view.setRotation(90, 0);
    auto source = std::make_shared<NTLocalVectorDataSource>(view.getOptions()->getBaseProjection());
    const auto markerAt = [&](double east, NTBillboardOrientation orientation) {
        NTMarkerStyleBuilder style;
        style.setBitmap(upAndDownBitmap());
        style.setSize(40);
        style.setOrientationMode(orientation);
        const auto pos = NTEPSG3857().fromWgs84(wgs84(east, 0));
        source->add(std::make_shared<NTMarker>(pos, style.buildStyle()));
        return view.mapToScreen(pos);
    };
    const NTScreenPos upright = markerAt(0, NTBillboardOrientation::faceCamera);
    const NTScreenPos laid = markerAt(-40, NTBillboardOrientation::ground);
    NTTextStyleBuilder textStyle;
    textStyle.setColor(NTColor(0, 0, 0, 255));
    textStyle.setFontSize(14);
    // A name placed 4 pixels from the left edge, which would show only its last letters there.
    const NTScreenPos name{4, 100};
    source->add(std::make_shared<NTText>(view.screenToMap(name), textStyle.buildStyle(), "Gate 6"));
    view.getLayers()->add(std::make_shared<NTVectorLayer>(source));

    const auto picture = MapRenderer::render(view);
    MapRenderer::writePNG(*picture, (testing::picturesFolder("map") / "upright-markers.png").string());
    EXPECT_EQ(pixel(*picture, {upright.getX(), upright.getY() - 10}), NTColor(255, 0, 0, 255)) << "red on top";
    EXPECT_EQ(pixel(*picture, {upright.getX(), upright.getY() + 10}), NTColor(0, 0, 255, 255)) << "blue below";
    // Turned a quarter counter-clockwise with the map: the red half on the left.
    EXPECT_EQ(pixel(*picture, {laid.getX() - 10, laid.getY()}), NTColor(255, 0, 0, 255));
    EXPECT_EQ(pixel(*picture, {laid.getX() + 10, laid.getY()}), NTColor(0, 0, 255, 255));
    // The whole name is drawn from the left edge on: dark pixels well right of where it was placed.
    int dark = 0;
    for (int x = 30; x < 44; ++x)
        for (int y = static_cast<int>(name.getY()) - 8; y < static_cast<int>(name.getY()) + 8; ++y)
            dark += pixel(*picture, {static_cast<double>(x), static_cast<double>(y)}).getR() < 128;
    EXPECT_GT(dark, 10) << "the label moved inside the view";
}

}  // namespace
}  // namespace platform
