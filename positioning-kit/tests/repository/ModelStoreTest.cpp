// The positioning model store: unpacking archives (also nested ones) into a building's model
// folder, the generation date, floor paths in floor-id order, and bad archives that change nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "APIModels/OBNIndoorBuildingModel.h"
#include "CloudDataset.h"
#include "Model/OBNIndoorBuilding.h"
#include "NetworkRest/WKRParser.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"
#include "Utils/OBNInPhoneFileUtil.h"
#include "engine/EngineEntry.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/testing/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a missing file fails a comparison with
// expected text instead of throwing. Binary mode keeps the bytes as they were stored.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample is built on the first call and kept in a function static until the process ends, so
// the returned reference stays valid and the tests using it share one build.
const SampleBuilding& sampleBuilding() {
    static TemporarySampleBuilding sample(SampleBuildingOptions::small(), "model-store");
    return sample.building();
}

class ModelStoreTest : public ::testing::Test {
protected:
    // Dereferences the optional unchecked, so pass only whole-number identifiers; for others
    // pathForBuilding gives no value. The result must end in a slash, because the tests append
    // file and floor names to it directly.
    std::string modelFolder(const std::string& building) {
        return *OBNInPhoneFileUtil::pathForBuilding(building, false);
    }

    // The archive as a downloaded file, which the store unpacks in place.
    fs::path archiveFile(const std::string& bytes) {
        const fs::path file = scratch.path() / "download.zip";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the store opens it. Each call overwrites the same download.zip, so a
        // path from an earlier call names the newest bytes.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }

    platform::testing::ScratchFolder scratch;
    OBNInPhoneFileUtil store;
};

// Both layouts are stored for building 1, so the second pass also checks that a new archive can
// take the place of a model already stored. Each pass ends by loading the result into the engine
// from the floor paths the store reports.
TEST_F(ModelStoreTest, UnpacksTheSampleArchiveFlatOrNestedSoTheEngineLoadsIt) {
    for (auto layout : {fixture::ModelArchiveLayout::flat, fixture::ModelArchiveLayout::nestedFloors}) {
        const std::string archive = fixture::makeSampleModelArchive(sampleBuilding(), layout);
        ASSERT_TRUE(
            store.processDownloadedModelWithBuildingIdentifier("1", archiveFile(archive), "2024-03-05 12:00:00"));
        const std::string folder = modelFolder("1");
        // The date is kept as given behind the prefix, with no line break after it; an added
        // newline would break this exact comparison.
        EXPECT_EQ(readText(folder + "generation.txt"), "generationDate:2024-03-05 12:00:00");
        EXPECT_EQ(store.getLastUpdateDateFromModelInCacheWithBuildingIdentifier("1"), "2024-03-05 12:00:00");
        // The stored date means no update is needed, while a date one day later asks for one.
        EXPECT_FALSE(store.shouldUpdateModelWithBuildingId("1", "2024-03-05 12:00:00"));
        EXPECT_TRUE(store.shouldUpdateModelWithBuildingId("1", "2024-03-06 12:00:00"));
        // Nested archives became their floor folders and are gone themselves; the temporary folder is empty.
        const auto names = platform::files::contentsOfDirectory(folder).value_or(std::vector<std::string>{});
        for (const auto& name : names) EXPECT_FALSE(name.ends_with(".zip")) << name;
        EXPECT_TRUE(platform::files::contentsOfDirectory(OBNInPhoneFileUtil::tmpPath() / "buildings" / "1" / "model")
                        .value_or(std::vector<std::string>{})
                        .empty());

        std::vector<std::string> floors = store.modelFloorsPathsForBuildingIdentifier("1");
        std::vector<std::string> expected;
        // The expected paths keep the sample's own floor order, while the store sorts by floor
        // number, so the two agree only if the sample lists its floor ids in ascending order.
        for (auto id : sampleBuilding().floorIds) expected.push_back(folder + std::to_string(id.value()) + "/");
        EXPECT_EQ(floors, expected);
        EXPECT_EQ(store.parseBLEApsFromModelWithBuildingIdentifier("1").size(), sampleBuilding().beacons.size());
        EXPECT_TRUE(ios_loadModel(folder, floors, 0));
        stop();
    }
    // The list covers what is in storage, not just what this store object unpacked, so a model
    // left there by another test would make this fail.
    EXPECT_EQ(store.donwloadedModelsBuildingIds(), std::vector<std::string>{"1"});
}

// The part before the colon names the folder and gives the order. For 100, 9 and 10 the result is
// 9, 10, 100, where sorting as text would give 10, 100, 9. Lines with no colon or with two are
// skipped, as are names that climb, start at the root or begin with a dot; an empty file gives an
// empty list.
TEST_F(ModelStoreTest, FloorPathsFollowFloorNumbersAndSkipLinesThatNameNoSafeFolder) {
    struct Case {
        const char* floorInfo;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"10:10\n2:2\nnocolon\n", {"2", "10"}},
        {"100:a\n9:b\n10:c\n", {"9", "10", "100"}},
        {"3:x:y\n7:z\n", {"7"}},
        {"../../etc:x\n/abs:y\n.hidden:z\n4:w\n", {"4"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // No floor folder is in the archive, so the expected paths come from the text of
        // floorInfo.txt alone and not from what exists on disk.
        const std::string archive = fixture::zipEntries({{"floorInfo.txt", c.floorInfo}, {"config.json", "{}"}});
        // Each case replaces the model of the same building 12. In the last case, lines surviving
        // from the one before would show up as an unexpected folder 4.
        ASSERT_TRUE(store.processDownloadedModelWithBuildingIdentifier("12", archiveFile(archive), "d"));
        std::vector<std::string> expected;
        for (const auto& folder : c.folders) expected.push_back(modelFolder("12") + folder + "/");
        EXPECT_EQ(store.modelFloorsPathsForBuildingIdentifier("12"), expected) << c.floorInfo;
    }
}

// The identifier 012 is stored under folder 12, so leading zeros don't create a second model. The
// Wi-Fi file at the top level is dropped, but wifi_inside.txt inside the nested archive stays, so
// the filter must not be applied to floor contents by name.
TEST_F(ModelStoreTest, KeepsOnlyWhatBelongsToAModelAndReadsAccessPoints) {
    const std::string nested = fixture::zipEntries({{"grid.bin", "g"}, {"wifi_inside.txt", "stays"}});
    const std::string archive =
        fixture::zipEntries({{"2.zip", nested}, {"wifi_ap.data", "w"}, {"ble_AP.data", " 10001 ,10002 , 20001 ,\n"}});
    ASSERT_TRUE(store.processDownloadedModelWithBuildingIdentifier("012", archiveFile(archive), "g1"));
    const std::string folder = modelFolder("12");
    EXPECT_EQ(readText(folder + "2/grid.bin"), "g");
    EXPECT_EQ(readText(folder + "2/wifi_inside.txt"), "stays");
    EXPECT_FALSE(platform::files::exists(folder + "wifi_ap.data"));
    EXPECT_FALSE(platform::files::exists(folder + "2.zip"));
    // The text has spaces around the ids, a trailing comma and a line break; the ids must come
    // back trimmed and without an empty fourth element.
    EXPECT_EQ(store.parseBLEApsFromModelWithBuildingIdentifier("12"),
              (std::vector<std::string>{"10001", "10002", "20001"}));
}

// One budget has to cover the outer archive and the nested ones together. The inner archives
// unpack to 6000 bytes each, so 12000 in total goes over 10000 although one alone would fit.
// Entries add up as 2 outer plus 2 and 2 inner, 6 in all, which is over 5; counting just the 4
// inner ones would wrongly pass.
TEST_F(ModelStoreTest, NestedArchivesUnpackWithinTheOuterArchivesLimits) {
    const std::string inner = fixture::zipEntries({{"a", std::string(3000, 'a')}, {"b", std::string(3000, 'b')}});
    const std::string archive = fixture::zipEntries({{"1.zip", inner}, {"2.zip", inner}});
    struct Case {
        const char* what;
        platform::zip::ExtractLimits limits;
        bool stored;
    };
    // The accepted case must come first: it stores the model that the two refused cases then have
    // to leave alone.
    const Case cases[] = {
        {"room for all", {1 << 20, 1 << 20, 100}, true},
        {"bytes for one inner archive only", {1 << 20, 10000, 100}, false},
        {"entries for one inner archive only", {1 << 20, 1 << 20, 5}, false},
    };
    for (const Case& c : cases) {
        OBNInPhoneFileUtil limited;
        limited.unpackLimits = c.limits;
        EXPECT_EQ(limited.processDownloadedModelWithBuildingIdentifier("6", archiveFile(archive), c.what), c.stored)
            << c.what;
    }
    // Read after both refusals, this shows that a run stopped by a limit did not remove or cut
    // short the model from the first case.
    EXPECT_EQ(readText(modelFolder("6") + "2/b"), std::string(3000, 'b'));
}

TEST_F(ModelStoreTest, ABadDownloadLeavesTheStoredModelInPlace) {
    const std::string good = fixture::zipEntries({{"floorInfo.txt", "1:1\n"}, {"1/grid.bin", "old"}});
    ASSERT_TRUE(store.processDownloadedModelWithBuildingIdentifier("5", archiveFile(good), "old-date"));
    // The outer archive is valid and the fault appears only when floor.zip is opened, so the
    // stored model must not be replaced until the nested archives have unpacked too.
    const std::string nestedBad = fixture::zipEntries({{"floor.zip", "not an archive"}});
    const std::string climbing = fixture::zipEntries({{"../../../outside.txt", "x"}});
    const std::string absolute = fixture::zipEntries({{"/tmp/palvexa-absolute.txt", "x"}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A zip keeps its directory at the end, so the first half of a good archive has none. The
    // empty archive is well formed but holds no entries, and it is refused as well, since
    // accepting it would replace a working model with nothing.
    const Case cases[] = {
        {"not a zip", "{\"error\": \"not found\"}"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"climbing entry", climbing},
        {"absolute entry", absolute},
        {"broken nested archive", nestedBad},
        {"empty archive", fixture::zipEntries({})},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(store.processDownloadedModelWithBuildingIdentifier("5", archiveFile(c.bytes), "new-date"))
            << c.what;
        // Contents and date are checked together: if a failed download changed just the date, the
        // old model would pass for the new one and not be fetched again.
        EXPECT_EQ(readText(modelFolder("5") + "1/grid.bin"), "old") << c.what;
        EXPECT_EQ(store.getLastUpdateDateFromModelInCacheWithBuildingIdentifier("5"), "old-date") << c.what;
    }
    EXPECT_FALSE(platform::files::exists(scratch.path() / "outside.txt"));
    EXPECT_FALSE(platform::files::exists("/tmp/palvexa-absolute.txt"));
}

// Being numeric is not enough: -5 and 5.5 are refused along with text and climbing paths. The
// refusal has to hold both where the path is made and where an archive is stored.
TEST_F(ModelStoreTest, IdentifiersThatAreNotWholeNumbersNameNoFolder) {
    const std::string archive = fixture::zipEntries({{"floorInfo.txt", "1:1\n"}});
    for (const char* identifier : {"../5", "5/..", "", "-5", "5.5", "abc"}) {
        EXPECT_FALSE(OBNInPhoneFileUtil::pathForBuilding(identifier, false)) << identifier;
        EXPECT_FALSE(store.processDownloadedModelWithBuildingIdentifier(identifier, archiveFile(archive), "d"))
            << identifier;
        // An identifier that can't be stored still answers that an update is needed, because no
        // current model exists for it. The answer is therefore no promise that storing will
        // succeed.
        EXPECT_TRUE(store.shouldUpdateModelWithBuildingId(identifier, "d"));
    }
}

// Before anything is stored, both existence checks fail and an update is due. Once stored with
// 2024, the model counts as existing for a building record that says 2024, and no longer does when
// the record says 2025.
TEST_F(ModelStoreTest, AModelIsCurrentOnlyWithItsGenerationDate) {
    OBNIndoorBuilding building;
    building.identifier = OBNNumber(7LL);
    building.model = std::make_shared<OBNIndoorBuildingModel>();
    building.model->generatedAt = "2024";
    EXPECT_FALSE(store.existModelForBuilding(building));
    EXPECT_FALSE(store.existModelForBuildingIdentifier("7"));
    EXPECT_TRUE(store.shouldUpdateModelWithBuildingId("7", "2024"));
    ASSERT_TRUE(store.processDownloadedModelWithBuildingIdentifier("7", archiveFile(fixture::zipEntries({{"a", "b"}})),
                                                                   "2024"));
    EXPECT_TRUE(store.existModelForBuilding(building));
    // An empty or absent date can't confirm that the stored model is current, so both ask for an
    // update.
    EXPECT_TRUE(store.shouldUpdateModelWithBuildingId("7", ""));
    EXPECT_TRUE(store.shouldUpdateModelWithBuildingId("7", std::nullopt));
    building.model->generatedAt = "2025";
    EXPECT_FALSE(store.existModelForBuilding(building));
    // The path depends on the identifier and not on the date, so it is still given for a model
    // that is out of date.
    EXPECT_EQ(*store.modelPathForBuilding(building), modelFolder("7"));
}

// Dates are matched as moments, not as text. 12:00 at +01:00 is 11:00 UTC, so the 11:00Z form and
// the GMT+01:00 form are current, while 12:00Z is an hour later and is not.
TEST_F(ModelStoreTest, AModelStoredWithTheCloudsDateIsCurrentForThatMoment) {
    const std::string cloudDate = "2024-03-05T12:00:00.000+01:00";
    ASSERT_TRUE(store.processDownloadedModelWithBuildingIdentifier("8", archiveFile(fixture::zipEntries({{"a", "b"}})),
                                                                   cloudDate));
    struct Case {
        const char* generation;
        bool current;
    };
    const Case cases[] = {
        {"2024-03-05T12:00:00.000+01:00", true},    {"2024-03-05T11:00:00.000Z", true},
        {"2024-03-05T12:00:00.000GMT+01:00", true}, {"2024-03-05T12:00:00.000Z", false},
        {"2024-03-06T12:00:00.000+01:00", false},
    };
    for (const Case& c : cases) {
        // The building record carries the date as the kit describes it, the download check the cloud's text.
        OBNIndoorBuilding building;
        building.identifier = OBNNumber(8LL);
        building.model = std::make_shared<OBNIndoorBuildingModel>();
        const auto date = WKRParser::dateFromString(std::string(c.generation));
        ASSERT_TRUE(date) << c.generation;
        building.model->generatedAt = OBNDateDescription(*date);
        EXPECT_EQ(store.existModelForBuilding(building), c.current) << c.generation;
        EXPECT_EQ(store.shouldUpdateModelWithBuildingId("8", c.generation), !c.current) << c.generation;
    }
}

}  // namespace
