// Vector tiles from MBTiles: encoding and decoding, broken data, the file source and the
// CartoCSS subset.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/foundation/ManualExecutor.h"
#include "platform/map/NTCartoCSSStyleSet.h"
#include "platform/map/NTExceptionWrapper.h"
#include "platform/map/NTMapView.h"
#include "platform/map/NTVectorTileLayer.h"
#include "platform/map/testing/VectorTileWriting.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace platform {
namespace {

using testing::VectorTileEncoder;

// Builds three features in two layers. The "rooms" features are added first and third, so the
// decode test also shows that the encoder gathers them into one layer instead of starting a new
// one.
VectorTileEncoder sampleTile() {
    VectorTileEncoder encoder;
    // The ring lists its four corners without repeating the first. The decoder closes it, which is
    // why the test below counts five positions and finds the fifth at y 10 again. The properties
    // hold a string, an integer, a fraction and a boolean, one for each value type read back.
    encoder.addFeature("rooms", TileGeometryType::polygon, {{{10, 10}, {100, 10}, {100, 80}, {10, 80}}},
                       {{"name", "Gate A1"}, {"level", 1}, {"area", 63.5}, {"open", true}}, 7);
    // The second part runs to (-20, 4100), past the 0 to 4096 extent on both axes, so a decoder
    // that clipped positions or lost the sign would be caught.
    encoder.addFeature("walls", TileGeometryType::line, {{{0, 0}, {4096, 0}}, {{0, 5}, {-20, 4100}}}, {{"level", 1}});
    encoder.addFeature("rooms", TileGeometryType::point, {{{5, 6}}, {{7, 8}}}, {{"name", "Gate A1"}});
    return encoder;
}

TEST(VectorTiles, DecodeWhatTheEncoderWrites) {
    // Both forms go through the same call with no hint, so the decoder has to recognise gzip from
    // the bytes themselves.
    for (bool gzip : {true, false}) {
        DecodedTile tile = NTMBVectorTileDecoder::decodeTile(sampleTile().encode(gzip));
        // The size checks before indexing are ASSERTs: an EXPECT would carry on and read past the
        // end of a short vector.
        ASSERT_EQ(tile.layers.size(), 2u);
        const DecodedLayer& rooms = tile.layers[0];
        EXPECT_EQ(rooms.name, "rooms");
        EXPECT_EQ(rooms.extent, 4096);
        ASSERT_EQ(rooms.features.size(), 2u);
        const DecodedFeature& room = rooms.features[0];
        EXPECT_EQ(room.id, 7u);
        EXPECT_EQ(room.type, TileGeometryType::polygon);
        ASSERT_EQ(room.parts.size(), 1u);
        ASSERT_EQ(room.parts[0].size(), 5u);  // closed
        EXPECT_EQ(room.parts[0][2].x, 100);
        EXPECT_EQ(room.parts[0][4].y, 10);
        EXPECT_EQ(room.properties.getObjectElement("name").getString(), "Gate A1");
        EXPECT_EQ(room.properties.getObjectElement("level").getLong(), 1);
        EXPECT_EQ(room.properties.getObjectElement("area").getDouble(), 63.5);
        EXPECT_TRUE(room.properties.getObjectElement("open").getBool());
        EXPECT_EQ(rooms.features[1].parts.size(), 2u);  // two points
        EXPECT_EQ(tile.layers[1].features[0].parts[1][1].x, -20);
    }
}

TEST(VectorTiles, BrokenBytesFailWithClearErrors) {
    auto bytes = sampleTile().encode(true);
    // Half of a gzip stream keeps a valid header, so the failure has to come from noticing that
    // the compressed data stops early.
    auto cut = std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    EXPECT_THROW(NTMBVectorTileDecoder::decodeTile(cut), NTException);
    // A gzip signature followed by junk has to fail while unpacking. The next case has no
    // signature, so it is read as protobuf, where three bytes with the continuation bit set form a
    // number that never ends.
    EXPECT_THROW(NTMBVectorTileDecoder::decodeTile({0x1f, 0x8b, 1, 2, 3}), NTException);
    EXPECT_THROW(NTMBVectorTileDecoder::decodeTile({0xff, 0xff, 0xff}), NTException);

    // A LineTo announcing more positions than follow, and a tag past the layer's values.
    VectorTileEncoder encoder;
    encoder.addFeature("a", TileGeometryType::line, {{{0, 0}, {1, 1}}}, {{"k", "v"}});
    // Left uncompressed so that the byte patterns below can be found and changed in place.
    auto plain = encoder.encode(false);
    std::string text(plain.begin(), plain.end());
    // Swaps the first match for a pattern of the same length, which keeps the enclosing protobuf
    // length prefixes right, so only the changed value is wrong. It works on a copy, so the cases
    // don't affect each other. Callers give explicit lengths because the patterns contain zero
    // bytes. A command byte is count * 8 + id: LineTo (2) with count 1 is 0x0a, with count 5 it is
    // 0x2a.
    auto patched = [&](std::string from, std::string to) {
        std::string copy = text;
        size_t at = copy.find(from);
        EXPECT_NE(at, std::string::npos);
        copy.replace(at, from.size(), to);
        return std::vector<uint8_t>(copy.begin(), copy.end());
    };
    // geometry [MoveTo 1, 0, 0, LineTo 1, 2, 2]: make the LineTo count 5
    EXPECT_THROW(NTMBVectorTileDecoder::decodeTile(
                     patched(std::string("\x09\x00\x00\x0a\x02\x02", 6), std::string("\x09\x00\x00\x2a\x02\x02", 6))),
                 NTException);
    // tags [0, 0]: point the value at 3
    EXPECT_THROW(NTMBVectorTileDecoder::decodeTile(
                     patched(std::string("\x12\x02\x00\x00", 4), std::string("\x12\x02\x00\x03", 4))),
                 NTException);
}

TEST(MBTiles, ReadsTilesByRowsFromTheNorthAndItsZooms) {
    platform::testing::ScratchFolder folder;
    std::string path = (folder.path() / "cartography.mbtiles").string();
    {
        // The inner block destroys the writer before the source opens the same file.
        testing::MBTilesWriter writer(path);
        // The zooms differ from the zoom 2 of the only tile, so the values read back must come
        // from the metadata and not from the tiles present.
        writer.setMetaData("minzoom", "15");
        writer.setMetaData("maxzoom", "19");
        // MBTiles numbers rows from the south: at zoom 2, row 1 from the north is stored as 4 - 1
        // - 1 = 2. If only one side flipped, the tile would turn up at {3, 2, 2}, which is
        // expected to be absent below.
        writer.putTile({3, 1, 2}, {1, 2, 3});
    }
    NTMBTilesTileDataSource source(path);
    EXPECT_EQ(source.getMinZoom(), 15);
    EXPECT_EQ(source.getMaxZoom(), 19);
    EXPECT_EQ(source.loadTile({3, 1, 2}), (std::vector<uint8_t>{1, 2, 3}));
    // An absent tile is an empty result, not an exception; only a file that cannot be opened
    // throws.
    EXPECT_FALSE(source.loadTile({3, 2, 2}));
    EXPECT_FALSE(source.loadTile({4, 1, 2}));  // outside the world at zoom 2
    EXPECT_THROW(NTMBTilesTileDataSource((folder.path() / "missing.mbtiles").string()), NTException);
}

TEST(CartoCSS, PicksRulesByLayerFilterAndZoomLaterOnesWinning) {
    NTCartoCSSStyleSet styles(R"css(
        @wall: #202020;
        Map { background-color: #f0f0f0; }
        /* rooms of level 1 only */
        #rooms[level=1] {
            polygon-fill: #ff0000; polygon-opacity: 0.5;
            text-name: "[name] ([level])"; text-size: 14;
            [zoom>=18] { polygon-fill: #00ff00; }
        }
        #rooms[kind='gate'], #shops { line-color: @wall; line-width: 2; }
        * [level!=1] { polygon-fill: rgba(0, 0, 255, 0.2); }
    )css");
    EXPECT_EQ(styles.backgroundColor(), NTColor(240, 240, 240, 255));
    auto props = *NTVariant::fromString(R"({"level":1,"name":"A1","kind":"gate"})");
    FeatureStyle low = styles.styleFor("rooms", props, 17);
    // Opacity 0.5 becomes alpha 128 (127.5 rounded up). The later `*` rule would replace the red
    // if its level!=1 filter let this feature through.
    EXPECT_EQ(low.polygonFill, NTColor(255, 0, 0, 128));
    EXPECT_EQ(low.lineColor, NTColor(32, 32, 32, 255));
    EXPECT_EQ(low.lineWidth, 2);
    EXPECT_EQ(low.textName, "A1 (1)");
    EXPECT_EQ(low.textSize, 14);
    // The nested zoom rule replaces only the colour; the opacity from the enclosing block still
    // applies, hence alpha 128 again.
    EXPECT_EQ(styles.styleFor("rooms", props, 18.5).polygonFill, NTColor(0, 255, 0, 128));
    auto other = *NTVariant::fromString(R"({"level":2})");
    // With level 2 only the `*` rule sets a fill, and its alpha of 0.2 gives 51.
    EXPECT_EQ(styles.styleFor("rooms", other, 18).polygonFill, NTColor(0, 0, 255, 51));
    // This feature has no "kind", so the gate selector fails. The same declarations still reach
    // "shops" through the other half of the comma list.
    EXPECT_FALSE(styles.styleFor("rooms", other, 18).lineColor);
    EXPECT_EQ(styles.styleFor("shops", other, 18).lineWidth, 2);
    EXPECT_NE(styles.getCartoCSS().find("@wall"), std::string::npos);
}

TEST(CartoCSS, MatchesFloorAndBuildingFiltersWhateverTheirValueType) {
    // As the map screen writes them: a level number and a quoted building identifier.
    NTCartoCSSStyleSet styles(R"css(
        #rooms[height=2][building="12"] { polygon-fill: #00ff00; ::label { text-name: [name]; } }
        #rooms[name=null] { line-color: red; }
    )css");
    // The filters compare a number with a quoted "12" and the other way round, so matching must
    // not depend on the type the tile happened to store.
    EXPECT_TRUE(styles.styleFor("rooms", *NTVariant::fromString(R"({"height":2,"building":12})"), 18).polygonFill);
    EXPECT_TRUE(styles.styleFor("rooms", *NTVariant::fromString(R"({"height":"2","building":"12"})"), 18).polygonFill);
    EXPECT_FALSE(styles.styleFor("rooms", *NTVariant::fromString(R"({"height":3,"building":12})"), 18).polygonFill);
    auto named = styles.styleFor("rooms", *NTVariant::fromString(R"({"height":2,"building":12,"name":"B"})"), 18);
    // The text comes from the nested ::label block, yet it lands in the same style as the fill.
    EXPECT_EQ(named.textName, "B");
    EXPECT_FALSE(named.lineColor);
    // A property that is missing altogether counts as null; the named feature above must not
    // match.
    EXPECT_TRUE(styles.styleFor("rooms", *NTVariant::fromString(R"({"height":2})"), 18).lineColor);
}

TEST(CartoCSS, NamesTheLineOfWhatItCannotRead) {
    // Pairs a broken style sheet with a fragment its error message has to contain.
    struct Case {
        const char* text;
        const char* says;
    };
    for (Case c : {Case{"#a { polygon-fill: #12; }", "line 1"}, Case{"#a {\n line-width: wide; }", "line 2"},
                   Case{"#a { line-color: @nope; }", "unknown variable"}, Case{"#a { polygon-fill: red;", "without }"},
                   Case{"\n\n#a[level] { }", "line 3"}}) {
        // Caught by hand because EXPECT_THROW would not let the message be examined. A sheet that
        // parses reaches ADD_FAILURE.
        try {
            NTCartoCSSStyleSet styles(c.text);
            ADD_FAILURE() << c.text;
        } catch (const NTException& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

// Records each click as "layer:name" in order of arrival, so one comparison checks the layer, the
// decoded properties and the number of calls.
class TileClicks : public NTVectorTileEventListener {
public:
    bool onVectorTileClicked(const std::shared_ptr<NTVectorTileClickInfo>& info) override {
        names.push_back(info->getFeatureLayerName() + ":" +
                        info->getFeatureData().getObjectElement("name").getString());
        return true;
    }
    std::vector<std::string> names;
};

TEST(VectorTileLayer, ClickedFeaturesReachTheTileListener) {
    platform::testing::ScratchFolder folder;
    std::string path = (folder.path() / "floor.mbtiles").string();
    testing::VectorTileSetBuilder builder;
    builder.addFeature("rooms", TileGeometryType::polygon,
                       {{{2.0, 41.0}, {2.001, 41.0}, {2.001, 41.001}, {2.0, 41.001}}}, {{"name", "Lounge"}}, 1);
    builder.write(path, 16, 18);

    ManualExecutor executor;
    ui::ScreenScale screen(1);
    NTMapView view({0, 0, 300, 300});
    auto decoder =
        std::make_shared<NTMBVectorTileDecoder>(std::make_shared<NTCartoCSSStyleSet>("#rooms { polygon-fill: red; }"));
    auto layer = std::make_shared<NTVectorTileLayer>(std::make_shared<NTMBTilesTileDataSource>(path), decoder);
    auto listener = std::make_shared<TileClicks>();
    layer->setVectorTileEventListener(listener);
    view.getLayers()->add(layer);
    view.setZoom(17, 0);
    // The focus is the middle of the room, which places it under (150, 150), the centre of the 300
    // by 300 view.
    view.setFocusPos(NTEPSG3857().fromWgs84({2.0005, 41.0005}), 0);
    // Tiles were written for zooms 16 to 18, so zoom 19 has to fall back on those of 18.
    EXPECT_EQ(layer->tileZoomFor(19), 18);
    view.click({150, 150});
    view.click({1, 1});  // outside the room
    // Runs the work still queued on the executor before the recorded names are compared.
    executor.runUntilIdle();
    // Exactly one entry: the second click reported nothing and the first was not reported twice.
    EXPECT_EQ(listener->names, std::vector<std::string>{"rooms:Lounge"});
}

}  // namespace
}  // namespace platform
