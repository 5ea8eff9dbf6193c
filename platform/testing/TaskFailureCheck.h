#pragma once

namespace platform::testing {

// From here on, a task that throws on any queue (on any thread) fails the test that is running,
// naming the queue and the exception's text. The test programs' main installs it.
void failTestsOnThrowingTasks();

}  // namespace platform::testing
