/*
 * Mirrors the adapter's state on the manager's own queue. The hardware calls adapterChanged() once
 * on attaching and again on each change; the queued block stores the state, counts a power alert
 * if wanted and then tells the delegate.
 */
#include "platform/sensors/CentralManager.h"

namespace platform {

std::shared_ptr<CentralManager> CentralManager::make(std::weak_ptr<CentralManagerDelegate> delegate,
                                                     std::optional<DispatchQueue> queue,
                                                     CentralManagerOptions options) {
    std::shared_ptr<CentralManager> manager(
        new CentralManager(std::move(delegate), queue.value_or(DispatchQueue::main()), options));
    // Has to follow construction: attaching calls adapterChanged(), whose weak_from_this() needs
    // an owning shared_ptr.
    BluetoothHardware::shared().attach(manager);
    return manager;
}

CentralManager::CentralManager(std::weak_ptr<CentralManagerDelegate> delegate, DispatchQueue queue,
                               CentralManagerOptions options)
    : queue_(std::move(queue)), options_(options), delegate_(std::move(delegate)) {}

ManagerState CentralManager::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void CentralManager::setDelegate(std::weak_ptr<CentralManagerDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<CentralManagerDelegate> CentralManager::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void CentralManager::adapterChanged(ManagerState state) {
    // The weak pointer lets a manager be destroyed while a change is still queued; the block then
    // does nothing.
    queue_.async([weakSelf = weak_from_this(), state] {
        auto self = weakSelf.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            // A repeated state, such as one reported both on attaching and by a change, reaches
            // the delegate once.
            if (self->state_ == state) return;
            self->state_ = state;
        }
        if (state == ManagerState::poweredOff && self->options_.showPowerAlert) {
            BluetoothHardware::shared().showPowerAlert();
        }
        // Called without the lock, since the delegate will usually call state(), which takes it.
        if (auto delegate = self->delegate()) delegate->centralManagerDidUpdateState(*self);
    });
}

}  // namespace platform
