/*
 * Starts a loopback server, a hand-driven executor and a data manager for each test, and holds the
 * test back until the airport's imports have landed. A test then draws the airport, takes a
 * picture and reads pixels from it. Pixel lookups project through the live view, so the camera
 * must not move between taking a picture and reading it. The dataset behind the server is built
 * once and shared by the tests of a process.
 */
#pragma once
// The sample airport loaded by the data manager from the loopback read API, with a test map to
// draw it on and the helpers that render the map into pictures/map/ and read its pixels.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "ServedReadApi.h"
#include "SampleAirport.h"
#include "TestMap.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/MapRenderer.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Traits.h"

namespace palvexa::testing {

using platform::NTMapPos;

constexpr std::int64_t kT1 = 1, kT2 = 2, kParking = 3;
constexpr std::int64_t kT1Arrivals = 101, kT2Arrivals = 201;

struct Rgb {
    int red, green, blue;
};

// Splits a packed colour and drops its alpha: 0xFF3060C0 gives red 48, green 96 and blue 192. The
// shift binds tighter than the mask, so no brackets are needed.
inline Rgb rgbOf(std::uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}

class AirportMapPictures : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    std::unique_ptr<platform::ManualExecutor> executor;
    std::unique_ptr<testing::ServedReadApi> server;
    std::shared_ptr<DataManager> manager;
    testing::TestMap map;

    static const readapi::ReadApiDataset& dataset() {
        // The static runs its initializer once, and the dataset is deliberately left allocated
        // until the process ends. The process id in the folder name keeps parallel test processes
        // apart. The folder is deleted straight after reading, so the dataset must not depend on
        // it later.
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
        // Console output is silenced unless the variable is set; even an empty value counts as
        // set. TearDown removes the sink again.
        if (!getenv("PALVEXA_TEST_CONSOLE")) Console::setSink([](const std::string&) {});
        platform::ui::Screen::main().reset();
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        readapi::ReadApiFixtureServer::Options options;
        options.dataset = dataset();
        server = std::make_unique<testing::ServedReadApi>(std::move(options));
        // The executor exists and its clock is fixed before the manager is made, so the times seen
        // by the import are the same on each run.
        executor = std::make_unique<platform::ManualExecutor>();
        executor->clock().setSecondsSince1970(1'797'000'000.0);
        manager = DataManager::make();

        manager->getOrUpdateAirportInfo("TEST");
        const auto folder = *DataManager::airportFolder("TEST");
        // To the end of every import the refresh starts: the element points, waiting times and catalogue
        // come on their own answers, and one landing during a test would change what it draws.
        ASSERT_TRUE(executor->runUntil(
            [&] {
                const auto stored = airport();
                return manager->airportRequesting().empty() && std::filesystem::exists(folder / "layers.json") &&
                       stored && stored->fileDownload() && stored->controls() && hasElementPoints() &&
                       platform::UserDefaults::standard().boolValue("udCatReady");
            },
            15.0));
        // Runs what the last import left queued, so it doesn't spill into the test.
        executor->runUntilIdle();
        map.airport = airport();
    }
    void TearDown() override {
        // The manager goes first, while the executor and server it worked with still exist.
        manager.reset();
        executor.reset();
        server.reset();
        Console::setSink(nullptr);
    }

    // Fetches inside the context's own block and hands the first row out. A failed fetch counts as
    // an empty one, so both give null.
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

    // Lets SetUp wait for the element points; a failed fetch reads as none stored yet.
    bool hasElementPoints() {
        bool found = false;
        manager->backMOC()->performAndWait([&] {
            auto request = _Plc::fetchRequest();
            request.predicate = platform::KeyPath("icao") == "TEST";
            found = !manager->backMOC()->fetch(request).value_or(std::vector<std::shared_ptr<_Plc>>{}).empty();
        });
        return found;
    }

    // Needs the airport set by SetUp, since it is dereferenced here. Drawing runs in the context's
    // block because it reads stored objects.
    bool draw() {
        bool drawn = false;
        manager->backMOC()->performAndWait([&] { drawn = map.drawAirpot(*map.airport); });
        executor->runUntilIdle();  // the camera move queued on the main queue
        return drawn;
    }

    // Returns a reference into the map's own list, so don't hold it across a redraw. An unknown
    // building throws, and the test fails with its number.
    const BuildingThumb& thumb(std::int64_t building) const {
        for (const auto& thumb : map.bTumbs) {
            if (thumb.buildingID == building) return thumb;
        }
        throw std::runtime_error("no thumb of building " + std::to_string(building));
    }
    // A point of the building's footprint a fraction of the way from its middle to one of its
    // corners, in the base projection.
    NTMapPos insideFootprint(std::int64_t building, double fraction, std::size_t corner = 0) const {
        // Uses the first polygon among the building's elements and skips other kinds.
        for (const auto& element : thumb(building).vectorElements) {
            if (const auto polygon = std::dynamic_pointer_cast<platform::NTPolygon>(element)) {
                const auto middle = polygon->getBounds().getCenter();
                const auto towards = polygon->getPoses().items().at(corner);
                // Fraction 0 is the middle and 1 the corner: from middle (100, 200) towards (140,
                // 220), 0.5 gives (120, 210). A corner index out of range throws.
                return {middle.getX() + (towards.getX() - middle.getX()) * fraction,
                        middle.getY() + (towards.getY() - middle.getY()) * fraction};
            }
        }
        throw std::runtime_error("no footprint");
    }
    NTMapPos badgeOf(std::int64_t building) const {
        return map.view->getOptions()->getBaseProjection()->fromWgs84({thumb(building).lon, thumb(building).lat});
    }

    // The returned bitmap is the one written to disk; reusing a name overwrites the earlier
    // picture.
    std::shared_ptr<platform::NTBitmap> picture(const std::string& name) {
        const auto folder = platform::testing::picturesFolder("map");
        auto bitmap = platform::MapRenderer::render(*map.view);
        platform::MapRenderer::writePNG(*bitmap, (folder / (name + ".png")).string());
        return bitmap;
    }
    // The pixel at a map position shifted by some points on screen (y downwards).
    Rgb at(const platform::NTBitmap& bitmap, const NTMapPos& pos, double dxPoints = 0, double dyPoints = 0) const {
        const double scale = platform::ui::Screen::main().scale();
        const auto screen = map.view->mapToScreen(pos);
        // Only the shift is scaled, because the projected position is already in pixels: at scale
        // 2, a shift of 10 points moves 20 pixels. The casts cut off fractions.
        return rgbOf(bitmap.image()->pixel(static_cast<int>(screen.getX() + dxPoints * scale),
                                           static_cast<int>(screen.getY() + dyPoints * scale)));
    }
    // Both terminals must have been drawn first, since their positions come from the thumbs.
    void centreOnTerminals(double zoom) {
        const auto t1 = badgeOf(kT1), t2 = badgeOf(kT2);
        map.view->setFocusPos({(t1.getX() + t2.getX()) / 2, (t1.getY() + t2.getY()) / 2}, 0);
        map.view->setZoom(zoom, 0);
    }
};

}  // namespace palvexa::testing
