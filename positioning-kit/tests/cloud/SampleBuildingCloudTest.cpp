// The kit against the fixture cloud serving the generated sample building.
#include "APIModels/OBNBuildingInfo.h"
#include "CloudTestFixture.h"
#include "Model/OBNGraph.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"
#include "platform/foundation/Files.h"

namespace {

// Fetches a generated building's information, model archive, access points and one floor plan
// through the kit's network layer and checks what arrives. The dataset is made once per process
// and copied into the options handed to CloudTest, and an API key is configured before the test
// sends its requests. The archive and plan requests take their arguments from the building
// information, so that answer has to be in before they go out.
fixture::FixtureServer::Options sampleOptions() {
    // The dataset holds everything it serves, so the generated folder goes once it is made.
    static const fixture::CloudDataset dataset = [] {
        TemporarySampleBuilding sample(SampleBuildingOptions::small(), "kit-cloud");
        return fixture::makeSampleBuildingDataset(sample.building());
    }();
    fixture::FixtureServer::Options options;
    options.dataset = dataset;
    return options;
}

class SampleBuildingCloudTest : public CloudTest {
protected:
    SampleBuildingCloudTest() : CloudTest(sampleOptions()) {}
    void SetUp() override { configureWithApiKey(); }
};

TEST_F(SampleBuildingCloudTest, BuildingInformationModelAndAccessPoints) {
    std::shared_ptr<OBNInternalBuildingInfo> info;
    WKRData archive;
    WKRBuildingsAps accessPoints;
    int answered = 0;
    // Failures count as answers too, so a failed request ends the wait below and is reported with
    // its error.
    auto failure = [&](const platform::Error& error) {
        ADD_FAILURE() << error.domain << " " << error.code;
        ++answered;
    };
    ASSERT_FALSE(network->fetchBuildingInfo(
        fixture::kSampleBuildingId,
        [&](const WKRData&, const WKRMapping& mapping) {
            info = *OBNMappingValue<std::shared_ptr<OBNInternalBuildingInfo>>(mapping);
            ++answered;
        },
        failure));
    runUntil([&] { return answered == 1; });
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->hasBuildingBeenCalibrated());
    EXPECT_EQ(info->floors.size(), 3u);
    EXPECT_EQ(info->geofences.size(), 4u);
    EXPECT_EQ(info->indoorPois.size(), 6u);
    ASSERT_TRUE(info->graph());
    EXPECT_EQ(info->graph()->nodes.size(), 9u);

    // This request and the next share the counter, so the wait is for 1 + 2 = 3 answers, in either
    // order.
    ASSERT_TRUE(network->retrieveModelWithModelInfo(
        *info->positioningBuildingInfo,
        [&](const OBNModelArchive& zip) {
            archive = platform::files::readContents(zip->path()).value_or(WKRData{});
            ++answered;
        },
        failure));
    network->retrieveModelApsForBuildings(
        {fixture::kSampleBuildingId},
        [&](const WKRData&, const WKRMapping& mapping) {
            accessPoints = *OBNMappingValue<WKRBuildingsAps>(mapping);
            ++answered;
        },
        failure);
    runUntil([&] { return answered == 3; });
    // An archive that could not be read is empty here; stopping now keeps the iterator arithmetic
    // below in range.
    ASSERT_GT(archive.size(), 4u);
    EXPECT_EQ(std::string(archive.begin(), archive.begin() + 2), "PK");
    const std::string archiveText(archive.begin(), archive.end());
    // ZIP stores entry names uncompressed in its headers, so a plain text search finds them.
    EXPECT_NE(archiveText.find("paths.json"), std::string::npos);
    EXPECT_NE(archiveText.find("floorInfo.txt"), std::string::npos);
    EXPECT_EQ(accessPoints.at(fixture::kSampleBuildingId).size(), 42u);

    std::optional<WKRData> plan;
    ASSERT_TRUE(
        network->fetchMapFromFloor(*info->floors[0], [&](const std::optional<WKRData>& bytes) { plan = bytes; }));
    runUntil([&] { return plan.has_value(); });
    // The PNG signature has one non-text byte before the letters, hence bytes 1 to 3.
    EXPECT_EQ(std::string(plan->begin() + 1, plan->begin() + 4), "PNG");
}

}  // namespace
