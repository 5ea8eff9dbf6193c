/*
 * Checks that a function reserved for the main queue runs through as a main-queue task, and ends
 * the process with a message naming it when called from the test body or a worker queue.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/foundation/ManualExecutor.h"

namespace platform {
namespace {

void mainQueueOnlyMember() { PALVEXA_ASSERT_ON_MAIN(); }

TEST(MainQueueCheck, PassesOnTheMainQueueAndAbortsNamingTheMemberAnywhereElse) {
    // This style reruns the test binary for each death check instead of only forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ManualExecutor executor;
    DispatchQueue::main().sync(mainQueueOnlyMember);

    const char* expected = "main queue only, called off it: .*mainQueueOnlyMember";
    EXPECT_DEATH(mainQueueOnlyMember(), expected) << "the test's own body is not a main-queue task";
    auto worker = DispatchQueue::serial("worker");
    EXPECT_DEATH(worker.sync(mainQueueOnlyMember), expected);
}

}  // namespace
}  // namespace platform
