// The particle-filter worker: reading preparation, freshness, configuration and answers.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Responses.pb.h"
#include "SampleModel.h"
#include "engine/filter/InfoThread.h"
#include "engine/filter/WorkerParticleFilter.h"
#include "engine/filter/WorkerPowerProximity.h"

namespace {

using rtls::inputMessages::Config;
using rtls::inputMessages::OrbenaMessage;
using rtls::responseMessages::Response;

// Each test drives its own worker and reads the replies from `answers`, so scan times, missed-scan
// counts and filter state from one test can't reach the next.
class WorkerTest : public SampleModelSuite {
protected:
    void SetUp() override {
        worker = std::make_unique<WorkerParticleFilter>(model, 0);
        // The callback receives a reference, so it stores a copy of each response in order;
        // `answers.back()` is the reply to the latest set.
        worker->responseSender = [this](Response& response) { answers.push_back(response); };
    }

    // Every call starts from an empty envelope, so a field that `fill` doesn't touch goes out at
    // its protobuf default. Later expectations depend on this: a config that sets just the GPS
    // floor also puts the motion mode back to walk.
    OrbenaMessage configOf(const std::function<void(Config&)>& fill) {
        OrbenaMessage envelope;
        fill(*envelope.mutable_config());
        return envelope;
    }

    std::unique_ptr<WorkerParticleFilter> worker;
    std::vector<Response> answers;
};

TEST_F(WorkerTest, WifiAddressesAreMappedAndDuplicatesMerged) {
    const std::uint64_t modelId = sample->building.accessPoints[0].identifier;
    OrbenaMessage envelope;
    envelope.set_timestamp(1000);
    auto& wifi = *envelope.mutable_set()->mutable_wifi();
    wifi.set_timestamp(1000);
    // Three readings become two: `modelId + 1` maps onto `modelId` and so collides with the first
    // entry, while 7 stays as it is. Being smallest, 7 moves from last place to first.
    for (const auto& [mac, rssi] : {std::pair<std::uint64_t, int>{modelId, -40}, {modelId + 1, -50}, {7, -60}}) {
        auto& reading = *wifi.add_readings();
        reading.set_mac(mac);
        reading.set_rssi(rssi);
    }
    worker->processSet(envelope);
    const auto& readings = worker->currentReading.wifi.readings;
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].identifier, 7u) << "ascending identifiers";
    EXPECT_EQ(readings[1].identifier, modelId);
    // The stored level isn't the dBm value: the later reading, -50, appears as 95, and the -40
    // that came before it is gone.
    EXPECT_EQ(readings[1].level, 95) << "the later reading of the mapped address stays";
    EXPECT_TRUE(worker->filter().activeSensors().wifi);
}

TEST_F(WorkerTest, ScansAreNewOnlyWhenTheirTimestampGrows) {
    const auto& beacon = sample->beaconOnFloor(0);
    // This first scan counts as new because its time, 1000, is above the 0 that stands for no
    // earlier scan.
    worker->processSet(bleSet(1000, {{beacon.identifier, -60}}));
    EXPECT_TRUE(worker->filter().activeSensors().ble);
    OrbenaMessage repeated = bleSet(2000, {{beacon.identifier, -60}});
    // The set's own time moves on to 2000 while the scan keeps 1000, so freshness has to be judged
    // by the scan's timestamp alone.
    repeated.mutable_set()->mutable_ble()->set_timestamp(1000);
    worker->processSet(repeated);
    EXPECT_FALSE(worker->filter().activeSensors().ble) << "the same scan again";
    EXPECT_FALSE(worker->filter().activeSensors().bleForest);
    OrbenaMessage without;
    without.set_timestamp(3000);
    // Creates the set without any scan in it. Processing it resets the stored BLE time to 0, so
    // the repeated scan at 1000 grows past it and counts as new once more.
    without.mutable_set();
    worker->processSet(without);
    worker->processSet(repeated);
    EXPECT_TRUE(worker->filter().activeSensors().ble) << "a set without a scan stores 0";
}

TEST_F(WorkerTest, PathPointsTakeFloorIndicesAndInactivePathsAreOnlyRecorded) {
    OrbenaMessage envelope;
    envelope.set_timestamp(1000);
    auto& path = *envelope.mutable_set()->mutable_pathpositions();
    path.set_timestamp(500);
    path.set_pathactived(false);
    // Floor 2 becomes index 1. Floor 99 isn't in the model and becomes the unknown index. 2^32 + 3
    // keeps its low 32 bits, 3, and so becomes index 2. A failed lookup keeps its point, which is
    // why three points remain.
    for (const std::uint64_t floorId : {std::uint64_t{2}, std::uint64_t{99}, (std::uint64_t{1} << 32) + 3}) {
        auto& point = *path.add_points();
        point.set_flooridentifier(floorId);
    }
    worker->processSet(envelope);
    const auto& points = worker->currentReading.path.points;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].floorIndex, FloorIndex{1});
    EXPECT_EQ(points[1].floorIndex, kUnknownFloorIndex);
    EXPECT_EQ(points[2].floorIndex, FloorIndex{2}) << "the low 32 bits of the id";
    // With `pathactived` false the points are still converted and stored, but neither of the
    // filter's two uses of the path switches on.
    EXPECT_FALSE(worker->filter().activeSensors().pathLikelihood);
    EXPECT_FALSE(worker->filter().activeSensors().pathRebuild);
}

TEST_F(WorkerTest, ConfigurationMapsOntoTheFilter) {
    worker->processConfig(configOf([](Config& c) {
        c.set_motionmode(Config::RADIOMAX);
        // The sample has no floor 77, so the default floor ends as the unknown index instead of
        // keeping a raw id.
        c.set_gpsdefaultfloorid(77);
        c.set_useble(false);
        c.set_usewifi(true);
        c.set_haswifiscanlimitations(true);
        c.set_usegps(true);
    }));
    // One reference serves all three configs below, because `processConfig` changes the existing
    // filter and doesn't replace it.
    const ParticleFilter& filter = worker->filter();
    EXPECT_EQ(filter.motionMode(), MotionMode::radioMax);
    EXPECT_EQ(filter.gpsDefaultFloor(), kUnknownFloorIndex);
    EXPECT_FALSE(filter.sensorSwitches().ble);
    EXPECT_TRUE(filter.sensorSwitches().wifiScanLimitations);
    EXPECT_EQ(filter.radioPresence().wifiMissMax, 60) << "limited scans with BLE off";
    EXPECT_TRUE(filter.sensorSwitches().gnssOutdoor);

    worker->processConfig(configOf([](Config& c) {
        // 6 matches no motion mode the worker knows. It is skipped rather than mapped to a
        // default, so radioMax from the first config survives.
        c.set_motionmode(static_cast<Config::MotionMode>(6));
        c.set_gpsdefaultfloorid(0);
    }));
    EXPECT_EQ(filter.motionMode(), MotionMode::radioMax) << "an unknown motion mode issues no command";
    EXPECT_EQ(filter.gpsDefaultFloor(), kUnknownFloorIndex) << "0 leaves the default floor";
    // Floor 3 is found at index 2. The motion mode is left out here, which differs from an unknown
    // value: the default is applied and the mode turns to walk.
    worker->processConfig(configOf([](Config& c) { c.set_gpsdefaultfloorid(3); }));
    EXPECT_EQ(filter.gpsDefaultFloor(), FloorIndex{2});
    EXPECT_EQ(filter.motionMode(), MotionMode::walk);
}

TEST_F(WorkerTest, FirstSetsAreUnknownThenPositioningWithDebugCounts) {
    OrbenaMessage empty;
    empty.set_mac(9);
    empty.set_timestamp(1000);
    // The largest unsigned 32-bit value shows that the address returns to the sender with all its
    // bits.
    empty.set_client_ip(4294967295u);
    empty.set_client_port(77);
    empty.set_buildingid(55);
    empty.set_responsewitholdprotocol(true);
    empty.mutable_set();
    worker->processSet(empty);
    // Even a set without sensor data uses up the pending reinitialisation. The answer is still
    // unknown, but it echoes the sender's address fields and the building.
    EXPECT_FALSE(worker->reinitialisationPending());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].has_unknown());
    EXPECT_EQ(answers[0].mac(), 9u);
    EXPECT_EQ(answers[0].responseip(), 4294967295u);
    EXPECT_EQ(answers[0].responseport(), 77u);
    EXPECT_EQ(answers[0].debugbuilding(), 55u);
    EXPECT_TRUE(answers[0].responsewitholdprotocol());

    const auto& beacon = sample->beaconOnFloor(1);
    // Eleven scans from 2000 to 12000, each newer than the one before so that it counts as fresh.
    // Just the last answer is checked, so the test doesn't fix how many sets the filter needs
    // before it answers with a position.
    for (std::uint64_t second = 2; second <= 12; ++second) {
        worker->processSet(bleSet(second * 1000, {{beacon.identifier, -62}}));
    }
    const Response& last = answers.back();
    ASSERT_TRUE(last.has_positioning());
    EXPECT_EQ(last.positioning().debugpositioning().numblesmatched(), 1u);
    EXPECT_EQ(last.positioning().debugpositioning().numwifismatched(), 0u);
    EXPECT_EQ(last.positioning().building(), 0u);
    EXPECT_GT(last.positioning().radius(), 0.0f);
}

TEST_F(WorkerTest, InitStartsThereWithoutReinitialising) {
    OrbenaMessage init;
    auto& message = *init.mutable_init();
    message.set_floor(2);
    message.set_x(60.0f);
    message.set_y(30.0f);
    message.set_yawconf(true);
    message.set_radius(1.0f);
    InitialPose pose;
    // Starting at a pose takes two steps: the message is first turned into a pose, with floor id 2
    // becoming index 1, and the command then starts the filter from it.
    worker->readInitialPose(init, pose);
    EXPECT_EQ(pose.floorIndex, FloorIndex{1});
    EXPECT_TRUE(pose.yawKnown);
    worker->runCommand(kCommandStartAtPose, pose);
    EXPECT_FALSE(worker->reinitialisationPending());
    worker->processSet(bleSet(1000, {{sample->beaconOnFloor(1).identifier, -70}}));
    ASSERT_TRUE(answers.back().has_positioning());
    // The answer carries the floor id again, 2, not the index 1 used inside. One set is enough for
    // a position here because the start pose is known.
    EXPECT_EQ(answers.back().positioning().level(), 2u);
    // The scan and one filter step may move the estimate, so x only has to lie between 56 and 64.
    EXPECT_LT(std::fabs(answers.back().positioning().pose().x() - 60.0f), 4.0f);
}

TEST_F(WorkerTest, AGnssFixInsideAnOutdoorFenceMutesTheRadios) {
    worker->processConfig(configOf([](Config& c) {
        c.set_usegps(true);
        c.set_useble(true);
        c.set_usewifi(true);
        c.set_gpsdefaultfloorid(1);
    }));
    OrbenaMessage envelope = bleSet(1000, {{sample->beaconOnFloor(0).identifier, -60}});
    auto& fix = *envelope.mutable_set()->mutable_gnsslocation();
    // The entrance fence, in building metres with y downwards.
    fix.mutable_pose()->set_x(5.0f);
    fix.mutable_pose()->set_y(sample->building.height - 30.0f);
    fix.mutable_earthlocation()->set_accuracy(4.0f);
    // The fix carries its own time, 900, which is older than the set's 1000. That doesn't matter,
    // since it is compared with the previous fix and not with the set.
    fix.mutable_earthlocation()->set_timestamp(900);
    worker->processSet(envelope);
    const ParticleFilter& filter = worker->filter();
    EXPECT_TRUE(filter.activeSensors().gnss);
    EXPECT_FLOAT_EQ(filter.flatteningConstants().gnss, 0.7f);
    // Inside the fence these three constants rise to 100, while the plain BLE constant keeps 0.6.
    EXPECT_EQ(filter.flatteningConstants().wifi, 100.0f);
    EXPECT_EQ(filter.flatteningConstants().wifiForest, 100.0f);
    EXPECT_EQ(filter.flatteningConstants().bleForest, 100.0f);
    EXPECT_EQ(filter.flatteningConstants().ble, 0.6f);

    // The scan is new at 2000, but the copied fix still says 900, so GNSS has to switch off
    // although the set brings a location.
    OrbenaMessage stale = bleSet(2000, {{sample->beaconOnFloor(0).identifier, -60}});
    *stale.mutable_set()->mutable_gnsslocation() = fix;
    worker->processSet(stale);
    EXPECT_FALSE(filter.activeSensors().gnss) << "the same fix again";
}

TEST(WorkerPowerProximityTest, AnswersWithTheBestBeaconOrOutOfBuilding) {
    PowerProximityModel model;
    readBeacons(nlohmann::json::array({{{"id", 4},
                                        {"custom_fields", {{{"key", "beacon_mac"}, {"value", "1010004"}}}},
                                        {"position", {{"x", 3.5}, {"y", 4.5}, {"floor_id", -1}}}}}),
                model);
    WorkerPowerProximity worker(&model, 0);
    std::vector<Response> answers;
    worker.responseSender = [&](Response& response) { answers.push_back(response); };
    worker.processSet(bleSet(1000, {{1010004, -50}}));
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].has_positioning());
    // Floor -1 sent as an unsigned 32-bit level is 2^32 - 1.
    EXPECT_EQ(answers[0].positioning().level(), 4294967295u);
    // The area is the record's `id`, 4, while the scan was matched through the `beacon_mac` text
    // 1010004.
    EXPECT_EQ(answers[0].positioning().areaidentifier(), 4u);
    EXPECT_EQ(answers[0].positioning().pose().x(), 3.5f);
    EXPECT_FALSE(answers[0].positioning().has_debugpositioning());
    // Sixteen sets without readings, at 2000 to 2015, outlast the memory of the beacon. Only the
    // last answer is checked, so the exact set at which it changes stays open.
    for (int set = 0; set < 16; ++set) worker.processSet(bleSet(2000 + set, {}));
    EXPECT_TRUE(answers.back().has_outofbuilding());

    OrbenaMessage init;
    init.mutable_init()->set_floor(7);
    init.mutable_init()->set_x(1.5f);
    InitialPose pose;
    worker.readInitialPose(init, pose);
    EXPECT_EQ(pose.floorIndex, kUnknownFloorIndex) << "no floor list to find floor 7 in";
    // The coordinates are taken over even when the floor can't be resolved.
    EXPECT_EQ(pose.x, 1.5f);
}

}  // namespace
