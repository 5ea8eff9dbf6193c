/*
 * Copies of a group share one State through a pointer, so enter, leave and notify on different
 * copies work on the same count and waiting list. The leave that brings the count to zero posts
 * the tasks notify had parked.
 */
#include "platform/foundation/DispatchGroup.h"

#include <stdexcept>

namespace platform {

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() const {
    std::lock_guard lock(state_->mutex);
    ++state_->count;
}

void DispatchGroup::leave() const {
    std::vector<std::pair<DispatchQueue, Task>> ready;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count == 0) throw std::logic_error("DispatchGroup::leave without a matching enter");
        // Taken out under the lock but posted after it is released, so queue code doesn't run with
        // the group's mutex held.
        if (--state_->count == 0) std::swap(ready, state_->waiting);
    }
    for (auto& [queue, task] : ready) queue.async(std::move(task));
}

void DispatchGroup::notify(const DispatchQueue& queue, Task task) const {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count > 0) {
            state_->waiting.emplace_back(queue, std::move(task));
            return;
        }
    }
    queue.async(std::move(task));
}

void DispatchGroup::async(const DispatchQueue& queue, Task task) const {
    // Entered before posting, so a notify made right after this call already sees the task as
    // outstanding.
    enter();
    queue.async([group = *this, task = std::move(task)] {
        // A task that throws still leaves, so the group's waiters are told.
        struct Leave {
            const DispatchGroup& group;
            ~Leave() { group.leave(); }
        } leave{group};
        task();
    });
}

}  // namespace platform
