#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Clock.h"

namespace platform {

namespace detail {
class ManualDriver;
}

// Test driver: while one exists, the process clock is its ManualClock, and the main queue and
// every serial queue (made before or meanwhile) run only when the test drains them, on the test's
// thread. Queues start empty under a new executor and go back to their threads, empty, when it
// ends. Virtual time moves only through advance*/runUntil. Only one may exist at a time.
class ManualExecutor {
public:
    ManualExecutor();
    ~ManualExecutor();
    ManualExecutor(const ManualExecutor&) = delete;
    ManualExecutor& operator=(const ManualExecutor&) = delete;

    ManualClock& clock();

    // Runs every task that is due now, including ones those tasks add; answers how many ran.
    std::size_t runUntilIdle();
    // Moves virtual time forward by `seconds`, running each task when its time comes, in time order.
    std::size_t advanceBy(double seconds);
    // Runs due tasks until `done` answers true, waiting in real time (up to `realTimeoutSeconds`) for
    // tasks posted by other threads, e.g. network completions. Virtual time does not move.
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10.0);

    // Tasks waiting on the executor's queues (due or not).
    std::size_t pendingTaskCount() const;

private:
    std::shared_ptr<detail::ManualDriver> driver_;
};

}  // namespace platform
