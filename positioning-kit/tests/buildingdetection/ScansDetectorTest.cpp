// The beacon-scan detector on virtual time: one detection every 5 s from the beacons of the last
// 10 s, stopping at the first building found.
#include "DebugTool/OBNConsole.h"
#include "DetectionRecorder.h"
#include "Location/IndoorOutdoor/OBNScansBasedBuildingDetector.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "SensorTestSupport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/testing/ScratchFolder.h"

namespace {

// Readings go into the shared sensor buffer through `hear`, `advance` moves virtual time so the
// detector's timer fires, and `recorder` collects the reports. Member order matters: the database
// file lives in `scratch`, and the detector is built with the database.
class ScansDetectorTest : public SensorTest {
protected:
    ScansDetectorTest() {
        OBNConsole::setSink([this](const std::string& line) { console.push_back(line); });
        // A beacon is looked up by its first number times 10000 plus its second, so makeBeacon(1,
        // 2) becomes "10002" and belongs to building 101.
        database->storeInDatabaseBuildindApsMapping({{"101", {"10001", "10002"}}, {"102", {"20001"}}}, true);
        detector->setDelegate(recorder);
    }
    ~ScansDetectorTest() override { OBNConsole::setSink(nullptr); }

    // The reading is stamped with the current virtual time, which later decides whether it is
    // still recent. The synchronous call means it is in the buffer when `hear` returns.
    void hear(std::vector<platform::Beacon> beacons) {
        platform::DispatchQueue::main().sync([&] {
            OBNSensorsBuffer::sharedBuffer().addBleReading(
                std::make_shared<OBNBleData>(OBNBleData{std::move(beacons), OBNCurrentDate()}));
        });
    }

    std::vector<std::string> console;
    platform::testing::ScratchFolder scratch;
    std::shared_ptr<OBNDBManager> database = std::make_shared<OBNDBManager>(scratch.path() / "orbena_aps.db");
    std::shared_ptr<OBNScansBasedBuildingDetector> detector = std::make_shared<OBNScansBasedBuildingDetector>(
        std::vector<std::string>{"101", "102"}, std::vector<OBNBeaconFilter>{}, database);
    std::shared_ptr<DetectionRecorder> recorder = std::make_shared<DetectionRecorder>();
};

TEST_F(ScansDetectorTest, EveryFiveSecondsUntilTheBuildingMatchingMostBeaconsIsFound) {
    detector->detectWithLocationRequest(OBNLocationRequest());
    // The first detection comes after a full period, not at the start: nothing at 4.9 s, one at 5
    // s and another at 10 s.
    advance(4.9);
    EXPECT_TRUE(recorder->detections.empty());
    advance(0.1);
    advance(5.0);
    EXPECT_EQ(recorder->detections, (std::vector<DetectionRecorder::Detection>{kOutdoor, kOutdoor}));

    // Heard at 10 s and again at 13 s, and evaluated at 15 s, when both readings are within the
    // window. Building 101 then matches 10001 and 10002 while 102 matches only 20001, so 101 wins
    // two to one.
    hear({makeBeacon(1, 1, -70), makeBeacon(2, 1, -80)});
    advance(3.0);
    hear({makeBeacon(1, 2, -75), makeBeacon(1, 1, -71)});
    advance(2.0);
    EXPECT_EQ(recorder->detections.back(), indoorIn("101"));
    EXPECT_EQ(console.back(), "Orbena >>> Detected environment with BLE: indoor BuildingId->101");
    EXPECT_EQ(detector->detectionTimer, nullptr);
    advance(20.0);
    EXPECT_EQ(recorder->detections.size(), 3u);  // one indoor report, then silence
    EXPECT_EQ(recorder->senders.back(), detector.get());
}

TEST_F(ScansDetectorTest, BeaconsOlderThanTenSecondsAreNotUsed) {
    EXPECT_EQ(OBNScansBasedBuildingDetector::recentlyScannedAps(), std::vector<std::string>{});
    // The repeated beacon is listed once, and the largest pair gives 65535 * 10000 + 65535 =
    // 655415535.
    hear({makeBeacon(2, 1, -70), makeBeacon(65535, 65535, -80), makeBeacon(2, 1, -60)});
    EXPECT_EQ(OBNScansBasedBuildingDetector::recentlyScannedAps(), (std::vector<std::string>{"20001", "655415535"}));
    // The readings are 15.5 s old when the first detection runs, so it reports outdoor although
    // 20001 is mapped to a candidate.
    advance(10.5);
    detector->detectWithLocationRequest(OBNLocationRequest());
    advance(5.0);
    EXPECT_EQ(recorder->detections, std::vector<DetectionRecorder::Detection>{kOutdoor});
}

TEST_F(ScansDetectorTest, RestartIsAskedWhenTheDatabaseNoLongerHoldsTheCandidates) {
    EXPECT_FALSE(detector->shouldBeRestarted());
    // The second store leaves out 102, one of the two candidates the detector was built with, and
    // that loss is what asks for a restart.
    database->storeInDatabaseBuildindApsMapping({{"101", {"10001"}}}, true);
    EXPECT_TRUE(detector->shouldBeRestarted());
}

}  // namespace
