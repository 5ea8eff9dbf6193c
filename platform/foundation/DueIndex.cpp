/*
 * Keeps one entry per heap in an ordered set, so the earliest task is simply the first element. An
 * erase matches by key and heap, so `before` must equal the key stored last, or the old entry
 * stays behind.
 */
#include "platform/foundation/DueIndex.h"

namespace platform::detail {

void DueIndex::replace(const TaskHeap* heap, const std::optional<TaskKey>& before,
                       const std::optional<TaskKey>& after) {
    std::lock_guard lock(mutex_);
    if (before) entries_.erase({*before, heap});
    if (after) entries_.insert({*after, heap});
}

std::optional<std::pair<TaskKey, const TaskHeap*>> DueIndex::first() const {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return std::nullopt;
    return *entries_.begin();
}

}  // namespace platform::detail
