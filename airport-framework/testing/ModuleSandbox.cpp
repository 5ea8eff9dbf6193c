#include "ModuleSandbox.h"

#include "Module/IndoorModule.h"

namespace palvexa {

// The one place that may drop the process's module (a friend of IndoorModule).
class ModuleSharedState {
public:
    static void reset() { IndoorModule::dropShared(); }
};

namespace testing {

ModuleSandbox::ModuleSandbox() : KitSandbox({&ModuleSharedState::reset}) {}

}  // namespace testing
}  // namespace palvexa
