// Floor-plan images: one download into the library folder, answered from disk afterwards, one
// download at a time, chains from the last element to the first, unsafe names never written.
#include <fstream>

#include "CloudTestFixture.h"
#include "Model/OBNFloor.h"
#include "Model/OBNIndoorBuilding.h"
#include "platform/foundation/Files.h"

namespace {

// Pairs a floor whose map URL points at the fixture's own server with the path where its image is
// expected on disk, so a test can compare requests sent with files written.
class FloorPlanImagesTest : public CloudTest {
protected:
    std::shared_ptr<OBNFloor> floor(const std::string& id, const std::string& building = "101") {
        auto f = std::make_shared<OBNFloor>();
        f->identifier = id;
        f->buildingIdentifier = building;
        f->mapURL = std::make_shared<OBNURL>(server.baseUrl() + fixture::floorPlanPath(building, id));
        return f;
    }

    // The building folder is fixed at 101, so this matches floors made with the default building.
    // Floor "201" gives Library/buildings/101/images/floor-201.png under root, the same file name
    // as the last part of its URL.
    std::filesystem::path imageFile(const std::string& id) const {
        return root / "Library" / "buildings" / "101" / "images" / ("floor-" + id + ".png");
    }
};

TEST_F(FloorPlanImagesTest, DownloadsOnceThenAnswersFromDisk) {
    auto first = floor("201");
    std::optional<WKRData> image;
    bool called = false;
    // The callback writes to locals by reference, so they have to outlive the wait below. A
    // separate flag is needed because an answer without bytes would leave image as it was.
    ASSERT_TRUE(network->fetchMapFromFloor(*first, [&](const std::optional<WKRData>& bytes) {
        image = bytes;
        called = true;
    }));
    // A second request while the first downloads is refused and never answered.
    bool secondCalled = false;
    EXPECT_FALSE(network->fetchMapFromFloor(*first, [&](const std::optional<WKRData>&) { secondCalled = true; }));
    runUntil([&] { return called; });
    ASSERT_TRUE(image);
    // The PNG signature starts with a byte that is not text, so the comparison covers the three
    // bytes after it.
    EXPECT_EQ(std::string(image->begin() + 1, image->begin() + 4), "PNG");
    // Checked after the first download has answered, so a refused request that was answered along
    // with it would show up here.
    EXPECT_FALSE(secondCalled);
    EXPECT_EQ(platform::files::readContents(imageFile("201")), image);
    auto downloads = requestsTo("/maps/");
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_FALSE(downloads[0].hasHeader("Authorization"));

    // From disk: answered before the call returns, no request.
    bool fromDisk = false;
    // Nothing runs the executor after this call, so fromDisk can only be true if the callback ran
    // inside it with the same bytes.
    EXPECT_TRUE(
        network->fetchMapFromFloor(*first, [&](const std::optional<WKRData>& bytes) { fromDisk = bytes == image; }));
    EXPECT_TRUE(fromDisk);
    EXPECT_EQ(requestsTo("/maps/").size(), 1u);
    // Without a callback the call is refused, even though the image is already on disk.
    EXPECT_FALSE(network->fetchMapFromFloor(*first, nullptr));
}

TEST_F(FloorPlanImagesTest, EmptyFileIsDownloadedAgain) {
    // The folder has to exist first, because opening an ofstream creates a file but no
    // directories. The temporary stream then leaves a file of zero bytes.
    std::filesystem::create_directories(imageFile("202").parent_path());
    std::ofstream(imageFile("202")).flush();
    bool called = false;
    ASSERT_TRUE(network->fetchMapFromFloor(*floor("202"),
                                           [&](const std::optional<WKRData>& bytes) { called = bytes.has_value(); }));
    runUntil([&] { return called; });
    EXPECT_GT(std::filesystem::file_size(imageFile("202")), 0u);
}

TEST_F(FloorPlanImagesTest, PreloadGoesFromTheLastFloorToTheFirst) {
    // An empty list starts no chain and is reported as false.
    EXPECT_FALSE(network->preloadImagesFromFloors({}));
    // The middle floor's plan does not exist: logged, and the chain goes on.
    ASSERT_TRUE(network->preloadImagesFromFloors({floor("201"), floor("999"), floor("202")}));
    // The request count alone would end the wait too early: the third request is seen before its
    // image is stored. Floor 201 comes last in the chain, so its file marks the end.
    runUntil([&] { return requestsTo("/maps/").size() == 3 && std::filesystem::exists(imageFile("201")); });
    auto downloads = requestsTo("/maps/");
    EXPECT_EQ(downloads[0].path, "/maps/101/floor-202.png");
    EXPECT_EQ(downloads[1].path, "/maps/101/floor-999.png");
    EXPECT_EQ(downloads[2].path, "/maps/101/floor-201.png");
    EXPECT_NE(std::find(consoleLines.begin(), consoleLines.end(), "Orbena >>> Error preloading image from floor"),
              consoleLines.end());
    // A maximum of one shows that each download starts after the one before it has ended,
    // including after the failed one.
    EXPECT_EQ(server.maxConcurrentRequests(), 1);
}

TEST_F(FloorPlanImagesTest, ChainJoinsADownloadAlreadyInFlight) {
    bool single = false;
    ASSERT_TRUE(network->fetchMapFromFloor(*floor("201"),
                                           [&](const std::optional<WKRData>& bytes) { single = bytes.has_value(); }));
    // Unlike a second direct fetch, which is refused, a preload is accepted while the same floor
    // is downloading.
    ASSERT_TRUE(network->preloadImagesFromFloors({floor("201")}));
    runUntil([&] { return single; });
    // The condition is never true, so the executor runs up to the limit and a second request from
    // the chain would have time to appear.
    executor.runUntil([] { return false; }, 0.2);
    EXPECT_EQ(requestsTo("/maps/").size(), 1u);
}

TEST_F(FloorPlanImagesTest, LevelChain) {
    std::optional<platform::Error> noList;
    bool noListCalled = false;
    // A missing level list is answered with an error before the call returns, so no wait is needed
    // here.
    network->fetchFloorPlanImageForLevels(std::nullopt, {}, [&](const std::optional<platform::Error>& error) {
        noList = error;
        noListCalled = true;
    });
    ASSERT_TRUE(noListCalled);
    ASSERT_TRUE(noList);
    EXPECT_EQ(noList->domain, "OBNCommunicationManagerDomain");
    EXPECT_EQ(noList->code, 3);

    configureWithApiKey();
    OBNIndoorBuilding building;
    building.identifier = OBNNumber(101);
    WKRList<OBNIndoorLevel> levels;
    bool done = false;
    ASSERT_TRUE(network->fetchIndoorLevelsFromIndoorBuilding(
        building, [&](const std::optional<WKRData>& data, const WKRList<OBNIndoorLevel>& result,
                      const std::optional<platform::Error>& error) {
            EXPECT_FALSE(error);
            EXPECT_TRUE(data);
            levels = result;
            done = true;
        }));
    runUntil([&] { return done; });
    // Stops the test on a shorter list, because levels[1] is read next.
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[1]->identifier.longLongValue(), 202);
    EXPECT_EQ(levels[1]->project_identifier.longLongValue(), 101);
    // Every image is on disk before the caller hears.
    EXPECT_TRUE(std::filesystem::exists(imageFile("201")));
    EXPECT_TRUE(std::filesystem::exists(imageFile("202")));
}

TEST_F(FloorPlanImagesTest, UnsafeNamesAreNeverWritten) {
    // The building identifier becomes a folder name, so "../1" would climb out of the buildings
    // folder. The next two are refused for the file name: one starts with a dot, the other turns
    // into "a/../b" once %2F is decoded.
    EXPECT_EQ(OBNNetworkManager::floorPlanPath("../1", "https://x.test/a.png"), std::nullopt);
    EXPECT_EQ(OBNNetworkManager::floorPlanPath("1", "https://x.test/.hidden"), std::nullopt);
    EXPECT_EQ(OBNNetworkManager::floorPlanPath("1", "https://x.test/a%2F..%2Fb"), std::nullopt);
    // The query is not part of the file name: "a.png?v=2" gives "a.png".
    EXPECT_EQ(OBNNetworkManager::floorPlanPath("1", "https://x.test/maps/a.png?v=2")->filename(), "a.png");
    EXPECT_EQ(OBNNetworkManager::hashFromMapURL("https://x.test/maps/a.png"), "a.png");

    // Downloaded, handed over, but not stored.
    auto unsafe = floor("201", "101");
    // Changed after the map URL was built from "101", so the server still finds the image and just
    // the storage path is unsafe.
    unsafe->buildingIdentifier = "../../101";
    bool called = false;
    ASSERT_TRUE(
        network->fetchMapFromFloor(*unsafe, [&](const std::optional<WKRData>& bytes) { called = bytes.has_value(); }));
    runUntil([&] { return called; });
    // Looks at the whole buildings folder, so even an empty directory left behind would fail the
    // test.
    EXPECT_FALSE(std::filesystem::exists(root / "Library" / "buildings"));
}

}  // namespace
