// The framework's bundle is the build tree's test images, chosen before any test reads it.
#include <cstdlib>

namespace {
const bool kResourcesChosen = [] {
    return ::setenv("PALVEXA_FRAMEWORK_RESOURCES", PALVEXA_TEST_FRAMEWORK_RESOURCES, 1) == 0;
}();
}  // namespace
