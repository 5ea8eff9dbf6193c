#pragma once

// Internal: the earliest task of every heap a manual driver runs, in one ordered set, so the driver
// finds the next task without visiting each heap.

#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include "platform/foundation/TaskHeap.h"

namespace platform::detail {

class DueIndex {
public:
    // The heap's earliest task moved from `before` to `after` (nothing: the heap had none or has none).
    void replace(const TaskHeap* heap, const std::optional<TaskKey>& before, const std::optional<TaskKey>& after);
    // The earliest task of all and its heap.
    std::optional<std::pair<TaskKey, const TaskHeap*>> first() const;

private:
    struct Earlier {
        bool operator()(const std::pair<TaskKey, const TaskHeap*>& a,
                        const std::pair<TaskKey, const TaskHeap*>& b) const {
            if (a.first < b.first) return true;
            if (b.first < a.first) return false;
            return std::less<const TaskHeap*>()(a.second, b.second);
        }
    };
    mutable std::mutex mutex_;
    std::set<std::pair<TaskKey, const TaskHeap*>, Earlier> entries_;
};

}  // namespace platform::detail
