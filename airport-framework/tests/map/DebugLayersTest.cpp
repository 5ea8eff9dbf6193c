// The debug layers a developer attaches to the sample airport's map: beacon markers whose click
// shows major, minor and last-heard time in a bubble, and indoor tile features whose click shows
// their properties. Pictures in pictures/debug/.
#include <gtest/gtest.h>

#include "SampleAirportMap.h"
#include "SampleBeacons.h"
#include "ViewControllers/Map/Debug/GrafoInfoView.h"
#include "ViewControllers/Map/Debug/GrafoListener.h"
#include "ViewControllers/Map/Debug/MapEventListener.h"
#include "ViewControllers/See Beacons/BeaconsDrawer.h"
#include "ViewControllers/See Beacons/DrawOrbenaBeacons.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/map/NTVectorTileLayer.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace testing;
using platform::ui::SimulatedUser;

// The shared map as the debug tools see it: the test map's view with a pass-through overlay on top.
class OverlaidMap : public DebugMapOverlay {
public:
    // The overlay's size is read from view_, not from the parameter, which the move has already
    // emptied. Members are initialised in declaration order, so view_ has to stay declared before
    // overlay_.
    explicit OverlaidMap(std::shared_ptr<platform::NTMapView> view)
        : view_(std::move(view)), overlay_(std::make_shared<platform::ui::View>(view_->frame())) {}
    std::shared_ptr<platform::NTMapView> mapView() const override { return view_; }
    std::shared_ptr<platform::ui::View> overlayView() const override { return overlay_; }

private:
    std::shared_ptr<platform::NTMapView> view_;
    std::shared_ptr<platform::ui::View> overlay_;
};

class DebugLayers : public AirportMapPictures {
protected:
    // The base fixture supplies map and executor. draw() is asserted because the tests need a
    // drawn airport. The overlay goes into the screen after the map view, so it lies in front of
    // it.
    void SetUp() override {
        AirportMapPictures::SetUp();
        ASSERT_TRUE(draw());
        overlaid = std::make_shared<OverlaidMap>(map.view);
        screen->view()->addSubview(map.view);
        screen->view()->addSubview(overlaid->overlayView());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    // The window is released while the base fixture is still set up; the members below go later,
    // with the fixture itself.
    void TearDown() override {
        window.reset();
        AirportMapPictures::TearDown();
    }

    // Built on first use and shared by the tests of this process. The sample is written to a
    // scratch folder local to the lambda; the returned text is a heap string of its own and is not
    // deleted, so no destructor runs at exit.
    static const std::string& beaconFeatures() {
        static const auto* features = [] {
            platform::testing::ScratchFolder scratch;
            return new std::string(sampleBeaconFeatures(
                writeSampleAirport((scratch.path() / "airport").string(), SampleAirportOptions::standard())));
        }();
        return *features;
    }

    // Bubbles come back in subview order, so index 0 is the oldest and a later click's bubble is
    // found at the end. Other views on the overlay fail the cast and are skipped.
    std::vector<std::shared_ptr<GrafoInfoView>> bubbles() const {
        std::vector<std::shared_ptr<GrafoInfoView>> found;
        for (const auto& view : overlaid->overlayView()->subviews()) {
            if (auto bubble = std::dynamic_pointer_cast<GrafoInfoView>(view)) found.push_back(bubble);
        }
        return found;
    }
    // Takes a map position, not a screen point. A listener's bubble appears through queued work,
    // so the queues are drained before a test counts bubbles.
    void clickAt(const NTMapPos& pos) {
        map.view->click(map.view->mapToScreen(pos));
        executor->runUntilIdle();  // the kit's queue, then the main queue
    }
    void picture(const std::string& name) {
        platform::ui::checkedPicture(*window, platform::testing::picturesFolder("debug") / (name + ".png"));
    }

    std::shared_ptr<OverlaidMap> overlaid;
    std::shared_ptr<platform::ui::ViewController> screen = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
};

TEST_F(DebugLayers, BeaconMarkerClickShowsMajorMinorAndLastHeardInABubble) {
    DrawOrbenaBeacons drawer(overlaid);
    drawer.start(kT1, beaconFeatures());
    drawer.current(kT1, kT1Arrivals);
    map.view->getLayers()->add(drawer.beaconLayer);
    // A copy of the list, so the iterators taken from it below stay valid whatever the drawer does
    // later. at() throws if start() filed nothing under T1.
    const auto filed = drawer.listForBuilding.at(kT1);
    const auto markers = drawer.beaconLayer->getDataSource()->getAll();
    const auto onArrivals = std::count_if(
        filed.begin(), filed.end(), [](const Beacon& beacon) { return beacon.properties.floor_id == kT1Arrivals; });
    // At least two are needed: the test clicks one beacon with a last-heard time and another
    // without.
    ASSERT_GT(onArrivals, 1);
    ASSERT_EQ(static_cast<long>(markers.size()), onArrivals) << "only the shown floor's beacons";

    const auto heard = std::find_if(filed.begin(), filed.end(), [](const Beacon& beacon) {
        return beacon.properties.floor_id == kT1Arrivals && beacon.properties.last_listened;
    });
    const auto unheard = std::find_if(filed.begin(), filed.end(), [](const Beacon& beacon) {
        return beacon.properties.floor_id == kT1Arrivals && !beacon.properties.last_listened;
    });
    ASSERT_NE(heard, filed.end());
    ASSERT_NE(unheard, filed.end());
    // Coordinates are stored longitude first, then latitude; the map works in its own projection,
    // so they are converted before being focused or clicked.
    const auto at = [&](const Beacon& beacon) {
        return map.view->getOptions()->getBaseProjection()->fromWgs84(
            {beacon.geometry.coordinates[0], beacon.geometry.coordinates[1]});
    };
    // Duration 0 makes the camera jump, so the click that follows is computed with the final
    // camera.
    map.view->setFocusPos(at(*heard), 0);
    map.view->setZoom(20, 0);

    clickAt(at(*heard));
    ASSERT_EQ(bubbles().size(), 1u);
    // Major and minor are strings here and appear in quotes. The last_listened line is added only
    // for a beacon that has the value, as the second click below shows.
    EXPECT_EQ(bubbles()[0]->text(), "major = \"" + heard->properties.major + "\", minor = \"" +
                                        heard->properties.minor + "\"\nlast_listened = \"" +
                                        *heard->properties.last_listened + "\"\n");
    // Centred above the click, its bottom 10 points over it.
    const auto clicked = map.view->mapToScreen(at(*heard));
    const double scale = platform::ui::Screen::main().scale();
    // mapToScreen answers in pixels and frames are in points, hence the division. The bubble is
    // 180 by 60: x moves back by half the width, 90, and y by 60 + 10 = 70. A click at point (200,
    // 300) gives (110, 230), with the bottom edge at 290.
    EXPECT_EQ(bubbles()[0]->frame(),
              (platform::ui::Rect{clicked.getX() / scale - 90, clicked.getY() / scale - 70, 180, 60}));
    picture("beacon-bubble");

    clickAt(at(*unheard));
    ASSERT_EQ(bubbles().size(), 2u) << "each click its own bubble";
    EXPECT_EQ(bubbles()[1]->text(),
              "major = \"" + unheard->properties.major + "\", minor = \"" + unheard->properties.minor + "\"\n");

    // The first bubble is the one removed, so index 0 below is the unheard beacon's.
    EXPECT_TRUE(SimulatedUser::doubleTap(*bubbles()[0]));
    ASSERT_EQ(bubbles().size(), 1u) << "a double tap removes only that bubble";
    EXPECT_FALSE(SimulatedUser::tap(*bubbles()[0])) << "a single tap does nothing";
    EXPECT_EQ(bubbles().size(), 1u);
}

TEST_F(DebugLayers, OldBeaconsDrawnOnTheirLevelShowMajorAndMinor) {
    BeaconsDrawer drawer(overlaid);
    // Old beacons hold degrees, so the hall's map position is converted to longitude and latitude.
    // The click below uses the original position and must still hit the marker.
    const auto hall = insideFootprint(kT1, 0.3);
    const auto wgs = map.view->getOptions()->getBaseProjection()->toWgs84(hall);
    Old_Beacon shown;
    shown.lonValue = wgs.getX();
    shown.latValue = wgs.getY();
    shown.major = 7;
    shown.minor = 31;
    shown.levelID = kT1Arrivals;
    // Same place and numbers, another level: a count of one can then only come from the level
    // filter.
    Old_Beacon upstairs = shown;
    upstairs.levelID = kT1Arrivals + 1;
    drawer.drawBeaconsList(std::vector{shown, upstairs}, kT1Arrivals);
    map.view->getLayers()->add(drawer.beaconLayer);
    EXPECT_EQ(drawer.beaconLayer->getDataSource()->getAll().size(), 1u);

    clickAt(hall);
    ASSERT_EQ(bubbles().size(), 1u);
    EXPECT_EQ(bubbles()[0]->text(), "major = 7, minor = 31\n");

    // No list at all empties the layer instead of leaving the earlier marker.
    drawer.drawBeaconsList(std::nullopt, kT1Arrivals);
    EXPECT_TRUE(drawer.beaconLayer->getDataSource()->getAll().empty());
}

TEST_F(DebugLayers, TileFeatureClickShowsItsProperties) {
    // Level first, then building.
    map.restyleTiles(kT1Arrivals, kT1);
    centreOnTerminals(17.5);
    // Kept in a local variable because the end of the test calls the listener directly, without a
    // click on the map.
    const auto listener = std::make_shared<GrafoListener>(overlaid);
    map.airportLayer->setVectorTileEventListener(listener);
    map.view->setMapEventListener(std::make_shared<MapEventListener>());

    clickAt(insideFootprint(kT1, 0.5));
    ASSERT_EQ(bubbles().size(), 1u);
    // The bubble's text has to be valid JSON; parse() throws otherwise and the test fails there.
    const auto properties = nlohmann::json::parse(bubbles()[0]->text());
    ASSERT_TRUE(properties.is_object());
    EXPECT_FALSE(properties.empty()) << bubbles()[0]->text();
    picture("tile-feature-bubble");

    // Outside any feature the click reaches the map listener, which changes nothing.
    const auto far = map.view->screenToMap({5, 5});
    clickAt(far);
    EXPECT_EQ(bubbles().size(), 1u);

    // A feature without properties opens an empty bubble.
    EXPECT_TRUE(listener->onVectorTileClicked(std::make_shared<platform::NTVectorTileClickInfo>(
        insideFootprint(kT1, 0.4), 7, "graph", platform::NTVariant(), map.airportLayer)));
    // Calling the listener only queues the bubble, so the queues must run before it can be
    // counted.
    executor->runUntilIdle();
    ASSERT_EQ(bubbles().size(), 2u);
    EXPECT_EQ(bubbles()[1]->text(), "");
}

TEST(GrafoInfoView, KeepsClearOfTheOverlaysLeftEdgeAndPutsCloseClicksAtTheTop) {
    struct Case {
        platform::ui::Point click;
        platform::ui::Rect frame;
    };
    // The plain frame is (x - 90, y - 70). Click x 50 would give -40 and becomes 100, while 91
    // gives 1 and stays. Click y 40 would give -30 and becomes 0, while 65 gives -5 and stays.
    for (const auto& [click, frame] : {Case{{50, 200}, {100, 130, 180, 60}}, Case{{91, 200}, {1, 130, 180, 60}},
                                       Case{{200, 40}, {110, 0, 180, 60}}, Case{{200, 65}, {110, -5, 180, 60}}}) {
        const auto bubble = GrafoInfoView::make(click);
        EXPECT_EQ(bubble->frame(), frame) << click.x << ", " << click.y;
        EXPECT_FALSE(bubble->isEditable());
        EXPECT_EQ(bubble->text(), "");
    }
}

TEST(Beacon, DecodesWithoutOptionalMembersAndEncodesOnlyWhatItHas) {
    const auto feature = nlohmann::json::parse(R"({"type": "Feature", "extra": 1,
        "properties": {"id": 3, "floor_id": 101, "major": "0012", "minor": "7", "type": "ibeacon"},
        "geometry": {"type": "Point", "coordinates": [-3.5, 40.4]}})");
    const auto beacon = Beacon::decode(feature);
    // Reading it as a number would lose the leading zeros.
    EXPECT_EQ(beacon.properties.major, "0012") << "kept as received";
    EXPECT_FALSE(beacon.properties.uuid);
    EXPECT_FALSE(beacon.properties.last_listened);
    const auto encoded = beacon.encode();
    EXPECT_FALSE(encoded["properties"].contains("uuid"));
    EXPECT_FALSE(encoded["properties"].contains("last_listened"));
    // Comparing the whole object also shows that the geometry's "type" is not written back.
    EXPECT_EQ(encoded["geometry"], (nlohmann::ordered_json{{"coordinates", {-3.5, 40.4}}}));

    // Starts from a fresh copy each time, so exactly one member is missing per case. uuid and
    // last_listened are not in the list because decoding accepts their absence.
    for (const char* required : {"major", "minor", "id", "floor_id", "type"}) {
        auto broken = feature;
        broken["properties"].erase(required);
        EXPECT_THROW(Beacon::decode(broken), DecodingError) << required;
    }
    // A number is rejected, not turned into a string.
    auto numericMajor = feature;
    numericMajor["properties"]["major"] = 12;
    EXPECT_THROW(Beacon::decode(numericMajor), DecodingError);
}

TEST(Old_Beacon, AnswersAsAPointWithFixedValues) {
    const auto beacon = Old_Beacon::decode(
        nlohmann::json::parse(R"({"lat": 40.4, "lon": -3.5, "major": 1, "minor": 2, "levelID": 202})"));
    EXPECT_EQ(beacon.level(), 202);
    // Building, routability, id and name are not in the decoded text: they are constants, the same
    // whatever the beacon holds. Only the level above comes from the input.
    EXPECT_EQ(beacon.building(), 4);
    EXPECT_FALSE(beacon.routable());
    EXPECT_EQ(beacon.idPoi(), -999);
    EXPECT_EQ(beacon.pat_nombre(), "iBeacon");
    EXPECT_EQ(beacon.poiStyle()->size, 30);
    EXPECT_EQ(beacon.poiStyle()->placementPriority, 9000);
    // Selected, the marker is half as large again, 45 against 30, and its placement priority rises
    // from 9000 to 10000.
    EXPECT_EQ(beacon.poiSelectionStyle(5)->size, 45);
    EXPECT_EQ(beacon.poiSelectionStyle(5)->placementPriority, 10000);
    // The same members without levelID: the level has no default.
    EXPECT_THROW(Old_Beacon::decode(nlohmann::json::parse(R"({"lat": 1, "lon": 2, "major": 1, "minor": 2})")),
                 DecodingError);
}

}  // namespace
}  // namespace palvexa
