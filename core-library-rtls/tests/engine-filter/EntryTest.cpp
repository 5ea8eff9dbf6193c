// The entry functions: loading, dispatch, the answers through the callback and stop.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Responses.pb.h"
#include "HostileInput.h"
#include "SampleModel.h"
#include "engine/EngineEntry.h"
#include "engine/filter/InfoThread.h"

namespace {

using rtls::inputMessages::Config;
using rtls::inputMessages::OrbenaMessage;
using rtls::responseMessages::Response;

// The engine's callback has no argument for user data, so the answers are collected in a variable
// of the file, which SetUp empties for each test.
std::vector<Response> answers;

// The bytes are parsed into a message of its own before returning, so nothing keeps the pointer.
// ASSERT_TRUE leaves only this function: an unreadable answer fails the test and is not added to
// the list.
void collect(std::uint8_t* bytes, std::int32_t length) {
    Response response;
    ASSERT_TRUE(response.ParseFromArray(bytes, length));
    answers.push_back(response);
}

// The encoded bytes live only until this function returns, so the engine may not hold on to them.
void send(const OrbenaMessage& envelope) {
    const std::string bytes = envelope.SerializeAsString();
    ios_sendMessage(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));
}

OrbenaMessage initAt(std::uint64_t floor) {
    OrbenaMessage envelope;
    envelope.set_mac(5);
    envelope.set_timestamp(777);
    envelope.set_buildingid(99);
    auto& init = *envelope.mutable_init();
    init.set_floor(floor);
    init.set_x(60.0f);
    init.set_y(30.0f);
    init.set_yaw(1.25f);
    init.set_radius(2.0f);
    return envelope;
}

class EntryTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sample = new SampleModel(); }
    static void TearDownTestSuite() {
        // The engine is stopped before the sample it was loaded from goes away.
        stop();
        delete sample;
    }
    void SetUp() override {
        answers.clear();
        // Set again for each test, because one of them replaces it with null and a stop does not
        // clear it.
        ios_set_callback(collect);
    }
    void TearDown() override { stop(); }

    // The last argument picks the kind of model: 0 loads a building from its model and floor
    // paths, 1 a power proximity model from a beacons file.
    void load() { ios_loadModel(sample->building.modelPath, sample->building.floorPaths, 0); }

    static std::uint64_t beaconOnFloor(std::uint32_t floor) { return sample->beaconOnFloor(floor).identifier; }

    static inline SampleModel* sample = nullptr;
};

TEST_F(EntryTest, ConfigIsSilentAndInitIsAnsweredBeforeTheCallReturns) {
    load();
    OrbenaMessage config;
    config.mutable_config()->set_motionmode(Config::WALK);
    send(config);
    EXPECT_TRUE(answers.empty());

    struct Case {
        std::uint64_t floor;
        std::uint64_t level;
    };
    // Only the low 32 bits of the floor reach the answer: 2^32 + 2 is reported as level 2, while
    // 4294967295 just fits and comes back unchanged.
    for (const Case c : {Case{2, 2}, Case{(std::uint64_t{1} << 32) + 2, 2}, Case{4294967295u, 4294967295u}}) {
        answers.clear();
        send(initAt(c.floor));
        ASSERT_EQ(answers.size(), 1u);
        const Response& answer = answers[0];
        ASSERT_TRUE(answer.has_positioning());
        EXPECT_EQ(answer.positioning().level(), c.level) << c.floor;
        EXPECT_FALSE(answer.positioning().converged());
        EXPECT_EQ(answer.positioning().pose().x(), 60.0f);
        EXPECT_EQ(answer.positioning().pose().yaw(), 1.25f);
        EXPECT_EQ(answer.mac(), 5u);
        EXPECT_EQ(answer.timestamp(), 777u);
        // The message carried building 99 and radius 2, and neither is repeated.
        EXPECT_EQ(answer.debugbuilding(), 0u) << "an init answer repeats only mac and timestamp";
        EXPECT_EQ(answer.positioning().radius(), 0.0f);
        EXPECT_FALSE(answer.positioning().has_debugpositioning());
    }
}

TEST_F(EntryTest, AnswersForEveryEngineState) {
    load();
    // The engine has no estimate yet, and a set without readings gives it none, so the state is
    // unknown.
    send(bleSet(1000, {}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers.back().has_unknown());

    // Eleven sets one second apart, each with two known beacons of the top floor. Floor index 2 is
    // answered as level 3, the building's own floor id.
    for (std::uint64_t second = 2; second <= 12; ++second) {
        send(bleSet(second * 1000, {{beaconOnFloor(2), -58}, {beaconOnFloor(2) + 1, -75}}));
    }
    ASSERT_TRUE(answers.back().has_positioning());
    EXPECT_EQ(answers.back().positioning().level(), 3u);
    EXPECT_EQ(answers.back().positioning().debugpositioning().numblesmatched(), 2u);

    // Sets without any reading still count towards leaving the building, and the last of these 45
    // is answered that way.
    for (std::uint64_t second = 13; second < 13 + 45; ++second) {
        send(bleSet(second * 1000, {}));
    }
    EXPECT_TRUE(answers.back().has_outofbuilding()) << "45 sets without a known transmitter";
}

TEST_F(EntryTest, AnEmptyEstimateAnswersInvalidPose) {
    load();
    OrbenaMessage config;
    config.mutable_config()->set_motionmode(Config::RADIOMAX);
    config.mutable_config()->set_useble(true);
    send(config);
    // A known beacon at no signal: matched, but nothing to score, so no cell wins.
    send(bleSet(1000, {{beaconOnFloor(0), -100}}));
    // The config gave no answer, so the only one belongs to the set.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].has_invalid());
}

TEST_F(EntryTest, IgnoredMessagesAndBadCallsChangeNothing) {
    // With nothing loaded, messages of any kind are dropped without an answer, the init included.
    send(bleSet(1000, {{beaconOnFloor(0), -60}}));
    send(initAt(2));
    send(OrbenaMessage{});
    EXPECT_TRUE(answers.empty()) << "nothing loaded";

    load();
    OrbenaMessage ping;
    ping.mutable_ping();
    send(ping);
    OrbenaMessage status;
    status.mutable_status()->mutable_batterylevel()->set_level(50);
    send(status);
    send(OrbenaMessage{});
    // Bytes that are no message, a null pointer with a positive length and a negative length must
    // all be turned away before they reach the engine.
    const std::uint8_t garbage[] = {0xFF, 0xFF, 0xFF};
    ios_sendMessage(garbage, 3);
    ios_sendMessage(nullptr, 10);
    ios_sendMessage(garbage, -1);
    EXPECT_TRUE(answers.empty());
    send(bleSet(1000, {}));
    EXPECT_EQ(answers.size(), 1u) << "the engine still answers";
}

TEST_F(EntryTest, WithoutACallbackTheAnswerIsDroppedAfterTheSetIsProcessed) {
    load();
    // Calling an empty std::function throws std::bad_function_call. The engine catches it inside
    // the entry function and writes the line checked below, so the caller sees no exception.
    ios_set_callback(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(send(bleSet(1000, {})));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "engine: dropped a message: bad_function_call\n");
    ios_set_callback(collect);
    // One answer shows that the engine survived the failed callback and that the earlier answer
    // was dropped, not kept for later.
    send(bleSet(2000, {}));
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(EntryTest, StopThenLoadAnswersThroughTheEarlierCallback) {
    // Stopping with nothing loaded, even twice, must do nothing. The callback from SetUp stays in
    // place through the stops, so it is not set again before the loads.
    stop();
    stop();
    load();
    // The information is kept under key 0, and its feature counts match the number of beacons and
    // access points in the sample.
    ASSERT_EQ(buildingsInfo().size(), 1u);
    EXPECT_EQ(buildingsInfo().at(0).floorCount, 3);
    EXPECT_EQ(buildingsInfo().at(0).bleFeatureCount, static_cast<std::int32_t>(sample->building.beacons.size()));
    EXPECT_EQ(buildingsInfo().at(0).wifiFeatureCount, static_cast<std::int32_t>(sample->building.accessPoints.size()));
    stop();
    send(bleSet(1000, {}));
    EXPECT_TRUE(answers.empty());
    load();
    load();  // a second load replaces the first
    send(bleSet(1000, {}));
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(EntryTest, PowerProximityLoadIgnoresFloorsAndKeepsBuildingsInfo) {
    load();
    stop();
    // The floor folder does not exist and is ignored in this mode. This load adds no building
    // information, so the single entry is still that of the load before the stop.
    ios_loadModel(sample->building.beaconsFile, {"ignored/"}, 1);
    EXPECT_EQ(buildingsInfo().size(), 1u);
    // 4294967298 is 2^32 + 2, cut to level 2 in this mode as well.
    send(initAt(4294967298u));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].positioning().level(), 2u);
    send(bleSet(1000, {{beaconOnFloor(1), -55}}));
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(answers[1].has_positioning());
    // The beacon is on floor index 1, which is answered as level 2, along with an area that the
    // building model does not report.
    EXPECT_EQ(answers[1].positioning().level(), 2u);
    EXPECT_NE(answers[1].positioning().areaidentifier(), 0u);
}

TEST_F(EntryTest, ALoadThatFailsSaysWhyAndLeavesTheLoadedBuilding) {
    // This building must still answer after the second load fails.
    EXPECT_TRUE(ios_loadModel(sample->building.modelPath, sample->building.floorPaths, 0));
    const std::string missing = sample->folder.string() + "/missing/";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ios_loadModel(missing, {missing + "1/"}, 0));
    // The line names the model path, the floor folder at fault and both grid file names that were
    // tried.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "engine: kept the building loaded before; could not load " + missing + ": " + missing +
                  "1/: the floor has no grid file (trainerMap_2.orbena or trainerMap.orbena)\n");
    send(bleSet(1000, {}));
    EXPECT_EQ(answers.size(), 1u);
}

// Found by fuzzing: a path point far outside the map, and an initial pose on a floor the building
// lacks followed by a vehicle standing still, each once took a set down.
TEST_F(EntryTest, HostileMessagesAreHandledOrDroppedNeverThrown) {
    load();
    // A dropped message would be reported on stderr, so an empty capture together with one answer
    // shows that the set was really processed.
    testing::internal::CaptureStderr();
    send(setWithFarOffPath());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(EntryTest, AnInitOnAnUnknownFloorIsNoPoseInEveryMotionMode) {
    const std::uint64_t beacon = beaconOnFloor(1);
    for (const auto mode : {Config::WALK, Config::DRIVE, Config::RADIOMAX, Config::VEHICLE_VISUAL_ODOMETRY,
                            Config::WALK_VISUAL_ODOMETRY}) {
        SCOPED_TRACE(Config::MotionMode_Name(mode));
        // Each mode starts from a fresh load and ends with a stop, so no estimate carries over to
        // the next one.
        load();
        // A normal set comes first, so the engine already has a state when the mode changes and
        // the unusable init arrives.
        send(bleSet(1000, {{beacon, -55}}));
        OrbenaMessage config;
        config.mutable_config()->set_motionmode(mode);
        config.mutable_config()->set_useble(true);
        send(config);
        send(initAt(99));
        // Drops the answers to the first set and to the init itself, leaving only those of the
        // three sets below to be counted.
        answers.clear();
        testing::internal::CaptureStderr();
        for (std::uint64_t second = 2; second <= 4; ++second) {
            send(bleSet(second * 1000, {{beacon, -55}}));
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no set was dropped";
        ASSERT_EQ(answers.size(), 3u);
        for (const Response& answer : answers) {
            // Never a pose on a floor the building lacks (it would answer level 0).
            EXPECT_TRUE(answer.has_invalid() || (answer.has_positioning() && answer.positioning().level() >= 1 &&
                                                 answer.positioning().level() <= 3))
                << answer.DebugString();
        }
        if (mode == Config::VEHICLE_VISUAL_ODOMETRY) {
            EXPECT_TRUE(answers.back().has_invalid()) << "a vehicle standing still keeps no estimate";
        }
        stop();
    }
}

}  // namespace
