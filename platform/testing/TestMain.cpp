// The main of the platform's, the kit's, the product's and the tools' test programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing/ProcessScratch.h"
#include "platform/testing/TaskFailureCheck.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    platform::testing::failTestsOnThrowingTasks();
    // A death test's child works in its parent's scratch, which outlives it.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return RUN_ALL_TESTS();
    const platform::testing::ProcessScratch scratch;
    return RUN_ALL_TESTS();
}
