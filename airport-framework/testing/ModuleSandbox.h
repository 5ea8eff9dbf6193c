#pragma once

#include "KitSandbox.h"

namespace palvexa::testing {

// The kit's sandbox and the product's process-wide module with it: after entry and after exit,
// IndoorModule::shared() is made afresh over the neighbours connected by then. Declare it after
// the test's ManualExecutor.
class ModuleSandbox : public KitSandbox {
public:
    ModuleSandbox();
};

}  // namespace palvexa::testing
