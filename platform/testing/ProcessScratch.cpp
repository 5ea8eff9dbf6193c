/*
 * Gives the process a unique scratch folder on construction, points the environment, app root and
 * working folder into it, and on destruction returns to the previous folder and deletes it.
 */
#include "platform/testing/ProcessScratch.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/foundation/FileLocations.h"
#include "platform/testing/TestOutputs.h"

namespace platform::testing {

ProcessScratch::ProcessScratch() : previousWorkingFolder_(std::filesystem::current_path()) {
    const auto base = outputsBase() / "test-scratch";
    std::filesystem::create_directories(base);
    std::string pattern = (base / (std::string(program_invocation_short_name) + "-XXXXXX")).string();
    // mkdtemp makes the folder and replaces the X's in pattern itself, so path_ is taken only
    // afterwards.
    if (!::mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "test scratch " + pattern);
    path_ = pattern;
    std::filesystem::create_directories(path_ / "tmp");
    // In the environment too, for the processes a test starts (death tests run in one).
    ::setenv("TMPDIR", (path_ / "tmp").c_str(), 1);
    ::setenv("PALVEXA_APP_ROOT", (path_ / "app").c_str(), 1);
    FileLocations::setRoot(path_ / "app");
    std::filesystem::current_path(path_);
}

ProcessScratch::~ProcessScratch() {
    std::error_code ignored;
    // Leaves the folder before deleting it; error codes are used because a destructor must not
    // throw.
    std::filesystem::current_path(previousWorkingFolder_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform::testing
