// The main of the platform's, the kit's, the product's and the tools' test programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/testing/ProcessScratch.h"
#include "platform/testing/TaskFailureCheck.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    platform::testing::failTestsOnThrowingTasks();
    const platform::testing::ProcessScratch scratch;
    return RUN_ALL_TESTS();
}
