#pragma once

// Internal: the timed task list behind every queue, and the wake-up signal its driver waits on.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include "platform/foundation/DispatchQueue.h"

namespace platform::detail {

class DueIndex;

// Wakes whoever drives a set of queues when a task is posted or the driver should stop.
struct Signal {
    std::mutex mutex;
    std::condition_variable condition;
    std::uint64_t generation = 0;
    bool stopRequested = false;

    void notify();
};

// Key that orders tasks: due time first, then posting order.
struct TaskKey {
    double due = 0;
    std::uint64_t sequence = 0;
    bool operator<(const TaskKey& other) const {
        return due < other.due || (due == other.due && sequence < other.sequence);
    }
};

class TaskHeap {
public:
    TaskHeap(std::string name, std::shared_ptr<Signal> signal);

    const std::string& name() const { return name_; }

    void post(double due, Task task);
    // Removes and answers the earliest task when it is due at `now`.
    std::optional<Task> popDue(double now);
    std::optional<TaskKey> earliest() const;
    std::size_t size() const;
    void clear();

    std::shared_ptr<Signal> signal() const;
    void setSignal(std::shared_ptr<Signal> signal, bool manual);
    bool isManual() const;

    // Keeps `index` told of the heap's earliest task from now on; nullptr stops telling.
    void setIndex(DueIndex* index);

    // Runs a queued task marked as running on this queue (for isCurrent). An exception escaping it
    // is reported with the queue's label (TaskFailures.h) and goes no further.
    void run(const Task& task);
    // The same for a caller that waits on the task (sync): its exception reaches that caller.
    void runInPlace(const Task& task);
    bool isCurrent() const;

    // Set once no handle refers to the queue any more: its worker ends when nothing is left.
    std::atomic<bool> released{false};

private:
    struct Entry {
        TaskKey key;
        Task task;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const { return b.key < a.key; }
    };

    std::string name_;
    mutable std::mutex mutex_;
    std::priority_queue<Entry, std::vector<Entry>, Later> entries_;
    std::shared_ptr<Signal> signal_;
    bool manual_ = false;
    DueIndex* index_ = nullptr;
    std::optional<TaskKey> reported_;  // what index_ holds for this heap

    // With mutex_ held: tells the index when the earliest task changed.
    void reportEarliest();
};

// What a DispatchQueue handle points to. When the last handle goes, the heap is marked released.
class QueueState {
public:
    explicit QueueState(std::shared_ptr<TaskHeap> heap) : heap(std::move(heap)) {}
    ~QueueState();
    std::shared_ptr<TaskHeap> heap;
};

// Runs due tasks of one heap on the calling thread until stop is requested on `signal`, the heap
// is handed to another driver, `done` answers true, or `deadline` (process clock, since boot)
// passes. Shared by RunLoop and queue workers.
struct DriveLimits {
    std::optional<double> deadline;
    const std::function<bool()>* done = nullptr;
    bool exitWhenReleasedAndEmpty = false;
};
bool driveHeap(TaskHeap& heap, Signal& signal, const DriveLimits& limits);

std::shared_ptr<TaskHeap> mainHeap();
std::shared_ptr<Signal> mainRunLoopSignal();

// Every live serial queue's heap (not the main one), for handing them between drivers.
void registerSerialHeap(const std::shared_ptr<TaskHeap>& heap);
std::vector<std::shared_ptr<TaskHeap>> liveSerialHeaps();
// Gives the heap a fresh signal and a worker thread of its own (production mode).
void startWorker(const std::shared_ptr<TaskHeap>& heap);

}  // namespace platform::detail
