#include "platform/testing/TaskFailureCheck.h"

#include <gtest/gtest.h>

#include "platform/foundation/TaskFailures.h"

namespace platform::testing {

void failTestsOnThrowingTasks() {
    setTaskFailureObserver([](const TaskFailure& failure) {
        // GoogleTest's failures may be added from any thread; one outside a test fails the program.
        ADD_FAILURE() << "a task on queue \"" << failure.queue << "\" threw: " << failure.what;
    });
}

}  // namespace platform::testing
