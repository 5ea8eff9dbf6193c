/*
 * Reports a task's exception to the console and then to one process-wide observer, kept in a slot
 * under its own lock.
 */
#include "platform/foundation/TaskFailures.h"

#include <iostream>
#include <mutex>

namespace platform {
namespace {

struct ObserverSlot {
    std::mutex mutex;
    TaskFailureObserver observer;
};

ObserverSlot& observerSlot() {
    static auto* slot = new ObserverSlot();  // never destroyed: queue threads may report at exit
    return *slot;
}

}  // namespace

TaskFailureObserver setTaskFailureObserver(TaskFailureObserver observer) {
    auto& slot = observerSlot();
    std::lock_guard lock(slot.mutex);
    // After the swap the parameter holds the previous observer, so a caller can put it back later.
    std::swap(slot.observer, observer);
    return observer;
}

namespace detail {

void reportTaskFailure(const std::string& queue, const std::string& what) {
    std::cerr << "Queue \"" << queue << "\": a task threw and was dropped: " << what << "\n";
    TaskFailureObserver observer;
    {
        auto& slot = observerSlot();
        std::lock_guard lock(slot.mutex);
        // Called from a copy outside the lock, so the observer may itself install another one
        // without deadlocking.
        observer = slot.observer;
    }
    if (observer) observer(TaskFailure{queue, what});
}

}  // namespace detail
}  // namespace platform
