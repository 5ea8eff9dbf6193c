#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "platform/foundation/DispatchQueue.h"

namespace platform {

// Counts unfinished pieces of work; notify blocks run on their queue once the count is back at zero.
// Copies share one group.
class DispatchGroup {
public:
    DispatchGroup();

    void enter() const;
    // Leaving more often than entering is a programming error and throws std::logic_error.
    void leave() const;
    // Schedules the task on `queue` when the group is empty (at once when it already is).
    void notify(const DispatchQueue& queue, Task task) const;
    // Runs the task on `queue` as a member of the group.
    void async(const DispatchQueue& queue, Task task) const;

private:
    struct State {
        std::mutex mutex;
        int count = 0;
        std::vector<std::pair<DispatchQueue, Task>> waiting;
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform
