// The map's drawing parts on their own: the font table, shared styles and conversions, the layer
// order under the position layer, the airport's CartoCSS rules and folder, badges and the
// position layer's camera moves.
#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "Common/CartoHexColor.h"
#include "Common/Console.h"
#include "FixtureAirports.h"
#include "Model/Fonts.h"
#include "Model/MapValues.h"
#include "TestMap.h"
#include "ViewControllers/Map/ProtocolsAndAux/AccessibleTexts.h"
#include "ViewControllers/Map/Animator/MapAnimator.h"
#include "ViewControllers/Map/ProtocolsAndAux/BuildingLayerListener.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapConversions.h"
#include "ViewControllers/Map/ProtocolsAndAux/MapStyleProvider.h"
#include "ViewControllers/Map/ProtocolsAndAux/TerminalBadge.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Traits.h"

namespace palvexa {
namespace {

using platform::NTMapPos;
using testing::TestMap;

// The sink's lambda captures this, so the object has to stay at one address for as long as the
// sink is set; a copy would not receive lines. The destructor clears the sink before lines is
// destroyed, otherwise later console output would be written into freed memory. It sets no earlier
// sink back, so two of these should not overlap.
class ConsoleLines {
public:
    ConsoleLines() {
        Console::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~ConsoleLines() { Console::setSink(nullptr); }
    std::vector<std::string> lines;
};

TEST(FontTable, FontsKeepTheirSizeAndFallBackToTheFacesSystemWeight) {
    // The test bundle carries no family files, so every table font is the system's.
    struct Case {
        const platform::ui::Font& font;
        double size;
        platform::ui::FontWeight weight;
    };
    // Four named weights come down to two on the system font: Black and Bold give bold, SemiBold
    // and Light give regular. The point size survives the fallback in each case.
    for (const auto& [font, size, weight] : {Case{Fonts::sourceSansBlack16(), 16, platform::ui::FontWeight::bold},
                                             Case{Fonts::sourceSansSemiBold14(), 14, platform::ui::FontWeight::regular},
                                             Case{Fonts::sourceSansBold23(), 23, platform::ui::FontWeight::bold},
                                             Case{Fonts::sourceSansLigth29(), 29, platform::ui::FontWeight::regular}}) {
        EXPECT_EQ(font.pointSize(), size);
        EXPECT_TRUE(font.isSystem());
        EXPECT_EQ(font.weight(), weight);
    }
    EXPECT_EQ(Fonts::sourceSansPro_Regular(), "") << "no file, no name";
}

// Needs the DejaVu face at the path below. copy_file throws when the source is absent, which fails
// the test before any registration is tried.
TEST(FontTable, AFileRegistersOnceAndAFaceTheHostRegisteredStaysAvailable) {
    platform::testing::ScratchFolder scratch;
    const std::string face = "DejaVuSansCondensed-Oblique";
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/" + face + ".ttf", scratch.path() / (face + ".ttf"));
    const platform::Bundle bundle(scratch.path());
    // The registry is shared by the whole process, so an earlier run in the same process may have
    // registered the face already. The state has to be read before the first registerFont call,
    // which changes it; the expected result of that call is then whatever this says.
    const bool fresh = !platform::ui::FontRegistry::shared().isRegistered(face);
    ConsoleLines console;

    EXPECT_EQ(Fonts::registerFont(bundle, face, "ttf"), fresh);  // the host registering it
    EXPECT_FALSE(Fonts::registerFont(bundle, face, "ttf"));
    // Read right after the second registration, because the next call may write a line of its own
    // and back() would then be a different one.
    EXPECT_EQ(console.lines.back(), "Error registering font: maybe it was already registered.");
    EXPECT_FALSE(Fonts::registerFont(bundle, "Missing", "ttf"));

    // The framework's bundle lacks the file, but the registry knows the face: it is used.
    const FontFace registered{face, platform::ui::FontWeight::regular};
    EXPECT_EQ(Fonts::nameOf(registered), face);
    EXPECT_FALSE(Fonts::fontOf(registered, 18).isSystem());
}

TEST(MapStyles, StylesAreBuiltOnceWithTheirValues) {
    // Comparing two shared_ptr values compares addresses, so this passes only if both calls hand
    // out the same style object, not merely equal ones.
    EXPECT_EQ(MapStyleProvider::mainStyle(), MapStyleProvider::mainStyle());
    using J = platform::NTLineJoinType;
    // Taken from a freshly built kit style rather than written out, so the four styles that expect
    // it follow the kit's own default join.
    const J kitDefault = platform::NTLineStyle{}.lineJoinType;
    struct Case {
        const char* name;
        std::shared_ptr<platform::NTLineStyle> style;
        platform::NTColor colour;
        float width;
        J join;
    };
    using S = MapStyleProvider;
    for (const auto& [name, style, colour, width, join] :
         {Case{"main", S::mainStyle(), {0, 173, 208, 255}, 4, J::miter},
          Case{"mainBack", S::mainBackStyle(), {0, 128, 177, 255}, 6, J::bevel},
          Case{"hideMain", S::hideMainStyle(), {153, 222, 236, 255}, 4, kitDefault},
          Case{"hideBackMain", S::hideBackMainStyle(), {0, 173, 208, 255}, 6, kitDefault},
          Case{"complete", S::completeStyle(), {168, 171, 173, 255}, 4, kitDefault},
          Case{"completeBack", S::completeBackStyle(), {113, 119, 125, 255}, 6, kitDefault},
          Case{"out", S::outStyle(), {113, 119, 125, 255}, 4, J::round},
          Case{"outBack", S::outBackStyle(), {26, 39, 50, 255}, 6, J::none}}) {
        EXPECT_EQ(style->color, colour) << name;
        EXPECT_EQ(style->width, width) << name;
        EXPECT_EQ(style->lineJoinType, join) << name;
    }
    const auto dot = MapStyleProvider::positionStyle();
    ASSERT_TRUE(dot->bitmap) << "the bundle's bluedot";
    EXPECT_EQ(dot->placementPriority, 3000);
    EXPECT_FALSE(dot->causesOverlap);
    EXPECT_EQ(MapStyleProvider::courseStyle()->orientationMode, platform::NTBillboardOrientation::ground);
}

TEST(MapConversions, PointInPolygonColoursAndClampedPriorities) {
    // The slanted side is the line x + y = 4. The point (1, 1) has sum 2 and lies inside; (3, 3)
    // has sum 6 and lies outside, although it is within the triangle's bounding box, so a box test
    // alone would not do.
    const platform::NTPolygonGeometry triangle(platform::NTMapPosVector{{0, 0}, {4, 0}, {0, 4}});
    EXPECT_TRUE(contain(triangle, 1, 1));
    EXPECT_FALSE(contain(triangle, 3, 3));
    // Two corners enclose no area: even a point lying on the segment between them counts as
    // outside.
    EXPECT_FALSE(contain(platform::NTPolygonGeometry(platform::NTMapPosVector{{0, 0}, {4, 0}}), 1, 0));
    EXPECT_EQ(toNTColor(platform::ui::Color::white()), platform::NTColor(255, 255, 255, 255));

    // 2^40 does not fit a 32-bit int, and keeping just its low 32 bits would give 0, a priority in
    // the middle of the range. Clamping keeps very large values on top and very small ones at the
    // bottom, while 200 and -5 pass unchanged.
    const std::int64_t big = std::int64_t{1} << 40;
    for (const auto& [stored, priority] : std::vector<std::pair<std::int64_t, int>>{
             {200, 200}, {-5, -5}, {big, std::numeric_limits<int>::max()}, {-big, std::numeric_limits<int>::min()}}) {
        EXPECT_EQ(placementPriority(stored), priority) << stored;
    }
}

TEST(LayerOrder, NewLayersGoUnderThePositionLayer) {
    // Each call builds a separate layer over its own empty source, so the pointer comparisons
    // below can tell the layers apart.
    const auto layer = [] {
        return std::make_shared<platform::NTVectorLayer>(std::make_shared<platform::NTLocalVectorDataSource>(nullptr));
    };
    TestMap map;
    const auto& layers = map.view->getLayers();
    const auto first = layer();
    map.addLayerBehindBlueDot(first);
    EXPECT_EQ(layers->getAll(), (std::vector<std::shared_ptr<platform::NTLayer>>{first})) << "an empty list";

    const auto second = layer();
    map.addLayerBehindBlueDot(second);
    EXPECT_EQ(layers->get(1), second) << "no position layer: on top";

    // The position layer comes in only now, so that the two additions above run without one. Its
    // vector layer is added to the map by hand on the next line.
    map.blueDot.emplace(map.view, InLocation{});
    layers->add(map.blueDot->vectorLayer);
    const auto third = layer();
    map.addLayerBehindBlueDot(third);
    EXPECT_EQ(layers->getAll(),
              (std::vector<std::shared_ptr<platform::NTLayer>>{first, second, third, map.blueDot->vectorLayer}));
    map.addLayerBehindBlueDot(nullptr);
    // Four are first, second, third and the position layer: the null pointer was ignored rather
    // than inserted.
    EXPECT_EQ(layers->count(), 4);

    // A position layer that something else left below the top still ends above each new layer.
    const auto onTop = layer();
    layers->add(onTop);
    const auto fourth = layer();
    // The new layer has to go in at the position layer's own index. With the list first, second,
    // third, position, onTop, that is index 3, and the position layer moves to 4. Inserting just
    // under the top would put it at index 4, covering the position.
    map.addLayerBehindBlueDot(fourth);
    EXPECT_EQ(layers->getAll(), (std::vector<std::shared_ptr<platform::NTLayer>>{first, second, third, fourth,
                                                                                 map.blueDot->vectorLayer, onTop}));
}

class CartographyRules : public ::testing::Test {
protected:
    platform::testing::ScratchFolder scratch;
    TestMap map;

    // Each call overwrites the same file. The temporary stream is destroyed at the end of its
    // statement, which flushes and closes the file before the path is returned and read.
    std::filesystem::path write(const std::string& text) {
        const auto file = scratch.path() / "layers.json";
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(CartographyRules, EachLayerWordTakesTheSelectorAndFilterAndEveryLoadStartsAfresh) {
    // Both occurrences of #layer become #rooms plus the two filters. In the second, the filters
    // land before ::glow, so the attachment stays at the end of the selector. The #floor# and
    // #building# marks remain as placeholders until cartoCSSFor fills them.
    ASSERT_TRUE(map.loadcartographyJson(write(R"([{"id":"rooms","cartocss":"#layer{} #layer::glow{}"}])")));
    EXPECT_EQ(map.cartoJSON,
              "#rooms[height=#floor#][building=#building#]{} #rooms[height=#floor#][building=#building#]::glow{}");
    ASSERT_TRUE(map.loadcartographyJson(write(R"([{"id":"gates","cartocss":"#layer{}"}])")));
    EXPECT_EQ(map.cartoJSON, "#gates[height=#floor#][building=#building#]{}") << "the first airport's rules are gone";
    // The first argument fills the height as a bare number and the second fills the building in
    // quotes, so the two filters compare against different kinds of value.
    EXPECT_EQ(map.cartoCSSFor(101, 7), "#gates[height=101][building=\"7\"]{}");

    // An empty array is a valid file: loading succeeds and leaves no rules, unlike the inputs that
    // follow.
    ASSERT_TRUE(map.loadcartographyJson(write("[]")));
    EXPECT_EQ(map.cartoJSON, "");
    // In turn: text that is not JSON, an object where an array is expected, a cartocss that is a
    // number, and an array item that is not an object. Each has to come back as false, not as an
    // exception.
    for (const char* bad : {"{", R"({"id":"a"})", R"([{"id":"a","cartocss":3}])", R"(["#layer{}"])"}) {
        EXPECT_FALSE(map.loadcartographyJson(write(bad))) << bad;
    }
    EXPECT_FALSE(map.loadcartographyJson(scratch.path() / "missing.json"));
}

TEST_F(CartographyRules, OnlyTheFolderOfAValidAirportCodeIsOpened) {
    testing::StoredAirportsStore store;
    // Files an odd code could reach: beside the Library folder and in it.
    const auto library = platform::FileLocations::libraryFolder();
    // The rules file holds an empty array, which loads successfully on its own. A code that led
    // into one of these folders would therefore not be stopped by unreadable rules.
    for (const auto& folder : {library, library / "QXYZ"}) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "cartography.mbtiles") << "";
        std::ofstream(folder / "layers.json") << "[]";
    }
    // Without its rules file the one well-formed code fails too, so all five codes can share the
    // same expectations.
    std::filesystem::remove(library / "QXYZ" / "layers.json");
    ConsoleLines console;
    // The empty code and "QXYZ/.." both resolve to the Library folder itself and ".." to its
    // parent. An absolute path such as "/tmp" replaces the left side when joined with the
    // filesystem / operator, so it would leave the Library folder altogether.
    for (const char* code : {"", "..", "QXYZ/..", "/tmp", "QXYZ"}) {
        const auto airport = store.view->insertNewObject<_Airport>();
        airport->icao = std::string(code);
        EXPECT_FALSE(map.drawAirpot(*airport)) << code;
        EXPECT_EQ(console.lines.back(), "ERROR DRAW AIRPORT B") << code;
    }
    EXPECT_EQ(map.view->getLayers()->count(), 0) << "nothing drawn";
}

TEST(TerminalBadges, ShapeFillAndPriority) {
    // The main screen is shared with tests that change its traits, so it goes back to its defaults
    // before the scale is read.
    platform::ui::Screen::main().reset();
    const double scale = platform::ui::Screen::main().scale();
    // The corner inside the square but outside the circle, and the badge's middle left of the text.
    const auto pixel = [&](const platform::NTMarkerStyle& style, double x, double y) {
        return style.bitmap->image()->pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
    };
    // The colour text puts red first and alpha last: #ff0000ff is opaque red, which reads back as
    // 0xFFFF0000 in the bitmap's alpha-first order. The last argument picks the round terminal
    // badge and its higher priority.
    const auto terminal = markerStyleForTerminal("T1", "#ff0000ff", "#ffffffff", true);
    const auto parking = markerStyleForTerminal("P1", "#ff0000ff", "#ffffffff", false);
    EXPECT_EQ(terminal->placementPriority, 2000);
    EXPECT_EQ(parking->placementPriority, 250);
    EXPECT_EQ(terminal->size, 40);
    EXPECT_EQ(pixel(*terminal, 5, 5) >> 24, 0u) << "round";
    EXPECT_EQ(pixel(*parking, 5, 5), 0xFFFF0000u) << "square, red";
    // The stored default colour text parses to white; the short form left the badge unfilled.
    EXPECT_EQ(pixel(*markerStyleForTerminal("", "#ffffffff", "#ffffffff", true), 20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(*markerStyleForTerminal("", "ffffff", "ffffff", true), 20, 20) >> 24, 0u);
}

TEST(BuildingTaps, AnElementWithoutBuildingAndLevelIsNotHandled) {
    TestMap map;
    auto marker = std::make_shared<platform::NTMarker>(NTMapPos(0, 0), std::make_shared<platform::NTMarkerStyle>());
    // Only the building is set. One of the two keys is not enough for the listener to claim the
    // tap.
    marker->setMetaDataElement(DrawMapProtocol::kBuildingKey, 5);
    // The listener gets a shared pointer to a raw map pointer, which does not keep the map alive.
    // The map is declared first and so is destroyed after the listener.
    BuildingLayerListener listener(std::make_shared<DrawMapProtocol*>(&map));
    EXPECT_FALSE(listener.onVectorElementClicked(
        std::make_shared<platform::NTVectorElementClickInfo>(NTMapPos(), platform::NTScreenPos(), marker, nullptr)));
    EXPECT_FALSE(listener.onVectorElementClicked(nullptr));
}

class PositionLayer : public ::testing::Test {
protected:
    TestMap map;
    // Longitude, latitude, indoors, then building 10 and level 3. SetUp shows the same building,
    // so in these tests it is the level that differs.
    InLocation indoors{-3.5, 40.4, true, 10, 3};

    void SetUp() override {
        map.blueDot.emplace(map.view, indoors);
        map.shownBuilding = 10;
    }
};

TEST_F(PositionLayer, LocationModeHidesThePositionOnAnotherLevel) {
    struct Case {
        bool isIndoor;
        std::int64_t shownFloor;
        bool visible;
    };
    // The user is on level 3. Showing level 2 hides the dot and showing level 3 brings it back.
    // Outdoors the level plays no part, so the dot is visible again even with level 2 shown.
    for (const auto& [isIndoor, shownFloor, visible] :
         {Case{true, 2, false}, Case{true, 3, true}, Case{false, 2, true}}) {
        map.shownFloor = shownFloor;
        InLocation position = indoors;
        position.isIndoor = isIndoor;
        map.blueDot->move(position, BlueDotMode::location, false, map);
        EXPECT_EQ(map.blueDot->vectorLayer->isVisible(), visible) << isIndoor << " " << shownFloor;
    }
    EXPECT_TRUE(map.selected.empty()) << "location mode never changes the level";
}

TEST_F(PositionLayer, FollowingZoomsInAndSelectsTheUsersBuildingAndLevel) {
    struct Case {
        double zoom;
        bool inNavigation;
        double zoomAfter;
    };
    // Following sets a minimum zoom: 18.5 normally and 20 in navigation. A map already closer, at
    // 19, is left where it is instead of being pulled back out.
    for (const auto& [zoom, inNavigation, zoomAfter] :
         {Case{16, false, 18.5}, Case{16, true, 20}, Case{19, false, 19}}) {
        // Set again in each round, so that every move starts from a level other than the user's.
        map.shownFloor = 2;
        map.view->setZoom(zoom, 0);
        map.blueDot->move(indoors, BlueDotMode::onFocus, inNavigation, map);
        EXPECT_DOUBLE_EQ(map.view->getZoom(), zoomAfter) << zoom << " " << inNavigation;
        // The focus position is in the map's projection and has to be converted back to degrees
        // before it can be compared with the location.
        const auto focus = map.view->getOptions()->getBaseProjection()->toWgs84(map.view->getFocusPos());
        EXPECT_NEAR(focus.getX(), indoors.lon, 1e-9);
        EXPECT_NEAR(focus.getY(), indoors.lat, 1e-9);
    }
    EXPECT_EQ(map.selected.back(), (std::pair<std::int64_t, std::int64_t>{10, 3}));
}

TEST_F(PositionLayer, CourseModeInNavigationZoomsOutOnATrainAndInOtherwise) {
    platform::ManualExecutor executor;
    struct Case {
        bool train;
        double zoom;
        double zoomAfter;
    };
    // On a train a zoom of 20 is pulled out to 15.6 but 18 is kept, so the train rule acts only on
    // a close view. Off the train, 18 is brought in to 20.
    for (const auto& [train, zoom, zoomAfter] : {Case{true, 20, 15.6}, Case{true, 18, 18}, Case{false, 18, 20}}) {
        map.train = train;
        map.view->setZoom(zoom, 0);
        map.blueDot->move(indoors, BlueDotMode::onCourse, true, map);
        // Work put on the main queue runs only when the executor is driven, so it has to be
        // drained before the camera is read.
        executor.runUntilIdle();
        EXPECT_DOUBLE_EQ(map.view->getZoom(), zoomAfter) << train << " " << zoom;
        EXPECT_EQ(map.view->getTilt(), 60);
    }
    EXPECT_LT(map.view->getOptions()->getFocusPointOffset().getY(), 0) << "the position sits low on the screen";
    // On a screen-sized map the arrow sits 170 points above the bottom: below the navigation header and
    // above its footer, with the way ahead above it.
    const auto& screen = platform::ui::Screen::main();
    // The move is repeated after the frame changes so that the arrow is placed for the new size
    // before it is measured.
    map.view->setFrame(screen.bounds());
    map.blueDot->move(indoors, BlueDotMode::onCourse, true, map);
    executor.runUntilIdle();
    const auto arrow = map.view->mapToScreen(map.blueDot->courseMarket->getBounds().getCenter());
    // The height and the 170 are in points while mapToScreen answers in pixels, hence the scale. A
    // screen 800 points high at scale 2 would give (800 - 170) * 2 = 1260. One pixel of rounding
    // is allowed.
    EXPECT_NEAR(arrow.getY(), (screen.bounds().size.height - 170) * screen.scale(), 1);

    auto traits = platform::ui::Screen::main().traitCollection();
    traits.preferredContentSizeCategory = platform::ui::ContentSizeCategory::accessibilityLarge;
    platform::ui::Screen::main().setTraitCollection(traits);
    map.blueDot->move(indoors, BlueDotMode::onCourse, true, map);
    executor.runUntilIdle();
    // The enlarged text setting lives on the shared screen, so it is undone as soon as the move
    // has used it, before later tests can see it.
    platform::ui::Screen::main().reset();
    EXPECT_EQ(map.view->getOptions()->getFocusPointOffset(), platform::NTScreenPos(0, 0)) << "large text: centred";
}

TEST_F(PositionLayer, ACircleOfNoAccuracyIsTheCentreAHundredTimes) {
    const auto corners = map.blueDot->getCirclePoints(indoors.lat, indoors.lon, 0);
    ASSERT_EQ(corners.size(), 100u);
    const auto centre = map.blueDot->projection->fromLatLong(indoors.lat, indoors.lon);
    // With a radius of 0 no corner may drift from the centre, so the comparison is exact.
    for (std::size_t i = 0; i < corners.size(); ++i) EXPECT_EQ(*corners.get(i), centre);
    // A hundred corners are 3.6 degrees apart, so corner 25 stands at 90 degrees, counted from
    // east. Ten metres north on an Earth radius of 6378137 m is about 1.568e-6 radians, or
    // 0.0000898 degrees of latitude.
    const auto wide = map.blueDot->getCirclePoints(indoors.lat, indoors.lon, 10);
    EXPECT_NEAR(map.blueDot->projection->toWgs84(*wide.get(25)).getY() - indoors.lat,
                10 / 6378137.0 * 57.29577951308232, 1e-12)
        << "a quarter turn: due north";
}

}  // namespace
}  // namespace palvexa

namespace palvexa {
namespace {

TEST(MapValues, ColourBytesAndKitValuesBothWays) {
    using Bytes = std::array<std::uint8_t, 4>;
    EXPECT_EQ(colorComponentsFromCartoHex("#72a300ff"), (Bytes{0x72, 0xA3, 0x00, 0xFF}));
    // Only 12 is read, giving the number 0x12. Splitting it into four bytes from the highest down
    // leaves it in the last one, not the first.
    EXPECT_EQ(colorComponentsFromCartoHex("#12ghijkl"), (Bytes{0, 0, 0, 0x12}))
        << "reading stops at the first non-digit";
    // The length and the leading # are both checked: the first is one character short, the second
    // has nine characters but no #, and the third is one too long.
    for (const char* bad : {"#72a300f", "72a300ff0", "#72a300ff0"})
        EXPECT_FALSE(colorComponentsFromCartoHex(bad)) << bad;

    const MapBounds bounds{{1, 2, 3}, {4, 5, 6}};
    EXPECT_EQ(MapBounds::from(bounds.toNTMapBounds()), bounds);
    // A missing kit value turns into the default-constructed one, so callers get a usable position
    // or bounds without testing for it.
    EXPECT_EQ(MapPos::from(std::nullopt), MapPos{});
    EXPECT_EQ(MapBounds::from(std::nullopt), MapBounds{});
}

// Angles in degrees between -180 and 180: the start, the target, the most one frame may turn, and
// the angle expected after that frame.
struct Turn {
    float from, to;
    double step;
    float after;
};

// From 170 to -170 is 20 degrees forwards through 180 but 340 backwards, so the first step goes up
// to 177.5. From 20 to 10 with a step of 15 the turn stops at 10 and does not overshoot to 5.
TEST(MapAnimatorTurns, TheShortWayAcrossTheBackAndLandingOnTheTarget) {
    for (const auto& [from, to, step, after] :
         {Turn{170, -170, 7.5, 177.5}, Turn{-170, 170, 7.5, -177.5}, Turn{177.5, -170, 7.5, -170},
          Turn{10, 30, 7.5, 17.5}, Turn{30, 10, 7.5, 22.5}, Turn{20, 10, 15, 10}}) {
        EXPECT_FLOAT_EQ(MapAnimator::nextAngle(from, to, step), after) << from << " to " << to;
    }
}

// A minimal target for the animator. Its view, marker and mode are open members, so a test can
// change the mode between turns and read the rotations directly.
class AnimatedMap : public MapAnimatorTarget {
public:
    std::shared_ptr<platform::NTMapView> mapView() const override { return view; }
    std::shared_ptr<platform::NTMarker> headingMarker() const override { return marker; }
    BlueDotMode blueDotMode() const override { return mode; }

    std::shared_ptr<platform::NTMapView> view = std::make_shared<platform::NTMapView>();
    std::shared_ptr<platform::NTMarker> marker =
        std::make_shared<platform::NTMarker>(NTMapPos(), std::make_shared<platform::NTMarkerStyle>());
    BlueDotMode mode = BlueDotMode::onCourse;
};

TEST(MapAnimatorTurns, FramesOnTheMainQueuesClockTurnMarkerAndMapInCourseMode) {
    platform::ManualExecutor executor;
    auto map = std::make_shared<AnimatedMap>();
    map->marker->setRotation(170);
    MapAnimator animator;
    animator.setMapVC(map);
    // The turns below that run to their end are 20 degrees each, and 20 / 0.4 is 50 degrees per
    // second.
    animator.angularVelocity = 20 / 0.4;  // every turn takes 0.4 s
    animator.targetBlueDotAngle = -170;

    executor.advanceBy(0.2);
    // After 0.2 s at 50 degrees per second the marker has turned 10 of its 20 degrees, from 170 to
    // 180. The tolerance allows for the frame on which the clock stops.
    EXPECT_NEAR(map->marker->getRotation(), 180, 1.0) << "half way, through the back";
    executor.advanceBy(0.25);
    EXPECT_FLOAT_EQ(map->marker->getRotation(), -170);
    EXPECT_FLOAT_EQ(map->view->getRotation(), -170);
    // The target is an optional that the animator empties on arrival, so a new turn starts by
    // assigning it again.
    EXPECT_FALSE(animator.targetBlueDotAngle) << "the turn ended";

    map->mode = BlueDotMode::onFocus;
    animator.targetBlueDotAngle = -150;
    executor.advanceBy(1);
    EXPECT_FLOAT_EQ(map->marker->getRotation(), -150);
    EXPECT_FLOAT_EQ(map->view->getRotation(), -170) << "the map turns only in course mode";

    // With no map attached, a new target has nothing to turn: the marker keeps its last angle even
    // after a full second.
    animator.setMapVC({});
    animator.targetBlueDotAngle = 0;
    executor.advanceBy(1);
    EXPECT_FLOAT_EQ(map->marker->getRotation(), -150) << "stopped";
}

}  // namespace
}  // namespace palvexa

namespace palvexa {
namespace {

// Answers with whatever position the test last stored; the navigation calls do nothing.
class FixedPosition : public LocationService {
public:
    std::optional<InLocation> userPosition() const override { return position; }
    void startOutdoorNavModeWithDestination(const platform::NTMapPos&, std::int64_t, std::int64_t, std::int64_t,
                                            std::optional<InLocation>) override {}
    void cancelOutdoorNavMode() override {}
    std::optional<InLocation> position;
};

TEST(PositionTaps, ATapOnTheDotTellsTheMapScreenOnlyIndoors) {
    platform::ManualExecutor executor;
    const auto locations = std::make_shared<FixedPosition>();
    std::vector<std::string> posted;
    auto& centre = platform::NotificationCenter::defaultCenter();
    // The observer writes into the local posted list while the centre is shared, so the token must
    // be removed before the test ends.
    const auto token = centre.addObserver(DrawBlueDot::LongPressDetect, nullptr, [&](const auto& notification) {
        posted.push_back(*notification.userInfo.at("location").asString());
    });
    Dotlistener listener(locations);
    const InLocation indoors{-3.5, 40.4, true, 10, 3};
    // No position at all, a position with just coordinates, which counts as outdoors, and one
    // inside a building.
    for (const auto& position :
         {std::optional<InLocation>(), std::optional(InLocation{-3.5, 40.4}), std::optional(indoors)}) {
        locations->position = position;
        // The tap is reported as handled in all three cases, even when nothing is posted, and the
        // click info may be null because only the service's position matters.
        EXPECT_TRUE(listener.onVectorElementClicked(nullptr));
        // Drained in each round, so that anything posted belongs to the position set in that
        // round.
        executor.runUntilIdle();
    }
    centre.removeObserver(token);
    ASSERT_EQ(posted.size(), 1u) << "outdoors and without a position nothing is posted";
    EXPECT_EQ(InLocation::fromJson(nlohmann::json::parse(posted.front())), indoors);
}

}  // namespace
}  // namespace palvexa

namespace palvexa {
namespace {

TEST(AccessibleTexts, MeasurementsAndDatesInTheUsersLanguage) {
    // The language list is a process-wide setting, so it is saved here and put back after the loop
    // for the tests that follow.
    const auto languages = platform::preferredLanguages();
    struct Case {
        const char* language;
        double metres;
        const char* measurement;
        const char* date;
    };
    // 2024-03-05 23:30 UTC: still the 5th in GMT.
    for (const auto& [language, metres, measurement, date] :
         {Case{"es-ES", 5.4, "5 metros", "5 de marzo de 2024"}, Case{"en-GB", 1, "1 metre", "5 March 2024"}}) {
        platform::setPreferredLanguages({language});
        EXPECT_EQ(verboseValueIn(metres, platform::MeasureUnit::meters), measurement) << language;
        EXPECT_EQ(accesibilityDateText(1709681400), date) << language;
    }
    platform::setPreferredLanguages(languages);
    EXPECT_EQ(configSwitchAccessibilityValue(true), "ON") << "the key itself without a table";
    EXPECT_EQ(configSwitchAccessibilityValue(false), "OFF");
}

}  // namespace
}  // namespace palvexa
