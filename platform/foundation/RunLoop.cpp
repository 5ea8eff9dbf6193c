/*
 * Lends the calling thread to the main heap: both ways of running call driveHeap and differ only
 * in their limits, while stop raises a flag on the signal that driveHeap watches.
 */
#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/TaskHeap.h"

namespace platform {

RunLoop& RunLoop::main() {
    static auto* loop = new RunLoop();
    return *loop;
}

void RunLoop::run() { detail::driveHeap(*detail::mainHeap(), *detail::mainRunLoopSignal(), detail::DriveLimits{}); }

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    // A condition that already holds runs no task.
    if (done()) return true;
    detail::DriveLimits limits;
    limits.deadline = clock().secondsSinceBoot() + timeoutSeconds;
    limits.done = &done;
    return detail::driveHeap(*detail::mainHeap(), *detail::mainRunLoopSignal(), limits);
}

void RunLoop::stop() {
    auto signal = detail::mainRunLoopSignal();
    {
        std::lock_guard lock(signal->mutex);
        // The flag stays set until a driver consumes it, so a stop before run ends that run at
        // once.
        signal->stopRequested = true;
    }
    signal->notify();
}

}  // namespace platform
