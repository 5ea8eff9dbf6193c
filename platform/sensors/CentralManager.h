#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/BluetoothHardware.h"

namespace platform {

class CentralManager;

class CentralManagerDelegate {
public:
    virtual ~CentralManagerDelegate() = default;
    // The manager's state changed; read it with state().
    virtual void centralManagerDidUpdateState(CentralManager& manager) = 0;
};

struct CentralManagerOptions {
    // Let the system ask the user to turn Bluetooth on when it is off.
    bool showPowerAlert = false;
};

// Watches the Bluetooth adapter. A new manager starts in `unknown` and learns the adapter's state
// shortly after, on its queue (the main queue unless another is given); each change then reaches
// the delegate, held weakly, on that queue.
class CentralManager : public std::enable_shared_from_this<CentralManager> {
public:
    static std::shared_ptr<CentralManager> make(std::weak_ptr<CentralManagerDelegate> delegate,
                                                std::optional<DispatchQueue> queue = std::nullopt,
                                                CentralManagerOptions options = {});

    ManagerState state() const;
    void setDelegate(std::weak_ptr<CentralManagerDelegate> delegate);
    std::shared_ptr<CentralManagerDelegate> delegate() const;

private:
    CentralManager(std::weak_ptr<CentralManagerDelegate> delegate, DispatchQueue queue, CentralManagerOptions options);
    friend class BluetoothHardware;
    // Called by the hardware: takes the new state on the manager's queue and tells the delegate.
    void adapterChanged(ManagerState state);

    const DispatchQueue queue_;
    const CentralManagerOptions options_;
    mutable std::mutex mutex_;
    std::weak_ptr<CentralManagerDelegate> delegate_;
    ManagerState state_ = ManagerState::unknown;
};

}  // namespace platform
