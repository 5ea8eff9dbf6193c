/*
 * Tests timers, queues, groups and the run loop in two settings. Tests on the
 * FoundationVirtualTime fixture hold a ManualExecutor, so tasks run and the clock moves only when
 * the test asks, and exact times can be asserted. The FoundationRealThreads tests install no
 * executor and wait with sync or RunLoop::runUntil instead. The last test takes one queue from the
 * first setting to the second.
 */
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

namespace platform {
namespace {

// The executor is a member, so it is in place before each test body starts and goes away after it.
class FoundationVirtualTime : public ::testing::Test {
protected:
    ManualExecutor executor;
};

TEST_F(FoundationVirtualTime, RepeatingTimerFiresOncePerIntervalUntilInvalidated) {
    int fires = 0;
    auto timer = Timer::scheduled(900.0, true, [&](Timer&) { ++fires; });
    executor.advanceBy(899.0);
    EXPECT_EQ(fires, 0);
    executor.advanceBy(1.0);
    EXPECT_EQ(fires, 1);
    // Three more intervals add three fires to the first. The five intervals after invalidate() add
    // none.
    executor.advanceBy(900.0 * 3);
    EXPECT_EQ(fires, 4);
    timer->invalidate();
    executor.advanceBy(900.0 * 5);
    EXPECT_EQ(fires, 4);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(FoundationVirtualTime, OneShotTimerFiresOnceAndCanBeCancelledFromItsBlock) {
    int oneShot = 0;
    auto once = Timer::scheduled(2.0, false, [&](Timer&) { ++oneShot; });
    int selfStopping = 0;
    auto repeating = Timer::scheduled(1.0, true, [&](Timer& timer) {
        // Invalidating from inside the timer's own block must prevent the fourth fire, although
        // ten seconds leave room for it.
        if (++selfStopping == 3) timer.invalidate();
    });
    repeating->setTolerance(0.1);
    executor.advanceBy(10.0);
    EXPECT_EQ(oneShot, 1);
    EXPECT_FALSE(once->isValid());
    EXPECT_EQ(selfStopping, 3);
    EXPECT_DOUBLE_EQ(repeating->tolerance(), 0.1);
}

TEST_F(FoundationVirtualTime, TimerFiresAtScheduledTimesDespiteALateRunLoop) {
    std::vector<double> fireTimes;
    auto timer = Timer::scheduled(1.0, true, [&](Timer&) { fireTimes.push_back(clock().secondsSinceBoot()); });
    const double start = clock().secondsSinceBoot();
    // A task that blocks the loop for 2.5 s of virtual time: missed fires are skipped, not piled up.
    onMainAfter(0.5, [&] { executor.clock().advance(2.5); });
    executor.advanceBy(5.0);
    ASSERT_EQ(fireTimes.size(), 3u);
    EXPECT_DOUBLE_EQ(fireTimes[0] - start, 3.0);
    EXPECT_DOUBLE_EQ(fireTimes[1] - start, 4.0);
    EXPECT_DOUBLE_EQ(fireTimes[2] - start, 5.0);
    timer->invalidate();
}

// Tasks due at the same time run in the order they were posted, even across queues, and a task
// posted by a running one goes to the end.
TEST_F(FoundationVirtualTime, TasksRunInDueOrderAcrossQueues) {
    std::vector<std::string> order;
    auto worker = DispatchQueue::serial("worker");
    onMainAfter(3.0, [&] { order.push_back("main+3"); });
    worker.asyncAfter(1.0, [&] { order.push_back("worker+1"); });
    worker.async([&] {
        order.push_back("worker");
        EXPECT_TRUE(worker.isCurrent());
        EXPECT_FALSE(DispatchQueue::main().isCurrent());
        onMain([&] { order.push_back("main from worker"); });
    });
    onMain([&] { order.push_back("main"); });
    // Runs what is due without moving the clock, so the delayed tasks posted first stay pending.
    executor.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"worker", "main", "main from worker"}));
    executor.advanceBy(5.0);
    EXPECT_EQ(order, (std::vector<std::string>{"worker", "main", "main from worker", "worker+1", "main+3"}));
    EXPECT_EQ(executor.pendingTaskCount(), 0u);
}

// Not-a-number compares false with every value, so used as a due time it could upset the ordering
// of the tasks around it. Such tasks count as due now, in posting order.
TEST_F(FoundationVirtualTime, ADelayThatIsNotANumberRunsAtOnceAndKeepsTheOrderOfOthers) {
    std::vector<std::string> order;
    onMainAfter(2.0, [&] { order.push_back("+2"); });
    onMainAfter(std::nan(""), [&] { order.push_back("nan"); });
    DispatchQueue::main().asyncAt(std::nan(""), [&] { order.push_back("at nan"); });
    onMainAfter(1.0, [&] { order.push_back("+1"); });
    executor.runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"nan", "at nan"}));
    executor.advanceBy(3.0);
    EXPECT_EQ(order, (std::vector<std::string>{"nan", "at nan", "+1", "+2"}));
}

TEST_F(FoundationVirtualTime, ClockMovesOnlyWithTheExecutor) {
    const auto before = clock().millisecondsSince1970();
    executor.runUntilIdle();
    EXPECT_EQ(clock().millisecondsSince1970(), before);
    executor.advanceBy(1.5);
    EXPECT_EQ(clock().millisecondsSince1970(), before + 1500);
    // Virtual time cannot run backwards.
    EXPECT_THROW(executor.clock().advance(-1.0), std::invalid_argument);
}

TEST_F(FoundationVirtualTime, GroupNotifiesOnMainOnceAllWorkLeft) {
    DispatchGroup group;
    auto worker = DispatchQueue::serial("loader");
    int done = 0;
    bool notified = false;
    // The delayed task is posted directly to the queue, so the group learns of it only through
    // this enter() and the matching leave(). group.async needs no such pair.
    group.enter();
    worker.asyncAfter(2.0, [&] {
        ++done;
        group.leave();
    });
    group.async(worker, [&] { ++done; });
    group.notify(DispatchQueue::main(), [&] {
        EXPECT_EQ(done, 2);
        EXPECT_TRUE(DispatchQueue::main().isCurrent());
        notified = true;
    });
    // After one second the group.async block is done but the delayed one is not, so the
    // notification must wait.
    executor.advanceBy(1.0);
    EXPECT_FALSE(notified);
    executor.advanceBy(1.0);
    EXPECT_TRUE(notified);
    // Every enter has been matched by now, so one more leave is an error.
    EXPECT_THROW(group.leave(), std::logic_error);
}

TEST_F(FoundationVirtualTime, SyncRunsEarlierTasksFirst) {
    auto worker = DispatchQueue::serial("sync");
    std::vector<int> order;
    worker.async([&] { order.push_back(1); });
    worker.sync([&] { order.push_back(2); });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// `seen` needs no lock: the serial queue runs one task at a time, and sync returns only after the
// hundred tasks queued before it.
TEST(FoundationRealThreads, SerialQueueRunsInOrderOffTheCallingThreadAndSyncWaits) {
    auto worker = DispatchQueue::serial("real");
    std::vector<int> seen;
    for (int i = 0; i < 100; ++i) worker.async([&seen, i] { seen.push_back(i); });
    worker.sync([] {});
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
}

TEST(FoundationRealThreads, RunLoopRunsMainTasksPostedFromAnotherQueue) {
    auto worker = DispatchQueue::serial("poster");
    std::atomic<bool> ran{false};
    worker.async([&] { onMain([&] { ran = DispatchQueue::main().isCurrent(); }); });
    // Main-queue tasks run here only while the run loop is being driven; the five seconds bound
    // the wait if the task never arrives.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran.load(); }, 5.0));
}

TEST(FoundationRealThreads, ReleasedQueueStillRunsItsTasks) {
    std::atomic<int> ran{0};
    // The queue handle is a temporary that is gone at the end of this statement, possibly before
    // the task has started.
    DispatchQueue::serial("temporary").async([&] {
        ++ran;
        onMain([] {});
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ran.load() == 1; }, 5.0));
}

TEST(FoundationQueueHandover, QueueMadeBeforeAnExecutorRunsOnVirtualTimeThenOnItsThreadAgain) {
    // Long-lived queues (a singleton's) must keep working across tests that install executors.
    auto longLived = DispatchQueue::serial("long-lived");
    std::atomic<int> ran{0};
    {
        // The block limits the executor's lifetime; once it ends, the same queue must go back to
        // its own thread.
        ManualExecutor executor;
        longLived.asyncAfter(5.0, [&] { ++ran; });
        executor.advanceBy(4.0);
        EXPECT_EQ(ran, 0);
        executor.advanceBy(1.0);
        EXPECT_EQ(ran, 1);
        longLived.asyncAfter(10.0, [&] { ran += 100; });  // dropped with the executor
    }
    longLived.async([&] { ++ran; });
    longLived.sync([] {});
    // One fire in virtual time and one on the real thread. Had the dropped task survived its
    // executor, it would have added 100.
    EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace platform
