// The sample airport, loaded by the data manager from the loopback read API, drawn on the map and
// rendered into pictures/map/: footprints in their colours, badges, the indoor tiles of one level
// and the user's position.
#include <gtest/gtest.h>

#include "RecordingAnalytics.h"
#include "Analytics/_IndoorAnalytics.h"
#include "SampleAirportMap.h"
#include "platform/foundation/Localization.h"

namespace palvexa {
namespace {

using namespace testing;

// Judges the rendered picture by sampling single pixels. The thresholds are far looser than the
// colours themselves, which leaves room for blending with what lies underneath.
TEST_F(AirportMapPictures, FootprintsInTheirColoursWithRoundTerminalAndSquareCarParkBadges) {
    ASSERT_TRUE(draw());
    EXPECT_EQ(map.bTumbs.size(), 3u);
    // The order matters as well as the members, since a later layer is drawn over an earlier one.
    EXPECT_EQ(map.view->getLayers()->getAll(),
              (std::vector<std::shared_ptr<platform::NTLayer>>{map.buildingsLayers, map.airportLayer}));
    ASSERT_GE(map.view->getZoom(), 15) << "the airport framed";
    const auto bitmap = picture("airport-framed");

    // Colours from the data ("#1E88E5", "#43A047", "#757575") half way to a footprint's corner.
    const Rgb t1 = at(*bitmap, insideFootprint(kT1, 0.5));
    // "#1E88E5" has 229 blue against 30 red, so a lead of 40 still holds when the fill is mixed
    // with the background.
    EXPECT_GT(t1.blue, t1.red + 40);
    const Rgb t2 = at(*bitmap, insideFootprint(kT2, 0.5));
    // "#43A047" has 160 green against 67 red and 71 blue.
    EXPECT_GT(t2.green, t2.red + 20);
    EXPECT_GT(t2.green, t2.blue + 20);
    const Rgb parking = at(*bitmap, insideFootprint(kParking, 0.5));
    EXPECT_LT(std::abs(parking.red - parking.blue), 12) << "grey";

    // A badge's corner: inside a square badge, outside a round one.
    const Rgb parkingCorner = at(*bitmap, badgeOf(kParking), -14, -14);
    // This point lies about 20 from the badge's centre on the diagonal. Only a shape with corners
    // reaches it, and there it shows the 0x75 of the car park's grey.
    EXPECT_NEAR(parkingCorner.red, 0x75, 6) << "the car park's square badge";
    for (const auto terminal : {kT1, kT2}) {
        // The corner is about 21 from the centre and the middle sample 12. A circle between those
        // sizes covers the second and not the first, so the two colours must differ.
        const Rgb corner = at(*bitmap, badgeOf(terminal), -15, -15);
        const Rgb middle = at(*bitmap, badgeOf(terminal), -12, 0);
        EXPECT_GT(std::abs(corner.red - middle.red) + std::abs(corner.green - middle.green), 60)
            << "terminal " << terminal << ": a round badge leaves its corner to the footprint";
    }
}

TEST_F(AirportMapPictures, IndoorTilesShowOnlyTheChosenLevel) {
    ASSERT_TRUE(draw());
    centreOnTerminals(17.5);
    // The baseline with no level chosen; each later picture is compared with it at the same two
    // points and the same camera.
    const auto before = picture("indoor-none");
    const NTMapPos t1Hall = insideFootprint(kT1, 0.5), t2Hall = insideFootprint(kT2, 0.5, 2);
    const Rgb t1Footprint = at(*before, t1Hall), t2Footprint = at(*before, t2Hall);

    map.restyleTiles(kT1Arrivals, kT1);
    const auto t1Level = picture("indoor-t1-arrivals");
    const Rgb t1Indoor = at(*t1Level, t1Hall);
    // Blue minus red measures how blue a pixel is: large for the footprint, near zero for the
    // greys and whites of a plan.
    EXPECT_GT(t1Footprint.blue - t1Footprint.red, 40) << "T1's blue footprint";
    EXPECT_LT(t1Indoor.blue - t1Indoor.red, 20) << "T1's grey and white indoor plan over it";
    // Exact equality, because nothing at all may be drawn there, not even faintly.
    EXPECT_EQ(at(*t1Level, t2Hall).green, t2Footprint.green) << "nothing of T2 while T1 is chosen";

    map.restyleTiles(kT2Arrivals, kT2);
    const auto t2Level = picture("indoor-t2-arrivals");
    // Choosing T2 must also take T1's plan away, so the pixel returns to its baseline value.
    EXPECT_EQ(at(*t2Level, t1Hall).red, t1Footprint.red) << "T1's plan gone";
    EXPECT_GT(at(*t2Level, t2Hall).red, t2Footprint.red + 40) << "T2's white hall";

    // No feature carries this level, so the map falls back to the bare footprint and does not keep
    // the last plan.
    map.restyleTiles(999, kT1);
    EXPECT_EQ(at(*picture("indoor-t1-unknown-level"), t1Hall).red, t1Footprint.red) << "a level without features";
}

TEST_F(AirportMapPictures, ThePositionDotHeadingAndAccuracyCircle) {
    ASSERT_TRUE(draw());
    const auto projection = map.view->getOptions()->getBaseProjection();
    const NTMapPos here = insideFootprint(kT1, 0.5, 2);
    // Positions are given in WGS84 degrees, longitude first, while the sampling helpers work in
    // the map's own projection. Both forms of the same point are needed.
    const auto wgs = projection->toWgs84(here);
    InLocation position{wgs.getX(), wgs.getY(), true, kT1, kT1Arrivals};
    position.accurancy = 25;
    map.blueDot.emplace(map.view, position);
    map.view->getLayers()->add(map.blueDot->vectorLayer);
    // Latitude comes first here, the opposite of InLocation above.
    map.blueDot->accuracyPolygon->setPoses(map.blueDot->getCirclePoints(wgs.getY(), wgs.getX(), 25));
    // The shown floor and building are set to those of the position before move() is called with
    // the map.
    map.shownFloor = kT1Arrivals;
    map.shownBuilding = kT1;
    map.view->setZoom(18, 0);
    map.blueDot->move(position, BlueDotMode::onFocus, false, map);

    // The same view without the layer. Any difference between the two pictures then comes from the
    // dot, its cone and its circle.
    map.blueDot->vectorLayer->setVisible(false);
    const auto without = picture("position-hidden");
    map.blueDot->vectorLayer->setVisible(true);
    const auto with = picture("position-heading-north");
    // How much bluer a pixel became compared with the hidden picture. A grey of 200, 200, 200
    // turning into 150, 180, 230 gives 80 - 0 = 80.
    const auto bluer = [&](const platform::NTBitmap& picture, double dx, double dy) {
        const Rgb a = at(*without, here, dx, dy), b = at(picture, here, dx, dy);
        return (b.blue - b.red) - (a.blue - a.red);
    };

    const Rgb dot = at(*with, here);
    EXPECT_GT(dot.blue, 180);
    EXPECT_LT(dot.red, 80) << "the dot";
    // A negative offset is up the screen, which is north here. The cone adds more than 60, while
    // the circle alone stays under 40, so the two limits tell them apart.
    EXPECT_GT(bluer(*with, 0, -19), 60) << "the heading cone ahead of the dot";
    EXPECT_GT(bluer(*with, 0, 19), 0) << "only the accuracy circle behind it";
    EXPECT_LT(bluer(*with, 0, 19), 40);
    // The circle's first corner lies due east of the position.
    const auto east = *map.blueDot->getCirclePoints(wgs.getY(), wgs.getX(), 25).get(0);
    // Screen positions are in pixels and the sampling offsets in points, hence the division by the
    // screen's scale.
    const double circlePoints = (map.view->mapToScreen(east).getX() - map.view->mapToScreen(here).getX()) /
                                platform::ui::Screen::main().scale();
    // Sampled on the west side, away from the cone. With a radius of 50 points the samples lie 40
    // and 65 from the centre, one within the circle and one clear of its edge.
    EXPECT_GT(bluer(*with, -circlePoints * 0.8, 0), 0) << "inside the accuracy circle";
    EXPECT_EQ(bluer(*with, -circlePoints * 1.3, 0), 0) << "outside it";

    map.blueDot->courseMarket->setRotation(180);
    const auto turned = picture("position-heading-south");
    // Same limits as before with the sides swapped.
    EXPECT_GT(bluer(*turned, 0, 19), 60) << "the cone turned";
    EXPECT_LT(bluer(*turned, 0, -19), 40);
}

using testing::RecordingAnalytics;

TEST_F(AirportMapPictures, ATapOnAFootprintShowsItsBuildingAndTellsTheAnalyticsOnTheMainQueue) {
    ASSERT_TRUE(draw());
    const auto analytics = std::make_shared<RecordingAnalytics>();
    _IndoorAnalytics::registerSink(analytics);
    // The languages are global to the process, so they are kept here and put back after the tap.
    const auto languages = platform::preferredLanguages();
    platform::setPreferredLanguages({"es-ES"});

    // A click takes a screen position, so the map point is converted first.
    map.view->click(map.view->mapToScreen(insideFootprint(kT2, 0.5)));
    executor->runUntilIdle();  // the kit's queue, then the main queue
    // Both globals are restored before the first check, because the ASSERT below would leave the
    // test without reaching a later reset.
    _IndoorAnalytics::registerSink(nullptr);
    platform::setPreferredLanguages(languages);

    EXPECT_EQ(map.touched, (std::vector<std::pair<std::int64_t, std::int64_t>>{{kT2, kT2Arrivals}}));
    // Exactly one event per tap; the next line reads the first event and needs it to exist.
    ASSERT_EQ(analytics->events.size(), 1u);
    const auto& [name, parameters] = analytics->events.front();
    EXPECT_EQ(name, "palvexa_select_terminal_ao_floor");
    // For text parameters only. A missing key throws from at(), which fails the test.
    const auto text = [&](const std::string& key) { return *parameters.at(key).asString(); };
    EXPECT_EQ(text("eventLabel"), "terminal 2, planta llegadas") << "\"Floor\" in Spanish, folded";
    EXPECT_EQ(text("language"), "es");
    EXPECT_EQ(text("icao"), "TEST");
    EXPECT_EQ(text("origin"), "map");
    // The ids travel as integers and not as texts, and they name the same building and level that
    // the tap reported to the map.
    EXPECT_EQ(*parameters.at("building_id").asInteger(), kT2);
    EXPECT_EQ(*parameters.at("level_id").asInteger(), kT2Arrivals);
}

}  // namespace
}  // namespace palvexa
