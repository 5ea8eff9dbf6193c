#pragma once

#include "platform/testing/HardwareSandbox.h"

// The platform's sandbox and the kit's process-wide state with it: the shared Bluetooth watcher,
// phone server and sensor buffer start afresh on entry and on exit. Declare it after the test's
// ManualExecutor. The product's test support hands in its own resets, run after the kit's.
class KitSandbox : public platform::testing::HardwareSandbox {
public:
    explicit KitSandbox(std::vector<Reset> layerResets = {});
};
