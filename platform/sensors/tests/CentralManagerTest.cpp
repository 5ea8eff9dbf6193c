/*
 * Checks how a central manager follows the Bluetooth adapter's state and reports it to its
 * delegate. Tests script the shared adapter, then run the manual executor until idle so that
 * pending updates are carried out before anything is checked. The delegate records each state it
 * is told, so whole sequences can be compared, not just the final state.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/CentralManager.h"
#include "platform/testing/HardwareSandbox.h"

namespace platform {
namespace {

class RecordingDelegate : public CentralManagerDelegate {
public:
    std::vector<ManagerState> states;
    // Once a callback arrives off the main queue this stays false, so a single check at the end
    // covers every call.
    bool allOnMain = true;
    void centralManagerDidUpdateState(CentralManager& manager) override {
        allOnMain = allOnMain && DispatchQueue::main().isCurrent();
        states.push_back(manager.state());
    }
};

class CentralManagerTest : public ::testing::Test {
protected:
    // Members are constructed in the order declared, so the executor exists before the sandbox and
    // before the adapter is first reached.
    ManualExecutor executor;
    testing::HardwareSandbox sandbox;
    BluetoothHardware& adapter = BluetoothHardware::shared();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(CentralManagerTest, NewManagerLearnsTheAdapterStateShortlyAfter) {
    auto manager = CentralManager::make(delegate);
    // Checked before the executor runs: the adapter's state is not yet known right after make().
    EXPECT_EQ(manager->state(), ManagerState::unknown);
    executor.runUntilIdle();
    EXPECT_EQ(manager->state(), ManagerState::poweredOn);
    EXPECT_EQ(delegate->states, (std::vector<ManagerState>{ManagerState::poweredOn}));
}

TEST_F(CentralManagerTest, EveryScriptedStateReachesTheDelegateInOrderOnTheMainQueue) {
    auto manager = CentralManager::make(delegate, std::nullopt, CentralManagerOptions{.showPowerAlert = true});
    // Lets the first poweredOn arrive before the script begins, which is why six states are
    // expected below for five scripted ones.
    executor.runUntilIdle();
    for (auto state : {ManagerState::resetting, ManagerState::poweredOff, ManagerState::unauthorized,
                       ManagerState::unsupported, ManagerState::poweredOn}) {
        adapter.setState(state);
    }
    executor.runUntilIdle();
    EXPECT_EQ(delegate->states, (std::vector<ManagerState>{ManagerState::poweredOn, ManagerState::resetting,
                                                           ManagerState::poweredOff, ManagerState::unauthorized,
                                                           ManagerState::unsupported, ManagerState::poweredOn}));
    EXPECT_TRUE(delegate->allOnMain);
    // The script passes through poweredOff once, and with showPowerAlert set that gives one alert.
    EXPECT_EQ(adapter.powerAlertsShown(), 1);
}

TEST_F(CentralManagerTest, WithoutADelegateChangesAreOnlyKeptInTheState) {
    auto manager = CentralManager::make({});
    adapter.setState(ManagerState::poweredOff);
    executor.runUntilIdle();
    EXPECT_EQ(manager->state(), ManagerState::poweredOff);
    // This manager was made without the alert option, so powering off shows none.
    EXPECT_EQ(adapter.powerAlertsShown(), 0);

    manager->setDelegate(delegate);
    adapter.setState(ManagerState::poweredOn);
    executor.runUntilIdle();
    // The delegate set late hears of the next change only; the earlier poweredOff is not replayed
    // to it.
    EXPECT_EQ(delegate->states, (std::vector<ManagerState>{ManagerState::poweredOn}));
}

TEST_F(CentralManagerTest, ResetTellsLiveManagersTheAdapterIsOnAgain) {
    auto manager = CentralManager::make(delegate);
    // Powering off first makes the return to poweredOn a real change, so the checks below cannot
    // pass on the initial state.
    adapter.setState(ManagerState::poweredOff);
    executor.runUntilIdle();
    adapter.reset();
    executor.runUntilIdle();
    EXPECT_EQ(manager->state(), ManagerState::poweredOn);
    // Only the last entry is compared, since the list also holds what was reported before the
    // reset.
    EXPECT_EQ(delegate->states.back(), ManagerState::poweredOn);
}

}  // namespace
}  // namespace platform
