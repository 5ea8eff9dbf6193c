#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzMutator.h"

// Watches each input a fuzz target runs. When the input crashes the process (a signal or a
// sanitizer report), throws out of the target, or runs longer than the time limit, it is written
// to the artifacts folder as "<crash|exception|timeout>-<target>-<hash>" before the process ends.
// One per process: the crash handlers it installs are process-wide.
class FuzzWatch {
public:
    // Exit codes of the failures the watch ends itself (crashes end as their signal or sanitizer).
    static constexpr int kExceptionExitCode = 77;
    static constexpr int kTimeoutExitCode = 70;

    FuzzWatch(const std::string& target, const std::filesystem::path& artifacts, double timeoutSeconds);
    ~FuzzWatch();
    FuzzWatch(const FuzzWatch&) = delete;
    FuzzWatch& operator=(const FuzzWatch&) = delete;

    // Runs one input through the target; returns only when it passed.
    void run(const FuzzInput& input);

private:
    void watchForTimeouts();

    const double timeoutSeconds_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread watchdog_;
};
