// The JSON disk cache: the states it answers, exact file names in UTC, reads, and answers that
// outlive the process (everything is on disk).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "APIModels/OBNInternalBuilding.h"
#include "CloudTestFixture.h"
#include "Model/OBNPOI.h"
#include "Repository/OBNCommunicationManager.h"
#include "NetworkRest/OBNDigest.h"
#include "Repository/OBNFileManager.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Files.h"

namespace {

WKRData bytesOf(const std::string& text) { return WKRData(text.begin(), text.end()); }

// The file manager is one shared object for the whole process, so settings changed by a test
// outlast it. TearDown therefore clears the user's data and resets the cache age and the device
// time zone for the next test.
class DiskCacheTest : public ::testing::Test {
protected:
    // Entries are stored under a folder named after the MD5 of this user, so without a user the
    // cache neither saves nor reads.
    void SetUp() override { ASSERT_TRUE(OBNServices::provideAPIKey("key", "user@example.com")); }
    void TearDown() override {
        OBNServices::clearAllData();
        cache->setCacheMaxAge(86400);
        platform::dates::setDeviceTimeZone("");
    }

    std::vector<std::string> filesIn(const std::filesystem::path& folder) const {
        return platform::files::contentsOfDirectory(folder).value_or(std::vector<std::string>{});
    }

    // Members are built in this order, so the manual clock and the scratch folder exist before the
    // shared manager is asked for.
    platform::ManualExecutor executor;
    platform::testing::ScratchFolder scratch;
    std::shared_ptr<OBNFileManager> cache = OBNFileManager::sharedManager();
    const std::string buildings = R"([{"id": 5, "name": "A"}])";
};

TEST_F(DiskCacheTest, AnswersEachStateAndReadsBackWhatItStored) {
    const OBNOptions building{{kOBNCacheBuildingID, "5"}};
    EXPECT_EQ(cache->existDataForResource(kOBNResourcePoi, building), kOBNCacheUnlisted);  // nothing stored yet
    // Saving a floor gives building 5 something to list. The missing points of interest then
    // answer "no file" instead of "unlisted", which separates a building never stored from a
    // single missing resource.
    ASSERT_TRUE(cache->saveData(bytesOf(R"([])"), kOBNResourceFloor, building));
    EXPECT_EQ(cache->existDataForResource(kOBNResourcePoi, building), kOBNCacheNoFile);
    ASSERT_TRUE(cache->saveData(bytesOf(R"([{"id": 1, "name": "Gate"}])"), kOBNResourcePoi, building));
    EXPECT_EQ(cache->existDataForResource(kOBNResourcePoi, building), kOBNCacheFresh);
    // The maximum age is 86400 seconds: at 86399 the entry is still fresh, and one more second
    // makes it stale, so the limit itself counts as too old.
    executor.clock().advance(86399);
    EXPECT_EQ(cache->existDataForResource(kOBNResourcePoi, building), kOBNCacheFresh);
    executor.clock().advance(1);
    EXPECT_EQ(cache->existDataForResource(kOBNResourcePoi, building), kOBNCacheStale);
    // A negative age is raised to 0 and not stored as given.
    cache->setCacheMaxAge(-5);
    EXPECT_EQ(cache->cacheMaxAge(), 0);

    platform::Error error;
    // Restoring does not look at the age: the entry is stale by now and still comes back. The
    // records are typed by resource, and any_cast throws if the list holds another type.
    auto pois = std::any_cast<WKRList<OBNPOI>>(cache->restoreDataForResource(kOBNResourcePoi, building, &error));
    ASSERT_EQ(pois.size(), 1u);
    EXPECT_EQ(*pois[0]->name, "Gate");

    std::optional<std::any> read;
    // The return value only says that the read was accepted. The records arrive later, on the main
    // queue, once the executor has run.
    ASSERT_TRUE(cache->fetchDataForResource(kOBNResourcePoi, building, nullptr, std::nullopt,
                                            [&](const std::any& records, const auto& failure) {
                                                EXPECT_FALSE(failure);
                                                EXPECT_TRUE(platform::DispatchQueue::main().isCurrent());
                                                read = records;
                                            }));
    executor.runUntilIdle();
    ASSERT_TRUE(read);
    EXPECT_EQ(std::any_cast<WKRList<OBNPOI>>(*read).size(), 1u);

    OBNServices::clearAllData();
    EXPECT_EQ(cache->existDataForResource(kOBNResourcePoi, building), kOBNCacheNoUser);
    EXPECT_FALSE(cache->saveData(bytesOf("{}"), kOBNResourcePoi, building));
    // Without a user the read reports code 1; the returned value is of no interest here.
    cache->restoreDataForResource(kOBNResourcePoi, building, &error);
    EXPECT_EQ(error.code, 1);
}

TEST_F(DiskCacheTest, FilesMatchTheirBaseNameExactlyAndAreStampedInUtc) {
    // At UTC+14 a stamp in device time would be 14 hours ahead of the one expected below, so a
    // slip into local time shows up in the file names.
    platform::dates::setDeviceTimeZone("Pacific/Kiritimati");  // UTC+14
    const OBNOptions five{{kOBNCacheBuildingID, "5"}};
    const OBNOptions fiftyOne{{kOBNCacheBuildingID, "51"}};
    // Both live in their own building folders, but the icons folder holds every icon.
    const OBNOptions icon{{kOBNCacheIconName, "gate.png"}, {kOBNCacheUncheckTimestamp, true}};
    // "gate.png" is the beginning of this name, and the next one contains the underscore that also
    // separates the parts of a file name. Looking up files by prefix, or cutting at the first
    // underscore, would mix the three icons up.
    const OBNOptions longerIcon{{kOBNCacheIconName, "gate.png2"}, {kOBNCacheUncheckTimestamp, true}};
    const OBNOptions underscored{{kOBNCacheIconName, "gate_selected.png"}, {kOBNCacheUncheckTimestamp, true}};
    ASSERT_TRUE(cache->saveData(bytesOf("1"), kOBNResourceCategoryIcon, longerIcon));
    ASSERT_TRUE(cache->saveData(bytesOf("2"), kOBNResourceCategoryIcon, icon));
    // Saving an icon again replaces its earlier file and leaves the others alone, so four saves
    // end in three files.
    ASSERT_TRUE(cache->saveData(bytesOf("3"), kOBNResourceCategoryIcon, icon));
    ASSERT_TRUE(cache->saveData(bytesOf("4"), kOBNResourceCategoryIcon, underscored));
    EXPECT_EQ(cache->existDataForResource(kOBNResourceCategoryIcon, longerIcon), kOBNCacheFresh);
    EXPECT_EQ(cache->existDataForResource(kOBNResourceCategoryIcon, underscored), kOBNCacheFresh);
    ASSERT_TRUE(cache->saveData(bytesOf("{}"), kOBNResourcePoi, fiftyOne));
    ASSERT_TRUE(cache->saveData(bytesOf("{}"), kOBNResourcePoi, five));
    EXPECT_EQ(cache->existDataForResource(kOBNResourcePoi, fiftyOne), kOBNCacheFresh);

    const auto folder =
        OBNInPhoneFileUtil::pathToLibrary() / "orbena" / "users" / OBNMD5("user@example.com") / "buildings" / "icons";
    const auto names = filesIn(folder);
    ASSERT_EQ(names.size(), 3u);
    // The manual clock does not move during this test, so a single stamp fits all three files.
    const std::string stamp = platform::dates::DateFormatter("yyyy-MM-dd-HH-mm-ss", platform::dates::kUtc)
                                  .format(platform::clock().secondsSince1970());
    for (const auto& name : names) EXPECT_NE(name.find("_" + stamp + ".json"), std::string::npos) << name;
    EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        // A name is made of the resource, the icon name, the MD5 of the contents and the stamp.
        // The hash of "3" shows that the later of the two saves is the one kept.
        return name == "category-icon-gate.png_" + OBNMD5(bytesOf("3")) + "_" + stamp + ".json";
    }));

    // Icons and points of interest are stored by now, yet there is no cache date: it appears with
    // the building list.
    std::optional<OBNDate> stored = cache->cacheDate();
    EXPECT_FALSE(stored);
    ASSERT_TRUE(cache->saveData(bytesOf(buildings), kOBNResourceBuildings, {}));
    ASSERT_TRUE(cache->cacheDate());
    // The stamp holds whole seconds, so any fraction of the clock is lost and has to be dropped
    // before comparing.
    EXPECT_EQ(OBNSecondsSince1970(*cache->cacheDate()), std::floor(platform::clock().secondsSince1970()));
}

TEST_F(DiskCacheTest, PathPartsFromOutsideMustBeOneSafeComponent) {
    // The building identifier becomes a folder name, so one that climbs up, contains a slash or is
    // absent is refused. Nothing is written, and the state is the same as for a building never
    // stored.
    for (const OBNOptions& options :
         {OBNOptions{{kOBNCacheBuildingID, "../5"}}, OBNOptions{{kOBNCacheBuildingID, "5/x"}}, OBNOptions{}}) {
        EXPECT_FALSE(cache->saveData(bytesOf("{}"), kOBNResourcePoi, options));
        EXPECT_EQ(cache->existDataForResource(kOBNResourcePoi, options), kOBNCacheUnlisted);
    }
    // Icon names are held to the same rule and may not start with a dot or be empty either.
    for (const char* icon : {"../../evil", ".hidden", "a/b.png", ""}) {
        EXPECT_FALSE(cache->saveData(bytesOf("x"), kOBNResourceCategoryIcon, {{kOBNCacheIconName, std::string(icon)}}));
    }
    // Seen from buildings/icons, "../../evil" would land directly in the user's folder, so that is
    // where this looks.
    EXPECT_FALSE(platform::files::exists(OBNInPhoneFileUtil::pathToLibrary() / "orbena" / "users" /
                                         OBNMD5("user@example.com") / "evil"));
}

// A kit over the loopback cloud: a stored building list answers after a restart without the cloud.
class CacheRestartTest : public CloudTest {
protected:
    void SetUp() override { configureWithApiKey(); }
};

TEST_F(CacheRestartTest, StoredAnswersSurviveARestart) {
    {
        // The repository lives only within this block, so whatever it held in memory is gone
        // before the second one is made. The flag is captured by reference, which is why the wait
        // also happens inside the block.
        auto repository = OBNCommunicationManager::make(network);
        bool answered = false;
        repository->fetchBuildingsWithOptions(
            {}, [&](const WKRMapping&) { answered = true; }, [](const auto&) {});
        runUntil([&] { return answered; });
    }
    // With the server stopped, an answer can only come from disk.
    server.stop();
    // A new repository over a new network layer: nothing in memory is shared with the first.
    auto restartedQueue = WKRCommunicationManager::make(server.baseUrl(), session);
    auto restarted = OBNCommunicationManager::make(OBNNetworkManager::make(restartedQueue, session));
    std::optional<WKRList<OBNBuilding>> buildings;
    // No queue is run after this call, so the list has to be delivered while the call is still in
    // progress; an answer posted for later would leave buildings empty.
    restarted->fetchBuildingsWithOptions(
        {}, [&](const WKRMapping& answer) { buildings = *OBNMappingValue<WKRList<OBNBuilding>>(answer); },
        [](const platform::Error& error) { ADD_FAILURE() << error.domain; });
    ASSERT_TRUE(buildings);  // answered from disk before the call returned
    EXPECT_EQ(buildings->size(), 1u);
    EXPECT_EQ(*(*buildings)[0]->identifier, "101");
}

}  // namespace
