#pragma once

#include <filesystem>

namespace platform::testing {

// A fresh folder of this process's own under the outputs base (test-scratch/<program>-XXXXXX): for
// as long as it lives it is the process's temporary folder (TMPDIR), the app's root and the working
// folder, so a fixed file name a test writes there is never another process's. Removed with it.
class ProcessScratch {
public:
    ProcessScratch();
    ~ProcessScratch();
    ProcessScratch(const ProcessScratch&) = delete;
    ProcessScratch& operator=(const ProcessScratch&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previousWorkingFolder_;
};

}  // namespace platform::testing
