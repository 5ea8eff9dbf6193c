#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class CentralManager;

// States of the Bluetooth adapter as a central manager reports them.
enum class ManagerState : int {
    unknown = 0,
    resetting = 1,
    unsupported = 2,
    unauthorized = 3,
    poweredOff = 4,
    poweredOn = 5,
};

// The device's Bluetooth adapter as a scriptable source: tests and simulators set its state and
// every central manager of the process hears the change.
class BluetoothHardware {
public:
    static BluetoothHardware& shared();

    void setState(ManagerState state);
    ManagerState state() const;
    // How often the system would have asked the user to turn Bluetooth on.
    int powerAlertsShown() const;

    // Back to a powered-on adapter with no alert shown; live central managers hear the change.
    void reset();

private:
    BluetoothHardware() = default;
    friend class CentralManager;
    void attach(const std::shared_ptr<CentralManager>& manager);
    void showPowerAlert();

    mutable std::mutex mutex_;
    ManagerState state_ = ManagerState::poweredOn;
    int powerAlerts_ = 0;
    std::vector<std::weak_ptr<CentralManager>> managers_;
};

}  // namespace platform
