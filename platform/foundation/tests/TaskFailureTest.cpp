/*
 * Checks what becomes of a task that throws: an async one is reported to the installed observer
 * and to standard error, and the queue goes on, while sync passes the exception to its caller. The
 * recorder swaps in its own observer and a string buffer for the length of a test. With a
 * ManualExecutor the tasks wait until the test runs it; without one they run on the queue's own
 * thread.
 */
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/TaskFailures.h"

namespace platform {
namespace {

// Records the reports of throwing tasks and the console's standard error in place of the test
// support's check, which it puts back at the end.
class TaskFailureRecorder {
public:
    // Members are initialised in declaration order, so failures and console exist before the
    // observer and buffer that use them are installed. Keep them declared above the private
    // members. The observer holds this, so the recorder must stay in place while installed.
    TaskFailureRecorder()
        : previous_(setTaskFailureObserver([this](const TaskFailure& failure) { failures.push_back(failure); })),
          standardError_(std::cerr.rdbuf(console.rdbuf())) {}
    ~TaskFailureRecorder() {
        // The old buffer goes back before console is destroyed, or std::cerr would write into a
        // dead stream.
        std::cerr.rdbuf(standardError_);
        setTaskFailureObserver(std::move(previous_));
    }

    std::vector<TaskFailure> failures;
    std::ostringstream console;

private:
    TaskFailureObserver previous_;
    std::streambuf* standardError_;
};

struct ExecutorCase {
    const char* name;
    bool virtualTime;
    bool mainQueue;
};

class ThrowingTask : public ::testing::TestWithParam<ExecutorCase> {};

TEST_P(ThrowingTask, IsWrittenWithTheQueueLabelAndDroppedWhileTheQueueGoesOn) {
    const auto& row = GetParam();
    // Filled only in the virtual-time rows, and before the queue is obtained.
    std::optional<ManualExecutor> executor;
    if (row.virtualTime) executor.emplace();
    TaskFailureRecorder recorder;
    const auto queue = row.mainQueue ? DispatchQueue::main() : DispatchQueue::serial("checked.queue");
    bool laterTaskRan = false;
    queue.async([] { throw std::runtime_error("boom"); });
    // Not a std::exception, so it has no message, but it must be reported and dropped all the
    // same.
    queue.async([] { throw 42; });
    queue.async([&] { laterTaskRan = true; });
    if (executor) {
        executor->runUntilIdle();
    } else {
        // On a serial queue an empty sync returns only after the earlier tasks, so the checks
        // below do not race with the worker.
        queue.sync([] {});
    }

    EXPECT_TRUE(laterTaskRan);
    ASSERT_EQ(recorder.failures.size(), 2u);
    EXPECT_EQ(recorder.failures[0].queue, queue.name());
    EXPECT_EQ(recorder.failures[0].what, "boom");
    EXPECT_NE(recorder.console.str().find("Queue \"" + queue.name() + "\": a task threw and was dropped: boom"),
              std::string::npos)
        << recorder.console.str();
}

INSTANTIATE_TEST_SUITE_P(Executors, ThrowingTask,
                         ::testing::Values(ExecutorCase{"SerialOnVirtualTime", true, false},
                                           ExecutorCase{"MainOnVirtualTime", true, true},
                                           ExecutorCase{"SerialOnItsThread", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThrowingTaskOnVirtualTime, ReachesTheCallerOfSyncAndStillLeavesItsGroup) {
    ManualExecutor executor;
    TaskFailureRecorder recorder;
    const auto queue = DispatchQueue::serial("checked.queue");
    // This exception reaches the caller and is not recorded, which is why only "grouped" is
    // counted below.
    EXPECT_THROW(queue.sync([] { throw std::runtime_error("to the caller"); }), std::runtime_error);

    DispatchGroup group;
    bool notified = false;
    group.async(queue, [] { throw std::runtime_error("grouped"); });
    // The notification needs an empty group, so it shows that the throwing task has left it.
    group.notify(queue, [&] { notified = true; });
    executor.runUntilIdle();
    EXPECT_TRUE(notified);
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_EQ(recorder.failures[0].what, "grouped");
}

// Outside the test body: GoogleTest's failure check may not use the test's locals.
void runOneThrowingTask() {
    ManualExecutor executor;
    DispatchQueue::serial("checked.queue").async([] { throw std::runtime_error("boom"); });
    executor.runUntilIdle();
}

TEST(ThrowingTaskUnderTestSupport, FailsTheRunningTest) {
    std::ostringstream console;
    // Keeps the expected report off the real console; no recorder is installed here, so the test
    // support's own check sees the failure.
    auto* standardError = std::cerr.rdbuf(console.rdbuf());
    EXPECT_NONFATAL_FAILURE(runOneThrowingTask(), "a task on queue \"checked.queue\" threw: boom");
    std::cerr.rdbuf(standardError);
}

}  // namespace
}  // namespace platform
