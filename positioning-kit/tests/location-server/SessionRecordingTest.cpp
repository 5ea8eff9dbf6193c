// Session recording against the loopback kit cloud, on virtual time: file names and head records,
// the 900-second roll, packing and uploading at start, roll and stop, and what stays for later.
#include <algorithm>

#include "APIModels/OBNBuildingInfo.h"
#include "CloudTestFixture.h"
#include "Location/Internal/Log/OBNFileUtils.h"
#include "Location/Internal/Log/OBNServerMessageLogger.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Model/OBNLocation.h"
#include "Repository/OBNInternalCommunicationManager.h"
#include "SessionFile.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/ZipArchive.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSessionStart = 1'700'000'000.0;  // 2023-11-14 22:13:20 UTC

// Callers choose the building identifier, while the positioning identifier stays "900". The two
// differ on purpose for the checks: expected file names contain _42_ and upload paths contain
// /buildings/42/, so a name built from the other identifier would fail.
OBNInternalBuildingInfo buildingInfo(const std::string& identifier) {
    OBNInternalBuildingInfo info;
    info.building = std::make_shared<OBNBuilding>();
    info.building->identifier = identifier;
    info.positioningBuildingInfo = std::make_shared<OBNPositioningBuildingInfo>();
    info.positioningBuildingInfo->identifier = "900";
    info.modelGenerationDateJsonFormat = "2024-01-02T03:04:05Z";
    return info;
}

// The timestamp doubles as a marker by which a test recognises the envelope when it reads the
// session file back. The session timestamp is left unset here, because the logger has to fill it
// in.
OBNMOrbenaMessage setEnvelope(std::uint64_t timestamp) {
    OBNMOrbenaMessage envelope;
    envelope.set_timestamp(timestamp);
    envelope.mutable_set()->mutable_barometer()->set_pressure(1000.0f);
    return envelope;
}

// Matches by the end of the name instead of path::extension(), which would give ".sim" for a name
// ending in ".proto.sim". The suffix ".sim" finds both files of a pair, and so does ".proto.sim",
// since the answers file ends in ".loc.proto.sim".
std::vector<fs::path> filesIn(const fs::path& folder, const std::string& extension) {
    std::vector<fs::path> found;
    // The recursive iterator throws when its folder does not exist, and a test may ask before
    // anything has been written there.
    if (!fs::exists(folder)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() >= extension.size() &&
            name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            found.push_back(entry.path());
    }
    // Directory iteration has no defined order. Sorting puts ".loc.proto.sim" before ".proto.sim"
    // within a pair, so index 0 is the answers file and index 1 the sent messages; the tests index
    // by that.
    std::sort(found.begin(), found.end());
    return found;
}

class SessionRecording : public CloudTest {
protected:
    void SetUp() override {
        configureWithApiKey();
        // File names carry the local date and time, so the zone must be fixed for the expected
        // 20231114-221320 to hold on a machine in another zone.
        platform::dates::setDeviceTimeZone("UTC");
        executor.clock().setSecondsSince1970(kSessionStart);
    }
    ~SessionRecording() override { platform::dates::setDeviceTimeZone(""); }

    // The initial position decides whether an init record stands among the head records: with it a
    // file starts with location request, init and config, without it with location request and
    // config. Tests that count records depend on this flag.
    std::shared_ptr<OBNServerMessageLogger> makeLogger(const std::string& building, bool withInitialPosition = true) {
        OBNLocationRequest request;
        request.buildingID = building;
        std::shared_ptr<OBNLocation> estimate;
        if (withInitialPosition) {
            auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{}, building, "1",
                                                    OBNCartesianCoordinate::coordinateWithX(1, 2));
            estimate = std::make_shared<OBNLocation>(0.0, point, 0.0f, 0.0f, 1, 3.0f, "phone");
        }
        // Read once and passed to both the handler and the logger, so that file names and recorded
        // envelopes belong to the same session.
        OBNDate session = OBNCurrentDate();
        auto handler = std::make_shared<OBNLoggerSimHandler>(session, building, uploads);
        return std::make_shared<OBNServerMessageLogger>(buildingInfo(building), session, request, estimate, handler);
    }

    // Drains the queues until the cloud's answers have brought the condition about.
    void settleUntil(const std::function<bool()>& done) {
        // Each poll drains the queues before it looks, so the condition is judged after the work
        // already posted has run, and work that a later answer posts is picked up by the next
        // poll.
        runUntil([&] {
            executor.runUntilIdle();
            return done();
        });
    }
    // Waited for together with the upload count, because the server has counted a request before
    // the client can act on its answer and remove the archive.
    bool noArchiveWaits() const { return filesIn(OBNFileUtils::getLogsPath(), ".zip").empty(); }
    // Searching backwards from position 0 can match at the start of the line alone, which makes
    // this a prefix test.
    size_t consoleLinesStarting(const std::string& start) const {
        return static_cast<size_t>(std::count_if(consoleLines.begin(), consoleLines.end(),
                                                 [&](const auto& line) { return line.rfind(start, 0) == 0; }));
    }

    // Counts requests that reached the server whatever the answer, so a failed upload and its
    // retry make two.
    size_t uploadsTo(const std::string& building) const {
        return requestsTo("/api/v1/buildings/" + building + "/sim_files").size();
    }

    // Shared by the loggers a test makes, so it outlives a logger that is dropped halfway through.
    std::shared_ptr<OBNInternalCommunicationManager> uploads =
        std::make_shared<OBNInternalCommunicationManager>(network);
};

}  // namespace

TEST_F(SessionRecording, AShortRunWritesOnePairWithHeadRecordsAndUploadsItAtStop) {
    auto logger = makeLogger("42");
    logger->startLoggingServerMessages();
    settleUntil([&] { return logger->hasSentSession(); });
    EXPECT_EQ(requestsTo("/api/v1/realtime/metadata").size(), 1u);
    EXPECT_EQ(uploadsTo("42"), 0u);  // nothing recorded yet

    // The names checked below still say 22:13:20 although the messages are written two seconds
    // later: writing does not move the time in the name.
    executor.advanceBy(2.0);
    logger->writeMsg(setEnvelope(11));
    OBNRResponse answer;
    answer.mutable_positioning()->set_level(1);
    logger->writeResponse(answer);
    executor.runUntilIdle();

    auto run = logger->simFileHandler()->runFolder();
    auto sims = filesIn(run, ".sim");
    ASSERT_EQ(sims.size(), 2u);
    const std::string device = OBNServices::deviceID();
    // The name is made of the device, the session start in seconds, the date and time, the
    // building and the number of the pair within the run.
    EXPECT_EQ(sims[0].filename(), device + "_1700000000_20231114-221320_42_1.loc.proto.sim");
    EXPECT_EQ(sims[1].filename(), device + "_1700000000_20231114-221320_42_1.proto.sim");

    Session sent = readSessionFile(sims[1].string());
    // Three head records come first, then the one envelope written above.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_TRUE(sent[0].has_locationrequest());
    EXPECT_TRUE(sent[1].has_init());
    EXPECT_TRUE(sent[2].has_config());
    EXPECT_EQ(sent[3].timestamp(), 11u);
    // The envelope was built without a session timestamp, so this shows that the logger stamps
    // what it writes, head records included.
    for (const auto& envelope : sent) EXPECT_EQ(envelope.timestampsession(), 1'700'000'000u);

    auto answerBytes = *platform::files::readContents(sims[0]);
    std::string answers(answerBytes.begin(), answerBytes.end());
    std::size_t offset = 0;
    OBNRResponse recorded;
    // The first record is already the answer, as the answers file has no head records. The offset
    // moves past what was read, so the failing second read below proves there was exactly one.
    ASSERT_TRUE(rtls::readDelimited(answers, offset, recorded));
    EXPECT_EQ(recorded.positioning().level(), 1u);
    EXPECT_EQ(recorded.timestampsession(), 1'700'000'000u);
    EXPECT_FALSE(rtls::readDelimited(answers, offset, recorded));

    logger->stopLoggingServerMessages();
    logger->writeMsg(setEnvelope(12));  // after stop: ignored
    // Stopping packs the pair and uploads it. Both conditions are needed, or the checks for an
    // empty folder could run before the archive is removed.
    settleUntil([&] { return uploadsTo("42") == 1 && noArchiveWaits(); });
    EXPECT_TRUE(filesIn(OBNFileUtils::getLogsPath(), ".sim").empty());
    EXPECT_TRUE(filesIn(OBNFileUtils::getLogsPath(), ".zip").empty());  // uploaded, then removed
    // The metadata went out at the start, and stopping does not send it again.
    EXPECT_EQ(requestsTo("/api/v1/realtime/metadata").size(), 1u);
}

TEST_F(SessionRecording, FortyMinutesRollTwiceIntoThreePairsPackedAtEachRollAndAtStop) {
    // A hundred failures outlast the six upload tries of this run, so none of the three archives
    // is removed.
    server.failNext("/api/v1/buildings/42/sim_files", 500, 100);  // archives stay to be looked at
    auto logger = makeLogger("42", false);
    logger->startLoggingServerMessages();
    // 2400 seconds hold two full stretches of 900 and a last one of 600. Time advances before the
    // write, so a roll that falls due in a given second comes before that second's envelope.
    for (int second = 1; second <= 2400; ++second) {
        executor.advanceBy(1.0);
        logger->writeMsg(setEnvelope(static_cast<std::uint64_t>(second)));
        if (second == 900 || second == 1800) {
            // The roll ran on the queue as the time came: the new pair opened with its head records,
            // and this second's envelope follows them.
            executor.runUntilIdle();
            auto sims = filesIn(logger->simFileHandler()->runFolder(), ".proto.sim");
            // Two files mean that the earlier pair has already been packed and its files removed
            // from the run folder.
            ASSERT_EQ(sims.size(), 2u);
            Session sent = readSessionFile(sims.back().string());
            ASSERT_EQ(sent.size(), 3u);
            EXPECT_TRUE(sent[0].has_locationrequest());
            EXPECT_TRUE(sent[1].has_config());
            EXPECT_EQ(sent[2].timestamp(), static_cast<std::uint64_t>(second));
        }
    }
    logger->stopLoggingServerMessages();
    // Each roll and the stop try every archive waiting: 1 + 2 + 3.
    settleUntil([&] { return consoleLinesStarting("There was an error uploading zip file at:") == 6; });
    // The archives lie in a folder named after the building. Their names differ first in the time,
    // so sorting by name also puts them in order of packing.
    auto archives = filesIn(OBNFileUtils::getLogsPath() / "42", ".zip");
    ASSERT_EQ(archives.size(), 3u);
    const std::string device = OBNServices::deviceID();
    // An archive is named after the moment of packing, not of opening: 22:13:20 plus 900 seconds
    // is 22:28:20, plus 1800 is 22:43:20, and the stop after 2400 gives 22:53:20. The session
    // start in front stays the same.
    EXPECT_EQ(archives[0].filename(), device + "_1700000000_20231114-222820_42_1.zip");
    EXPECT_EQ(archives[1].filename(), device + "_1700000000_20231114-224320_42_2.zip");
    EXPECT_EQ(archives[2].filename(), device + "_1700000000_20231114-225320_42_3.zip");
    std::size_t sets = 0;
    for (const auto& archive : archives) {
        // Unpacking into a new folder for each archive keeps the pairs apart, so the count of two
        // files below concerns this archive alone.
        auto unpacked = platform::zip::extractToNewFolder(archive, root);
        ASSERT_TRUE(unpacked);
        auto pair = filesIn(*unpacked, ".sim");
        ASSERT_EQ(pair.size(), 2u);
        sets += readSessionFile(pair[1].string()).size() - 2;  // less the head records
    }
    // The pairs hold envelopes 1 to 899, 900 to 1799 and 1800 to 2400, which is 899 + 900 + 601 =
    // 2400. Nothing is lost or written twice at a roll.
    EXPECT_EQ(sets, 2400u);
}

TEST_F(SessionRecording, LeftoversOfAnEarlierRunGoUnderTheirOwnBuildingAndFailedUploadsWait) {
    auto abandoned = makeLogger("7");
    abandoned->startLoggingServerMessages();
    // Waiting here gets this run's metadata out before failures are set up below, so the metadata
    // failure hits the next run's request.
    settleUntil([&] { return abandoned->hasSentSession(); });
    abandoned->writeMsg(setEnvelope(1));
    executor.runUntilIdle();
    // That run ends without a stop, as when the app is killed; the next run, in another building,
    // finds its files.
    abandoned.reset();
    // The next session starts at 1,700,000,060, so its names differ from those of the abandoned
    // run in the session second too.
    executor.advanceBy(60.0);
    // One failure each: the first try at the start of the next run fails, and the retry at the
    // roll gets through.
    server.failNext("/api/v1/buildings/7/sim_files", 500);
    server.failNext("/api/v1/realtime/metadata", 500);
    auto next = makeLogger("42");
    next->startLoggingServerMessages();
    settleUntil([&] {
        return consoleLinesStarting("There was an error uploading zip file at:") == 1 &&
               next->simFileHandler()->hasMetadataFile();
    });
    // The leftover pair was sent under building 7, to which it belongs, and not under the building
    // of the run that found it.
    EXPECT_EQ(uploadsTo("7"), 1u);
    EXPECT_EQ(uploadsTo("42"), 0u);
    auto waiting = filesIn(OBNFileUtils::getLogsPath() / "7", ".zip");
    ASSERT_EQ(waiting.size(), 1u);  // kept after the failed upload
    auto unpacked = platform::zip::extractToNewFolder(waiting[0], root);
    ASSERT_TRUE(unpacked);
    auto packed = filesIn(*unpacked, ".sim");
    ASSERT_EQ(packed.size(), 2u);
    // The files inside keep the building and pair number of the run that recorded them.
    for (const auto& file : packed) EXPECT_NE(file.filename().string().find("_7_1."), std::string::npos);
    EXPECT_FALSE(next->hasSentSession());
    EXPECT_TRUE(next->simFileHandler()->hasMetadataFile());

    // The first roll retries both; the metadata is then sent once and its file removed.
    executor.advanceBy(900.0);
    // No envelope is written in this run, yet the roll uploads a pair for building 42 and the stop
    // uploads another.
    settleUntil([&] { return noArchiveWaits() && next->hasSentSession(); });
    EXPECT_EQ(uploadsTo("7"), 2u);
    EXPECT_EQ(uploadsTo("42"), 1u);
    EXPECT_FALSE(next->simFileHandler()->hasMetadataFile());
    next->stopLoggingServerMessages();
    settleUntil([&] { return uploadsTo("42") == 2 && noArchiveWaits(); });
    EXPECT_EQ(requestsTo("/api/v1/realtime/metadata").size(), 3u);  // one per run's start, one retry
}
