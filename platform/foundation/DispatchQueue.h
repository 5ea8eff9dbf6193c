#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

using Task = std::function<void()>;

namespace detail {
class QueueState;
}

// A serial queue of tasks: tasks run one at a time, in the order they became due.
// The main queue is run by the host (RunLoop) or by a test's ManualExecutor; other queues run on
// their own thread in production and on the ManualExecutor while a test has one installed.
// A queue whose last handle is gone still runs the tasks it was given, then ends.
// A DispatchQueue is a cheap, copyable handle.
class DispatchQueue {
public:
    static DispatchQueue main();
    // A new serial queue.
    static DispatchQueue serial(std::string name);

    const std::string& name() const;

    // Runs the task later on this queue.
    void async(Task task) const;
    // Runs the task on this queue once `seconds` have passed on the process clock.
    void asyncAfter(double seconds, Task task) const;
    // Runs the task on this queue at `secondsSinceBoot` on the process clock (at once when past).
    void asyncAt(double secondsSinceBoot, Task task) const;
    // Runs the task on this queue and waits for it. Called from this queue itself, runs it in place.
    void sync(const Task& task) const;

    // True while the calling code runs inside a task of this queue.
    bool isCurrent() const;

    bool operator==(const DispatchQueue& other) const { return state_ == other.state_; }

private:
    explicit DispatchQueue(std::shared_ptr<detail::QueueState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::QueueState> state_;
};

// Shorthands for the common case.
inline void onMain(Task task) { DispatchQueue::main().async(std::move(task)); }
inline void onMainAfter(double seconds, Task task) { DispatchQueue::main().asyncAfter(seconds, std::move(task)); }

}  // namespace platform
