/*
 * Follows the Bluetooth adapter's state through the shared watcher to its delegate, which logs one
 * code per callback: 0 for ready, the error's code otherwise. A test sets a hardware state, drains
 * the pending work so that the change arrives, and compares the whole log, so an unwanted or
 * repeated callback shows up as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Location/Internal/Sensors/OBNCentralManager.h"
#include "SensorTestSupport.h"

namespace {

struct BleOutcomes : OBNCentralManagerDelegate {
    void centralManager(OBNCentralManager&, const platform::Error& error) override { codes.push_back(error.code); }
    void centralManagerDidVerifyCorrectBleState() override { codes.push_back(0); }
    std::vector<std::int64_t> codes;  // 0 for "ready"
};

class OBNCentralManagerTest : public SensorTest {
protected:
    OBNCentralManagerTest() {
        watcher->delegate = outcomes;
        drain();  // the platform manager learns the adapter's state
    }
    // The watcher is shared, so leaving it started would carry this test's watch over into the
    // next one.
    ~OBNCentralManagerTest() override { watcher->stopDetectingChangesInBleStatus(); }

    void setAdapter(platform::ManagerState state) {
        platform::BluetoothHardware::shared().setState(state);
        drain();
    }

    std::shared_ptr<OBNCentralManager> watcher = OBNCentralManager::sharedManager();
    std::shared_ptr<BleOutcomes> outcomes = std::make_shared<BleOutcomes>();
};

TEST_F(OBNCentralManagerTest, StartingWhileOnIsReadyAtOnce) {
    watcher->startDetectingChangesInBleStatus();
    EXPECT_EQ(outcomes->codes, std::vector<std::int64_t>{0});
}

TEST_F(OBNCentralManagerTest, EachStateIsReportedWhileWatching) {
    watcher->startDetectingChangesInBleStatus();
    setAdapter(platform::ManagerState::resetting);
    setAdapter(platform::ManagerState::unknown);
    setAdapter(platform::ManagerState::poweredOff);
    setAdapter(platform::ManagerState::poweredOn);
    setAdapter(platform::ManagerState::unauthorized);
    setAdapter(platform::ManagerState::unsupported);
    // The first 0 comes from the start; resetting and unknown add nothing, off adds 6, on adds 0,
    // and unauthorized and unsupported add 7 each.
    EXPECT_EQ(outcomes->codes, (std::vector<std::int64_t>{0, 6, 0, 7, 7}));
    EXPECT_GE(platform::BluetoothHardware::shared().powerAlertsShown(), 1);
}

TEST_F(OBNCentralManagerTest, NothingIsReportedAfterStopAndARestartReportsTheCurrentState) {
    watcher->startDetectingChangesInBleStatus();
    watcher->stopDetectingChangesInBleStatus();
    setAdapter(platform::ManagerState::poweredOff);
    EXPECT_EQ(outcomes->codes, std::vector<std::int64_t>{0});
    watcher->startDetectingChangesInBleStatus();
    EXPECT_EQ(outcomes->codes, (std::vector<std::int64_t>{0, 6}));
}

}  // namespace
