// The sample airport, loaded by the data manager from the loopback read API, drawn on the map and
// rendered into pictures/map/: footprints in their colours, badges, the indoor tiles of one level
// and the user's position.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Console.h"
#include "Common/ReadApiSettings.h"
#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Poi.h"
#include "ReadApiFixtureServer.h"
#include "SampleAirport.h"
#include "TestMap.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/Reachability.h"
#include "platform/map/MapRenderer.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Traits.h"

namespace palvexa {
namespace {

using platform::NTMapPos;

constexpr std::int64_t kT1 = 1, kT2 = 2, kParking = 3;
constexpr std::int64_t kT1Arrivals = 101, kT2Arrivals = 201;

struct Rgb {
    int red, green, blue;
};

Rgb rgbOf(std::uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}

class AirportMapPictures : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    std::unique_ptr<platform::ManualExecutor> executor;
    std::unique_ptr<readapi::ReadApiFixtureServer> server;
    std::shared_ptr<DataManager> manager;
    testing::TestMap map;

    static const readapi::ReadApiDataset& dataset() {
        static const auto* sample = [] {
            const auto written =
                std::filesystem::temp_directory_path() / ("palvexa-map-sample-" + std::to_string(::getpid()));
            writeSampleAirport(written.string(), SampleAirportOptions::standard());
            auto* read = new readapi::ReadApiDataset(readapi::ReadApiDataset::fromFolders({written}));
            std::filesystem::remove_all(written);
            return read;
        }();
        return *sample;
    }

    void SetUp() override {
        if (!getenv("PALVEXA_TEST_CONSOLE")) Console::setSink([](const std::string&) {});
        platform::ui::Screen::main().reset();
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        readapi::ReadApiFixtureServer::Options options;
        options.dataset = dataset();
        server = std::make_unique<readapi::ReadApiFixtureServer>(std::move(options));
        server->start();
        ReadApiSettings settings;
        settings.development = {server->baseUrl(), "read-api-fixture-secret"};
        ReadApiSettings::use(settings);
        executor = std::make_unique<platform::ManualExecutor>();
        executor->clock().setSecondsSince1970(1'797'000'000.0);
        manager = DataManager::make();

        manager->getOrUpdateAirportInfo("TEST");
        const auto folder = *DataManager::airportFolder("TEST");
        ASSERT_TRUE(executor->runUntil(
            [&] {
                return manager->airportRequesting().empty() && std::filesystem::exists(folder / "layers.json") &&
                       airport() && airport()->fileDownload();
            },
            15.0));
        executor->runUntilIdle();
        map.airport = airport();
    }
    void TearDown() override {
        manager.reset();
        executor.reset();
        server->stop();
        ReadApiSettings::use(ReadApiSettings());
        Console::setSink(nullptr);
    }

    std::shared_ptr<_Airport> airport() {
        std::shared_ptr<_Airport> found;
        manager->backMOC()->performAndWait([&] {
            auto request = _Airport::fetchRequest();
            request.predicate = platform::KeyPath("icao") == "TEST";
            const auto rows = manager->backMOC()->fetch(request).value_or(std::vector<std::shared_ptr<_Airport>>{});
            if (!rows.empty()) found = rows.front();
        });
        return found;
    }

    bool draw() {
        bool drawn = false;
        manager->backMOC()->performAndWait([&] { drawn = map.drawAirpot(*map.airport); });
        executor->runUntilIdle();  // the camera move queued on the main queue
        return drawn;
    }

    const BuildingThumb& thumb(std::int64_t building) const {
        for (const auto& thumb : map.bTumbs) {
            if (thumb.buildingID == building) return thumb;
        }
        throw std::runtime_error("no thumb of building " + std::to_string(building));
    }
    // A point of the building's footprint a fraction of the way from its middle to one of its
    // corners, in the base projection.
    NTMapPos insideFootprint(std::int64_t building, double fraction, std::size_t corner = 0) const {
        for (const auto& element : thumb(building).vectorElements) {
            if (const auto polygon = std::dynamic_pointer_cast<platform::NTPolygon>(element)) {
                const auto middle = polygon->getBounds().getCenter();
                const auto towards = polygon->getPoses().items().at(corner);
                return {middle.getX() + (towards.getX() - middle.getX()) * fraction,
                        middle.getY() + (towards.getY() - middle.getY()) * fraction};
            }
        }
        throw std::runtime_error("no footprint");
    }
    NTMapPos badgeOf(std::int64_t building) const {
        return map.view->getOptions()->getBaseProjection()->fromWgs84({thumb(building).lon, thumb(building).lat});
    }

    std::shared_ptr<platform::NTBitmap> picture(const std::string& name) {
        const auto folder = std::filesystem::path(PALVEXA_PICTURES_DIR) / "map";
        std::filesystem::create_directories(folder);
        auto bitmap = platform::MapRenderer::render(*map.view);
        platform::MapRenderer::writePNG(*bitmap, (folder / (name + ".png")).string());
        return bitmap;
    }
    // The pixel at a map position shifted by some points on screen (y downwards).
    Rgb at(const platform::NTBitmap& bitmap, const NTMapPos& pos, double dxPoints = 0, double dyPoints = 0) const {
        const double scale = platform::ui::Screen::main().scale();
        const auto screen = map.view->mapToScreen(pos);
        return rgbOf(bitmap.image()->pixel(static_cast<int>(screen.getX() + dxPoints * scale),
                                           static_cast<int>(screen.getY() + dyPoints * scale)));
    }
    void centreOnTerminals(double zoom) {
        const auto t1 = badgeOf(kT1), t2 = badgeOf(kT2);
        map.view->setFocusPos({(t1.getX() + t2.getX()) / 2, (t1.getY() + t2.getY()) / 2}, 0);
        map.view->setZoom(zoom, 0);
    }
};

TEST_F(AirportMapPictures, FootprintsInTheirColoursWithRoundTerminalAndSquareCarParkBadges) {
    ASSERT_TRUE(draw());
    EXPECT_EQ(map.bTumbs.size(), 3u);
    EXPECT_EQ(map.view->getLayers()->getAll(),
              (std::vector<std::shared_ptr<platform::NTLayer>>{map.buildingsLayers, map.airportLayer}));
    ASSERT_GE(map.view->getZoom(), 15) << "the airport framed";
    const auto bitmap = picture("airport-framed");

    // Colours from the data ("#1E88E5", "#43A047", "#757575") half way to a footprint's corner.
    const Rgb t1 = at(*bitmap, insideFootprint(kT1, 0.5));
    EXPECT_GT(t1.blue, t1.red + 40);
    const Rgb t2 = at(*bitmap, insideFootprint(kT2, 0.5));
    EXPECT_GT(t2.green, t2.red + 20);
    EXPECT_GT(t2.green, t2.blue + 20);
    const Rgb parking = at(*bitmap, insideFootprint(kParking, 0.5));
    EXPECT_LT(std::abs(parking.red - parking.blue), 12) << "grey";

    // A badge's corner: inside a square badge, outside a round one.
    const Rgb parkingCorner = at(*bitmap, badgeOf(kParking), -14, -14);
    EXPECT_NEAR(parkingCorner.red, 0x75, 6) << "the car park's square badge";
    for (const auto terminal : {kT1, kT2}) {
        const Rgb corner = at(*bitmap, badgeOf(terminal), -15, -15);
        const Rgb middle = at(*bitmap, badgeOf(terminal), -12, 0);
        EXPECT_GT(std::abs(corner.red - middle.red) + std::abs(corner.green - middle.green), 60)
            << "terminal " << terminal << ": a round badge leaves its corner to the footprint";
    }
}

TEST_F(AirportMapPictures, IndoorTilesShowOnlyTheChosenLevel) {
    ASSERT_TRUE(draw());
    centreOnTerminals(17.5);
    const auto before = picture("indoor-none");
    const NTMapPos t1Hall = insideFootprint(kT1, 0.5), t2Hall = insideFootprint(kT2, 0.5, 2);
    const Rgb t1Footprint = at(*before, t1Hall), t2Footprint = at(*before, t2Hall);

    map.restyleTiles(kT1Arrivals, kT1);
    const auto t1Level = picture("indoor-t1-arrivals");
    const Rgb t1Indoor = at(*t1Level, t1Hall);
    EXPECT_GT(t1Footprint.blue - t1Footprint.red, 40) << "T1's blue footprint";
    EXPECT_LT(t1Indoor.blue - t1Indoor.red, 20) << "T1's grey and white indoor plan over it";
    EXPECT_EQ(at(*t1Level, t2Hall).green, t2Footprint.green) << "nothing of T2 while T1 is chosen";

    map.restyleTiles(kT2Arrivals, kT2);
    const auto t2Level = picture("indoor-t2-arrivals");
    EXPECT_EQ(at(*t2Level, t1Hall).red, t1Footprint.red) << "T1's plan gone";
    EXPECT_GT(at(*t2Level, t2Hall).red, t2Footprint.red + 40) << "T2's white hall";

    map.restyleTiles(999, kT1);
    EXPECT_EQ(at(*picture("indoor-t1-unknown-level"), t1Hall).red, t1Footprint.red) << "a level without features";
}

TEST_F(AirportMapPictures, ThePositionDotHeadingAndAccuracyCircle) {
    ASSERT_TRUE(draw());
    const auto projection = map.view->getOptions()->getBaseProjection();
    const NTMapPos here = insideFootprint(kT1, 0.5, 2);
    const auto wgs = projection->toWgs84(here);
    InLocation position{wgs.getX(), wgs.getY(), true, kT1, kT1Arrivals};
    position.accurancy = 25;
    map.blueDot.emplace(map.view, position);
    map.view->getLayers()->add(map.blueDot->vectorLayer);
    map.blueDot->accuracyPolygon->setPoses(map.blueDot->getCirclePoints(wgs.getY(), wgs.getX(), 25));
    map.shownFloor = kT1Arrivals;
    map.shownBuilding = kT1;
    map.view->setZoom(18, 0);
    map.blueDot->move(position, BlueDotMode::onFocus, false, map);

    map.blueDot->vectorLayer->setVisible(false);
    const auto without = picture("position-hidden");
    map.blueDot->vectorLayer->setVisible(true);
    const auto with = picture("position-heading-north");
    const auto bluer = [&](const platform::NTBitmap& picture, double dx, double dy) {
        const Rgb a = at(*without, here, dx, dy), b = at(picture, here, dx, dy);
        return (b.blue - b.red) - (a.blue - a.red);
    };

    const Rgb dot = at(*with, here);
    EXPECT_GT(dot.blue, 180);
    EXPECT_LT(dot.red, 80) << "the dot";
    EXPECT_GT(bluer(*with, 0, -19), 60) << "the heading cone ahead of the dot";
    EXPECT_GT(bluer(*with, 0, 19), 0) << "only the accuracy circle behind it";
    EXPECT_LT(bluer(*with, 0, 19), 40);
    // The circle's first corner lies due east of the position.
    const auto east = *map.blueDot->getCirclePoints(wgs.getY(), wgs.getX(), 25).get(0);
    const double circlePoints = (map.view->mapToScreen(east).getX() - map.view->mapToScreen(here).getX()) /
                                platform::ui::Screen::main().scale();
    EXPECT_GT(bluer(*with, -circlePoints * 0.8, 0), 0) << "inside the accuracy circle";
    EXPECT_EQ(bluer(*with, -circlePoints * 1.3, 0), 0) << "outside it";

    map.blueDot->courseMarket->setRotation(180);
    const auto turned = picture("position-heading-south");
    EXPECT_GT(bluer(*turned, 0, 19), 60) << "the cone turned";
    EXPECT_LT(bluer(*turned, 0, -19), 40);
}

class RecordingAnalytics : public AnalyticsSink {
public:
    void logEvent(const std::string& name, const platform::Value::Dictionary& parameters) override {
        events.emplace_back(name, parameters);
    }
    std::vector<std::pair<std::string, platform::Value::Dictionary>> events;
};

TEST_F(AirportMapPictures, ATapOnAFootprintShowsItsBuildingAndTellsTheAnalyticsOnTheMainQueue) {
    ASSERT_TRUE(draw());
    const auto analytics = std::make_shared<RecordingAnalytics>();
    _IndoorAnalytics::registerSink(analytics);
    const auto languages = platform::preferredLanguages();
    platform::setPreferredLanguages({"es-ES"});

    map.view->click(map.view->mapToScreen(insideFootprint(kT2, 0.5)));
    executor->runUntilIdle();  // the kit's queue, then the main queue
    _IndoorAnalytics::registerSink(nullptr);
    platform::setPreferredLanguages(languages);

    EXPECT_EQ(map.touched, (std::vector<std::pair<std::int64_t, std::int64_t>>{{kT2, kT2Arrivals}}));
    ASSERT_EQ(analytics->events.size(), 1u);
    const auto& [name, parameters] = analytics->events.front();
    EXPECT_EQ(name, "palvexa_select_terminal_ao_floor");
    const auto text = [&](const std::string& key) { return *parameters.at(key).asString(); };
    EXPECT_EQ(text("eventLabel"), "terminal 2, floor llegadas");
    EXPECT_EQ(text("language"), "es");
    EXPECT_EQ(text("icao"), "TEST");
    EXPECT_EQ(text("origin"), "map");
    EXPECT_EQ(*parameters.at("building_id").asInteger(), kT2);
    EXPECT_EQ(*parameters.at("level_id").asInteger(), kT2Arrivals);
}

}  // namespace
}  // namespace palvexa
