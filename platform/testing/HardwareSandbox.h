#pragma once

#include <functional>
#include <vector>

namespace platform::testing {

// Fresh process-wide platform state for one test, on entry and again on exit: the app active, the
// sensor hardware of a new device (Bluetooth on, location permission not asked, no sensor simulated), no user
// notifications pending or delivered and no delegate, the phone screen in portrait with the
// keyboard down and the screen reader off. Declare it after the test's ManualExecutor, so that
// what the resets queue runs on virtual time and is dropped with it.
// Higher layers' test support hands in the resets of their own process-wide state (shared
// managers, the module); they run after the platform's on entry and before it on exit.
class HardwareSandbox {
public:
    using Reset = std::function<void()>;

    explicit HardwareSandbox(std::vector<Reset> layerResets = {});
    ~HardwareSandbox();
    HardwareSandbox(const HardwareSandbox&) = delete;
    HardwareSandbox& operator=(const HardwareSandbox&) = delete;

private:
    static void resetPlatform();

    std::vector<Reset> layerResets_;
};

}  // namespace platform::testing
