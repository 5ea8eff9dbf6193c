/*
 * Turns Bluetooth adapter states into one of two answers for a delegate: ready, or a positioning
 * error. The single shared watcher is made on first use, but hears of state changes only between
 * start and stop. Both the state read at start and later changes take the same path through
 * processCentralManagerState. The delegate is held weakly, so answers are dropped once it is gone.
 */
#include "Location/Internal/Sensors/OBNCentralManager.h"

#include <mutex>

#include "Location/Errors/OBNLocationErrorFactory.h"
#include "platform/foundation/DispatchQueue.h"

namespace {

std::mutex sharedMutex;
std::shared_ptr<OBNCentralManager> shared;  // guarded by sharedMutex

}  // namespace

std::shared_ptr<OBNCentralManager> OBNCentralManager::sharedManager() {
    // The lock covers both the check and the creation, so two threads asking at once get the same
    // watcher.
    std::lock_guard lock(sharedMutex);
    if (!shared) {
        shared = std::make_shared<OBNCentralManager>();
        // Not its delegate yet: states reach the watcher only while it watches.
        shared->centralManager = platform::CentralManager::make(
            {}, platform::DispatchQueue::main(), platform::CentralManagerOptions{.showPowerAlert = true});
    }
    return shared;
}

void OBNCentralManager::dropSharedManager() {
    std::lock_guard lock(sharedMutex);
    shared.reset();
}

void OBNCentralManager::startDetectingChangesInBleStatus() {
    // Subscribing precedes reading the current state, so a change between the two steps is still
    // reported. The delegate should be set before this call, or the first answer reaches nobody.
    centralManager->setDelegate(weak_from_this());
    processCentralManagerState(centralManager->state());
}

// The watcher's own delegate stays set, so a later start reports to it again.
void OBNCentralManager::stopDetectingChangesInBleStatus() { centralManager->setDelegate({}); }

void OBNCentralManager::centralManagerDidUpdateState(platform::CentralManager& manager) {
    processCentralManagerState(manager.state());
}

void OBNCentralManager::processCentralManagerState(platform::ManagerState state) {
    switch (state) {
        case platform::ManagerState::unknown:
        case platform::ManagerState::resetting:
            break;  // a later state decides
        case platform::ManagerState::poweredOn:
            if (auto target = delegate.lock()) target->centralManagerDidVerifyCorrectBleState();
            break;
        // Powered off, unauthorized and unsupported adapters end up here.
        default:
            processIncorrectCentralManagerState(state);
    }
}

void OBNCentralManager::processIncorrectCentralManagerState(platform::ManagerState state) {
    if (state == platform::ManagerState::poweredOff) {
        centralManagerDidFailWithError(OBNLocationErrorFactory::bluetoothOffError());
    } else {
        // An adapter without Bluetooth Low Energy is reported as missing permission.
        centralManagerDidFailWithError(OBNLocationErrorFactory::bluetoothUnauthorizedError());
    }
}

void OBNCentralManager::centralManagerDidFailWithError(const platform::Error& error) {
    if (auto target = delegate.lock()) target->centralManager(*this, error);
}
