#pragma once

#include <functional>

namespace platform {

// Runs the main queue (its tasks, delayed calls and timers) on the calling thread, which becomes
// the main thread. A host calls run(); stop() may be called from any thread.
class RunLoop {
public:
    static RunLoop& main();

    // Runs until stop() is called.
    void run();
    // Runs until `done` answers true (checked after every task) or `timeoutSeconds` pass;
    // answers whether `done` became true.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);
    void stop();

private:
    RunLoop() = default;
};

}  // namespace platform
