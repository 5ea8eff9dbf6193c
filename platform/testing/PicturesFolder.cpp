/*
 * Names the running test's picture and sound folders, leaving their placing, emptying and making
 * to runningTestOutputs.
 */
#include "platform/testing/PicturesFolder.h"

#include "platform/testing/TestOutputs.h"

namespace platform::testing {

std::filesystem::path picturesFolder(std::string_view area) {
    return runningTestOutputs(std::filesystem::path("pictures") / area);
}

std::filesystem::path soundsFolder() { return runningTestOutputs("sounds"); }

}  // namespace platform::testing
