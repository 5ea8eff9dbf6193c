/*
 * Holds the adapter state and passes each change to the central managers still alive. The lists
 * and counters are touched under the mutex, while managers are called after it is released.
 */
#include "platform/sensors/BluetoothHardware.h"

#include "platform/sensors/CentralManager.h"
#include "platform/sensors/LiveListeners.h"

namespace platform {

BluetoothHardware& BluetoothHardware::shared() {
    // Never destroyed, so it can still be used while other statics are torn down at exit.
    static auto* hardware = new BluetoothHardware();
    return *hardware;
}

void BluetoothHardware::attach(const std::shared_ptr<CentralManager>& manager) {
    ManagerState current;
    {
        // Registering and reading the state under one lock means no change is lost: a later
        // setState() already finds this manager in the list.
        std::lock_guard lock(mutex_);
        managers_.push_back(manager);
        current = state_;
    }
    manager->adapterChanged(current);
}

void BluetoothHardware::setState(ManagerState state) {
    std::vector<std::shared_ptr<CentralManager>> listeners;
    {
        std::lock_guard lock(mutex_);
        // Setting the same state again tells nobody.
        if (state_ == state) return;
        state_ = state;
        listeners = detail::liveListeners(managers_);
    }
    for (const auto& manager : listeners) manager->adapterChanged(state);
}

ManagerState BluetoothHardware::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

int BluetoothHardware::powerAlertsShown() const {
    std::lock_guard lock(mutex_);
    return powerAlerts_;
}

void BluetoothHardware::showPowerAlert() {
    std::lock_guard lock(mutex_);
    ++powerAlerts_;
}

void BluetoothHardware::reset() {
    {
        std::lock_guard lock(mutex_);
        powerAlerts_ = 0;
    }
    // Central managers alive across a reset must hear the adapter come back on.
    setState(ManagerState::poweredOn);
}

}  // namespace platform
