/*
 * Runs queue tasks on the calling thread against a virtual clock. The constructor installs a
 * shared driver and has it adopt the main heap and every live serial heap; the run methods then
 * repeatedly take the earliest task from the driver's index, move the clock up to it and run it.
 * The destructor uninstalls the driver, empties the heaps and gives them back to their threads or
 * run loop. The installed driver is process-wide state behind its own mutex.
 */
#include "platform/foundation/ManualExecutor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "platform/foundation/ManualDriver.h"

namespace platform {
namespace detail {

namespace {

// Never destroyed: queue threads read the process clock, and so the installed driver, until exit.
struct Installation {
    std::mutex mutex;
    std::shared_ptr<ManualDriver> driver;
};

Installation& installation() {
    static auto* instance = new Installation();
    return *instance;
}

}  // namespace

void ManualDriver::adopt(const std::shared_ptr<TaskHeap>& heap) {
    const auto previous = heap->signal();
    heap->setSignal(signal, true);
    if (previous && previous != signal) previous->notify();  // a worker or run loop driving it lets go
    {
        std::lock_guard lock(mutex_);
        // Adopting a heap twice lists it once. It is listed before it gets the index, because
        // earliest() answers nothing for an indexed heap it cannot find in heaps_.
        if (std::find(heaps_.begin(), heaps_.end(), heap) == heaps_.end()) heaps_.push_back(heap);
    }
    heap->setIndex(&dueIndex_);
}

std::vector<std::shared_ptr<TaskHeap>> ManualDriver::heaps() const {
    std::lock_guard lock(mutex_);
    return heaps_;
}

std::pair<std::shared_ptr<TaskHeap>, std::optional<TaskKey>> ManualDriver::earliest() const {
    const auto first = dueIndex_.first();
    if (!first) return {};
    std::lock_guard lock(mutex_);
    for (const auto& heap : heaps_) {
        // The index names a heap by plain pointer; the match in heaps_ turns it into a shared
        // pointer that keeps the heap alive while its task runs.
        if (heap.get() == first->second) return {heap, first->first};
    }
    return {};
}

void ManualDriver::dropAll() {
    for (const auto& heap : heaps()) {
        // Heaps can outlive this driver, so each must let go of the index that is a member of it.
        heap->setIndex(nullptr);
        heap->clear();
    }
    std::lock_guard lock(mutex_);
    heaps_.clear();
}

std::shared_ptr<ManualDriver> installedDriver() {
    auto& current = installation();
    std::lock_guard lock(current.mutex);
    return current.driver;
}

void installDriver(std::shared_ptr<ManualDriver> driver) {
    auto& current = installation();
    std::lock_guard lock(current.mutex);
    current.driver = std::move(driver);
}

}  // namespace detail

namespace {

// Runs the earliest task when it is due by `limit`, moving virtual time up to it.
bool runNext(detail::ManualDriver& driver, double limit) {
    auto [heap, key] = driver.earliest();
    if (!heap || key->due > limit) return false;
    const double now = driver.clock.secondsSinceBoot();
    // With the clock at 2 and a task due at 3, time moves by 1 before the task runs. An overdue
    // task leaves the clock alone, so time never goes back.
    if (key->due > now) driver.clock.advance(key->due - now);
    if (auto task = heap->popDue(driver.clock.secondsSinceBoot())) heap->run(*task);
    return true;
}

}  // namespace

ManualExecutor::ManualExecutor() : driver_(std::make_shared<detail::ManualDriver>()) {
    // Checked before anything is installed, so a refused second executor leaves the first one's
    // driver in place.
    if (detail::installedDriver()) {
        throw std::logic_error("only one ManualExecutor may exist at a time");
    }
    // Every queue, including ones made before (e.g. by singletons), runs on virtual time from
    // now on, starting empty: tasks timed on the real clock would be meaningless here.
    detail::installDriver(driver_);
    for (const auto& heap : detail::liveSerialHeaps()) {
        heap->clear();
        driver_->adopt(heap);
    }
    detail::mainHeap()->clear();
    driver_->adopt(detail::mainHeap());
}

ManualExecutor::~ManualExecutor() {
    detail::installDriver(nullptr);
    // Copied first, because dropAll() empties the driver's own list.
    const auto adopted = driver_->heaps();
    driver_->dropAll();
    // Queues still in use go back to real threads; tasks left on virtual time are dropped.
    for (const auto& heap : adopted) {
        if (heap == detail::mainHeap()) {
            heap->setSignal(detail::mainRunLoopSignal(), false);
        } else if (!heap->released) {
            detail::startWorker(heap);
        }
    }
}

ManualClock& ManualExecutor::clock() { return driver_->clock; }

std::size_t ManualExecutor::runUntilIdle() {
    std::size_t ran = 0;
    while (runNext(*driver_, driver_->clock.secondsSinceBoot())) ++ran;
    return ran;
}

std::size_t ManualExecutor::advanceBy(double seconds) {
    // The negated comparison also refuses NaN, for which every comparison is false.
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        throw std::invalid_argument("virtual time moves forward by a finite number of seconds");
    }
    const double target = driver_->clock.secondsSinceBoot() + seconds;
    std::size_t ran = 0;
    while (runNext(*driver_, target)) ++ran;
    // From 10, advanceBy(5) with tasks due at 12 and 14 runs them at those times, then moves the
    // clock on to 15. A task may itself have advanced the clock past the target, hence the check.
    const double now = driver_->clock.secondsSinceBoot();
    if (target > now) driver_->clock.advance(target - now);
    return ran;
}

bool ManualExecutor::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
    using namespace std::chrono;
    const auto deadline =
        steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(realTimeoutSeconds));
    auto& signal = *driver_->signal;
    for (;;) {
        std::uint64_t seen;
        {
            std::lock_guard lock(signal.mutex);
            // Read before draining: a notification that arrives between the drain and the wait
            // then differs from this value and ends the wait at once. Read afterwards, it would be
            // missed until the deadline.
            seen = signal.generation;
        }
        runUntilIdle();
        if (done()) return true;
        std::unique_lock lock(signal.mutex);
        if (!signal.condition.wait_until(lock, deadline, [&] { return signal.generation != seen; })) {
            lock.unlock();
            // A last drain and check after the deadline, so that tasks which arrived right at the
            // end still count.
            runUntilIdle();
            return done();
        }
    }
}

std::size_t ManualExecutor::pendingTaskCount() const {
    std::size_t count = 0;
    for (const auto& heap : driver_->heaps()) count += heap->size();
    return count;
}

}  // namespace platform
