#pragma once

// Internal: the state behind a ManualExecutor, reachable while one is installed.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DueIndex.h"
#include "platform/foundation/TaskHeap.h"

namespace platform::detail {

class ManualDriver {
public:
    ManualClock clock;
    std::shared_ptr<Signal> signal = std::make_shared<Signal>();

    void adopt(const std::shared_ptr<TaskHeap>& heap);
    std::vector<std::shared_ptr<TaskHeap>> heaps() const;
    // The heap holding the earliest task and that task's key, from the index of every adopted heap's
    // earliest task (no heap is visited).
    std::pair<std::shared_ptr<TaskHeap>, std::optional<TaskKey>> earliest() const;
    void dropAll();

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<TaskHeap>> heaps_;
    DueIndex dueIndex_;
};

// The installed driver, or nullptr (production).
std::shared_ptr<ManualDriver> installedDriver();
void installDriver(std::shared_ptr<ManualDriver> driver);

}  // namespace platform::detail
