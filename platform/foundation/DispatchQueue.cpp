/*
 * Turns queue calls into posts on a task heap, stamped with a due time from the process clock. A
 * handle shares a QueueState that owns the link to its heap, and a new serial heap is given either
 * to the installed driver or to a worker thread. sync picks one of three ways to run its task,
 * depending on where the caller is and who drives the heap.
 */
#include "platform/foundation/DispatchQueue.h"

#include <cmath>
#include <future>

#include "platform/foundation/Clock.h"
#include "platform/foundation/ManualDriver.h"
#include "platform/foundation/TaskHeap.h"

namespace platform {

DispatchQueue DispatchQueue::main() {
    // Made once and kept for the whole process. Handles compare by state pointer, so main queue
    // handles are equal only because they share this one.
    static auto* state =
        new std::shared_ptr<detail::QueueState>(std::make_shared<detail::QueueState>(detail::mainHeap()));
    return DispatchQueue(*state);
}

DispatchQueue DispatchQueue::serial(std::string name) {
    auto heap = std::make_shared<detail::TaskHeap>(std::move(name), nullptr);
    detail::registerSerialHeap(heap);
    if (auto driver = detail::installedDriver()) {
        driver->adopt(heap);
    } else {
        detail::startWorker(heap);
    }
    return DispatchQueue(std::make_shared<detail::QueueState>(heap));
}

const std::string& DispatchQueue::name() const { return state_->heap->name(); }

void DispatchQueue::async(Task task) const { state_->heap->post(clock().secondsSinceBoot(), std::move(task)); }

void DispatchQueue::asyncAfter(double seconds, Task task) const {
    // A delay that is not a number runs at once: a NaN due time would break the heap's order.
    const double delay = seconds > 0 ? seconds : 0.0;
    state_->heap->post(clock().secondsSinceBoot() + delay, std::move(task));
}

void DispatchQueue::asyncAt(double secondsSinceBoot, Task task) const {
    const double now = clock().secondsSinceBoot();
    // Without this check a NaN would reach the heap as a due time; a past time is passed on as it
    // is.
    state_->heap->post(std::isnan(secondsSinceBoot) ? now : secondsSinceBoot, std::move(task));
}

void DispatchQueue::sync(const Task& task) const {
    auto& heap = *state_->heap;
    Task inPlace = task;
    // Waiting here would deadlock: the queue can't reach a new task until the current one returns.
    if (heap.isCurrent()) {
        inPlace();
        return;
    }
    if (heap.isManual()) {
        // One test thread drives everything: run what is already due here first, to keep order.
        const double now = clock().secondsSinceBoot();
        while (auto earlier = heap.popDue(now)) heap.run(*earlier);
        heap.runInPlace(inPlace);
        return;
    }
    std::promise<void> finished;
    // Capturing locals by reference works because the get below blocks until the promise is set.
    // An exception from the task travels through the promise and is rethrown to the caller.
    heap.post(clock().secondsSinceBoot(), [&] {
        try {
            inPlace();
            finished.set_value();
        } catch (...) {
            finished.set_exception(std::current_exception());
        }
    });
    finished.get_future().get();
}

bool DispatchQueue::isCurrent() const { return state_->heap->isCurrent(); }

}  // namespace platform
