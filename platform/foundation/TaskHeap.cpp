/*
 * Stores each queue's tasks by due time and runs them on the thread that drives the heap. post
 * adds a task and raises the generation of the heap's signal; driveHeap pops due tasks one by one
 * and otherwise sleeps until the next due time or a new generation. The heap's mutex guards its
 * entries and the signal's mutex guards the wake-up state. Tasks run with neither held, so they
 * can post more work.
 */
#include "platform/foundation/TaskHeap.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DueIndex.h"
#include "platform/foundation/TaskFailures.h"

namespace platform {
namespace detail {

namespace {
// Shared by all heaps, so tasks with equal due times can be put in posting order across queues
// too.
std::atomic<std::uint64_t> nextSequence{0};
thread_local const TaskHeap* currentHeap = nullptr;
}  // namespace

void Signal::notify() {
    {
        std::lock_guard lock(mutex);
        // Raised under the mutex so that a driver about to sleep cannot miss it: its wait compares
        // the generation under the same mutex.
        ++generation;
    }
    condition.notify_all();
}

TaskHeap::TaskHeap(std::string name, std::shared_ptr<Signal> signal)
    : name_(std::move(name)), signal_(std::move(signal)) {}

void TaskHeap::post(double due, Task task) {
    std::shared_ptr<Signal> wake;
    {
        std::lock_guard lock(mutex_);
        // The number is drawn while mutex_ is held, so within a heap the numbers follow the order
        // of insertion.
        entries_.push(Entry{TaskKey{due, nextSequence++}, std::move(task)});
        reportEarliest();
        // Copied here and notified after unlocking, so the heap's lock is not held while the
        // signal's is taken.
        wake = signal_;
    }
    if (wake) wake->notify();
}

std::optional<Task> TaskHeap::popDue(double now) {
    std::lock_guard lock(mutex_);
    if (entries_.empty() || entries_.top().key.due > now) return std::nullopt;
    // priority_queue only hands out const tops; the task is moved out just before popping.
    Task task = std::move(const_cast<Entry&>(entries_.top()).task);
    entries_.pop();
    reportEarliest();
    return task;
}

std::optional<TaskKey> TaskHeap::earliest() const {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return std::nullopt;
    return entries_.top().key;
}

std::size_t TaskHeap::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void TaskHeap::clear() {
    decltype(entries_) dropped;
    {
        std::lock_guard lock(mutex_);
        std::swap(dropped, entries_);
        reportEarliest();
    }
    // `dropped` dies outside the lock: destroying a task may release a queue.
}

std::shared_ptr<Signal> TaskHeap::signal() const {
    std::lock_guard lock(mutex_);
    return signal_;
}

void TaskHeap::setSignal(std::shared_ptr<Signal> signal, bool manual) {
    // This wakes nobody: a driver waiting on the old signal notices the handover on its next pass.
    std::lock_guard lock(mutex_);
    signal_ = std::move(signal);
    manual_ = manual;
}

void TaskHeap::setIndex(DueIndex* index) {
    std::lock_guard lock(mutex_);
    // The old index must forget this heap before the switch. Clearing reported_ then makes the new
    // index hear of the current earliest task as a first entry.
    if (index_ && reported_) index_->replace(this, reported_, std::nullopt);
    reported_.reset();
    index_ = index;
    reportEarliest();
}

void TaskHeap::reportEarliest() {
    if (!index_) return;
    std::optional<TaskKey> earliest;
    if (!entries_.empty()) earliest = entries_.top().key;
    // A sequence number names one task, so equal numbers mean an unchanged earliest task.
    const bool unchanged =
        earliest.has_value() == reported_.has_value() && (!earliest || earliest->sequence == reported_->sequence);
    if (unchanged) return;
    // Runs with mutex_ held, so the index must not call back into this heap's locking methods. If
    // the earliest task is due at 5, posting one due at 9 never gets here, while one due at 3
    // does.
    index_->replace(this, reported_, earliest);
    reported_ = earliest;
}

bool TaskHeap::isManual() const {
    std::lock_guard lock(mutex_);
    return manual_;
}

void TaskHeap::run(const Task& task) {
    try {
        runInPlace(task);
    } catch (const std::exception& failure) {
        reportTaskFailure(name_, failure.what());
    } catch (...) {
        reportTaskFailure(name_, "an exception that is no std::exception");
    }
}

void TaskHeap::runInPlace(const Task& task) {
    const TaskHeap* outer = currentHeap;
    currentHeap = this;
    // A task may run another heap's task in place on the same thread. The destructor brings back
    // the outer heap even when the task throws, so isCurrent stays right for the rest of the outer
    // task.
    struct Restore {
        const TaskHeap* outer;
        ~Restore() { currentHeap = outer; }
    } restore{outer};
    task();
}

bool TaskHeap::isCurrent() const { return currentHeap == this; }

// Answers true only when `done` did; stop, handover, deadline and release all answer false.
bool driveHeap(TaskHeap& heap, Signal& signal, const DriveLimits& limits) {
    using namespace std::chrono;
    for (;;) {
        std::uint64_t seen;
        {
            std::lock_guard lock(signal.mutex);
            if (signal.stopRequested) {
                // Consumed here, so one stop ends one drive and a later one can start.
                signal.stopRequested = false;
                return false;
            }
            // Read before looking at the heap: a task posted after popDue raises the generation
            // past `seen`, and the wait below returns at once instead of sleeping through it.
            seen = signal.generation;
        }
        if (heap.signal().get() != &signal) return false;  // handed over to a test's executor
        const double now = clock().secondsSinceBoot();
        if (auto task = heap.popDue(now)) {
            heap.run(*task);
            if (limits.done && (*limits.done)()) return true;
            continue;
        }
        // Reached only when no task is due, so work already due runs first even if the deadline
        // has passed.
        if (limits.deadline && now >= *limits.deadline) return false;
        const auto next = heap.earliest();
        if (!next && limits.exitWhenReleasedAndEmpty && heap.released) return false;
        // An idle driver wakes at least once an hour and looks again. With the next task due in 5
        // seconds and the deadline in 2, the wait shrinks from 3600 to 5 to 2.
        double wait = 3600.0;
        if (next) wait = std::min(wait, next->due - now);
        if (limits.deadline) wait = std::min(wait, *limits.deadline - now);
        std::unique_lock lock(signal.mutex);
        // A task posted since popDue may already be due, which makes the wait negative; it is then
        // cut to 0.
        signal.condition.wait_for(lock, duration<double>(std::max(wait, 0.0)),
                                  [&] { return signal.generation != seen || signal.stopRequested; });
    }
}

QueueState::~QueueState() {
    // A threaded queue's worker finishes the tasks still waiting, then ends on its own.
    heap->released = true;
    if (auto signal = heap->signal()) signal->notify();
}

std::shared_ptr<Signal> mainRunLoopSignal() {
    static auto* signal = new std::shared_ptr<Signal>(std::make_shared<Signal>());
    return *signal;
}

std::shared_ptr<TaskHeap> mainHeap() {
    // Built on the same signal RunLoop passes to driveHeap, which leaves at once if the heap's
    // signal is a different one.
    static auto* heap = new std::shared_ptr<TaskHeap>(std::make_shared<TaskHeap>("main", mainRunLoopSignal()));
    return *heap;
}

namespace {

struct SerialHeapRegistry {
    std::mutex mutex;
    std::vector<std::weak_ptr<TaskHeap>> heaps;
};

SerialHeapRegistry& serialHeapRegistry() {
    static auto* registry = new SerialHeapRegistry();  // never destroyed: queue threads may make queues at exit
    return *registry;
}

}  // namespace

void registerSerialHeap(const std::shared_ptr<TaskHeap>& heap) {
    auto& registry = serialHeapRegistry();
    std::lock_guard lock(registry.mutex);
    // Entries are weak and do not keep a heap alive; each registration sweeps out the dead ones.
    std::erase_if(registry.heaps, [](const auto& weak) { return weak.expired(); });
    registry.heaps.push_back(heap);
}

std::vector<std::shared_ptr<TaskHeap>> liveSerialHeaps() {
    auto& registry = serialHeapRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::shared_ptr<TaskHeap>> live;
    for (const auto& weak : registry.heaps) {
        // The strong pointers keep the heaps alive while the caller works on them without the
        // registry's lock.
        if (auto heap = weak.lock()) live.push_back(heap);
    }
    return live;
}

void startWorker(const std::shared_ptr<TaskHeap>& heap) {
    auto signal = std::make_shared<Signal>();
    // Must precede the thread: a worker that found another signal on the heap would leave
    // immediately. Replacing the signal also makes an earlier driver of this heap give up.
    heap->setSignal(signal, false);
    // The worker holds the heap, so a released queue still runs its waiting (and delayed) tasks.
    std::thread([heap, signal] {
        DriveLimits limits;
        limits.exitWhenReleasedAndEmpty = true;
        driveHeap(*heap, *signal, limits);
    }).detach();
}

}  // namespace detail
}  // namespace platform
