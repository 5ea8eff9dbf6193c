// A model folder with its geography file, served by the loopback cloud and fetched through the
// kit repository as any building.
#include <fstream>

#include "CloudTestFixture.h"
#include "ModelFolderDataset.h"
#include "Repository/OBNCommunicationManager.h"
#include "SensorWalkFeeds.h"
#include "TemporarySampleBuilding.h"
#include "Utils/OBNInPhoneFileUtil.h"

namespace {

// Goes into the geography and must match the identifier used for the store lookups and the request
// path.
const char* kIdentifier = "42";

// The folder and its geography go once the dataset holds them.
fixture::FixtureServer::Options folderOptions() {
    // Built on the first call only; later calls copy the finished dataset into their own options.
    static const fixture::CloudDataset dataset = [] {
        TemporarySampleBuilding sample(SampleBuildingOptions::small(), "model-folder");
        const auto file = sample.folder() / "geography.json";
        // The geography is written to disk and read back, so the dataset goes through the same
        // parser that the second test checks.
        fixture::writeGeography(
            file, fixture::geographyOf(sample.building(), kIdentifier, sensorwalk::kSampleBeaconProximityUuid));
        return fixture::makeModelFolderDataset(sample.building().modelPath, fixture::readGeography(file));
    }();
    fixture::FixtureServer::Options options;
    options.dataset = dataset;
    return options;
}

class ModelFolderCloudTest : public CloudTest {
protected:
    ModelFolderCloudTest() : CloudTest(folderOptions()) {}
    void SetUp() override { configureWithApiKey(); }
};

TEST_F(ModelFolderCloudTest, TheRepositoryFetchesTheFolderItsFloorsAndItsBeacons) {
    auto repository = OBNCommunicationManager::make(network);
    // The outer optional tells whether the callback has run and the inner one whether it brought
    // an error. Empty means still waiting, and a value holding nothing means success.
    std::optional<std::optional<platform::Error>> finished;
    ASSERT_TRUE(repository->prefetchPositioningInfoForBuildings(
        std::nullopt, {{OBNPreloadImagesKey, false}},
        [&](const std::optional<platform::Error>& error) { finished = error; }));
    // The callback writes to a local by reference, so the test has to wait here until it has run.
    runUntil([&] { return finished.has_value(); });
    ASSERT_FALSE(finished->has_value()) << (*finished)->localizedDescription();
    OBNInPhoneFileUtil store;
    // Both counts are read back from the phone's file store, so they show that the floors and
    // beacons were saved and not just downloaded.
    EXPECT_EQ(store.modelFloorsPathsForBuildingIdentifier(kIdentifier).size(), 3u);
    EXPECT_EQ(store.parseBLEApsFromModelWithBuildingIdentifier(kIdentifier).size(), 42u);
    const auto projects = requestsTo(std::string("/api/v1/projects/") + kIdentifier);
    // A request for the project must have reached the server; the files alone wouldn't prove that.
    ASSERT_FALSE(projects.empty());
}

TEST(ModelFolderGeographyTest, BadGeographiesAndMissingFloorsAreRefusedClearly) {
    platform::testing::ScratchFolder scratch;
    // A complete geography that the reader accepts. Each case below changes one piece of it, so a
    // refusal can only come from that piece.
    const std::string good =
        R"({"identifier": "9", "name": "Hall", "outline": {"center": {"lat": 40, "lng": -3}, "width": 50,)"
        R"( "length": 20, "rotation": 0}, "floors": [{"id": 7, "level": 0, "name": "Ground", "height": 0}],)"
        R"( "beacons": {"proximityUuid": "4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615",)"
        R"( "identifiers": [{"major": 1, "minor": 2}]}})";
    const auto file = scratch.path() / "geography.json";
    struct Case {
        const char* find;
        const char* replace;
        const char* problem;
    };
    // The numbers lie just outside what is allowed, such as a latitude of 91 where 90 is the
    // limit, or break the range clearly, such as a minor of 70000 above 65535.
    for (const Case& c : {
             Case{R"("9")", R"("../9")", "\"identifier\" must be 1 to 18 digits"},
             Case{R"("width": 50)", R"("width": -5)", "width and length must be above 0"},
             Case{R"("lat": 40)", R"("lat": 91)", "centre is not a coordinate"},
             Case{R"("4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615")", R"("not-a-uuid")", "\"proximityUuid\" is not a UUID"},
             Case{R"("minor": 2)", R"("minor": 70000)", "\"minor\" must be a whole number from 0 to 65535"},
             Case{R"("floors": [)", R"("levels": [)", "missing \"floors\""},
         }) {
        // Starts again from the good text each time, so changes don't add up. The text to find
        // must occur in it, or replace would throw.
        std::string text = good;
        text.replace(text.find(c.find), std::string(c.find).size(), c.replace);
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before it is read.
        std::ofstream(file) << text;
        try {
            fixture::readGeography(file);
            // Reached only if the reader accepted the bad text, which is printed to show the case.
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& failure) {
            // Looks for the problem inside the message, which may say more around it.
            EXPECT_NE(std::string(failure.what()).find(c.problem), std::string::npos) << failure.what();
        }
    }
    // The unchanged text must still be read, which shows that the refusals above came from the
    // changes.
    std::ofstream(file) << good;
    const auto geography = fixture::readGeography(file);
    EXPECT_EQ(geography.beacons.size(), 1u);
    // A folder without the geography's floor 7.
    std::filesystem::create_directories(scratch.path() / "model" / "8");
    EXPECT_THROW(fixture::makeModelFolderDataset(scratch.path() / "model", geography), std::runtime_error);
}

}  // namespace
