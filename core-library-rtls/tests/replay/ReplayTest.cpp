// Walks with hostile messages and damaged models, replayed as the `replay` command does: each
// ends with every set answered or as a clear load error, never with the replay cut short.
#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "HostileInput.h"
#include "Replay.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"

namespace {

using rtls::inputMessages::OrbenaMessage;

// Simulates short walks through a small generated building, damages either the messages or the
// model files, and passes the result to replaySession. One building is created before the first
// test and shared by the whole suite through a static pointer. A test that deletes a model file
// generates its own building, so the shared one stays intact for the others. The checks compare
// answers with sets, or look for the exception and its reason on stderr.
class ReplayTest : public testing::Test {
protected:
    static void SetUpTestSuite() { sample = new TemporarySampleBuilding(SampleBuildingOptions::small(), "replay"); }
    static void TearDownTestSuite() { delete sample; }

    static const SampleBuilding& building() { return sample->building(); }

    // The first `seconds` of the clean walk: its config, its init, then one set per second.
    static Session cleanWalk(std::uint32_t seconds) {
        WalkScenario scenario = WalkScenario::named("clean");
        scenario.seconds = seconds;
        return simulateWalk(building(), scenario).session;
    }

    static inline TemporarySampleBuilding* sample = nullptr;
};

std::size_t setCount(const Session& session) {
    return static_cast<std::size_t>(std::count_if(session.begin(), session.end(),
                                                  [](const OrbenaMessage& envelope) { return envelope.has_set(); }));
}

}  // namespace

TEST_F(ReplayTest, APathPointFarOffTheMapLeavesEverySetAnswered) {
    Session session = cleanWalk(20);
    // With config at 0 and init at 1, index 10 is the ninth set. MergeFrom adds the path to that
    // second's readings instead of replacing them.
    session[10].mutable_set()->MergeFrom(setWithFarOffPath().set());
    const ReplaySummary summary = replaySession(building().modelPath, session, nullptr);
    EXPECT_EQ(summary.sets, setCount(session));
    EXPECT_EQ(summary.answers, summary.sets);
}

TEST_F(ReplayTest, AnInitialPoseOnAnUnknownFloorInAStandingVehicleIsAnsweredAsNoPose) {
    const Session walk = cleanWalk(12);
    Session session(walk.begin(), walk.begin() + 3);  // config, init, the first set
    for (const OrbenaMessage& envelope : standingVehicleOnAnUnknownFloor()) {
        session.push_back(envelope);
    }
    // The rest of the walk comes from the separate const copy, so growing session does not
    // invalidate these iterators.
    session.insert(session.end(), walk.begin() + 3, walk.end());

    std::vector<ReplayAnswer> answers;
    const ReplaySummary summary = replaySession(building().modelPath, session, nullptr, &answers);
    ASSERT_EQ(summary.answers, setCount(session));
    // Answer 0 belongs to the set placed before the inserted messages, so the expected kind is
    // checked from answer 1 on.
    for (std::size_t k = 1; k < answers.size(); ++k) {
        EXPECT_EQ(answers[k].kind, ReplayAnswer::Kind::invalidPose) << "set " << k;
    }
}

TEST_F(ReplayTest, AModelWithoutItsBleFeatureIndexReplaysTheWholeWalk) {
    const TemporarySampleBuilding withoutIndex(SampleBuildingOptions::small(), "replay-no-ble-index");
    // The file name is appended directly, so modelPath has to end with a separator.
    std::filesystem::remove(withoutIndex.building().modelPath + "ble_AP.data");
    WalkScenario scenario = WalkScenario::named("clean");
    scenario.seconds = 90;  // the forest used to be reached about 40 s in
    const SimulatedWalk walk = simulateWalk(withoutIndex.building(), scenario);
    const ReplaySummary summary = replaySession(withoutIndex.building().modelPath, walk.session, nullptr);
    EXPECT_EQ(summary.answers, summary.sets);
    EXPECT_EQ(summary.sets, 90u);
    EXPECT_GE(summary.floorHitRate, 0.9);
}

TEST_F(ReplayTest, AModelThatCannotBeLoadedStopsTheReplayWithItsReason) {
    const TemporarySampleBuilding damaged(SampleBuildingOptions::small(), "replay-damaged");
    std::filesystem::remove(damaged.building().floorPaths[1] + "trainerMap_2.orbena");
    // Capture must start before the replay, because the reason is written to stderr and is not
    // read from the exception.
    testing::internal::CaptureStderr();
    EXPECT_THROW(replaySession(damaged.building().modelPath, cleanWalk(5), nullptr), std::runtime_error);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the floor has no grid file"), std::string::npos);
}
