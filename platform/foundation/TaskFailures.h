#pragma once

// A task that throws never ends the host: the queue that ran it writes one console line with its
// label and the exception's text, drops the task and goes on with the next one. Test support
// listens here to fail the test that was running.

#include <functional>
#include <string>

namespace platform {

struct TaskFailure {
    std::string queue;  // the label of the queue that ran the task
    std::string what;   // the exception's text
};

using TaskFailureObserver = std::function<void(const TaskFailure&)>;

// Installs the observer told of every task that threw, on the queue's thread, after the console
// line; answers the one it replaces. None by default.
TaskFailureObserver setTaskFailureObserver(TaskFailureObserver observer);

namespace detail {
// The console line and the observer's call for a task of `queue` that threw.
void reportTaskFailure(const std::string& queue, const std::string& what);
}  // namespace detail

}  // namespace platform
