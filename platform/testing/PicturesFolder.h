#pragma once

#include <filesystem>
#include <string_view>

namespace platform::testing {

// Where the running test leaves pictures of one area (map, screens) for people to look at:
// pictures/<area>/<Suite.Test>/ under the build folder for a test case run alone, the same under
// whole-runs/<program>.shuffled/ for its program's shuffled run (TestOutputs.h). Made if missing,
// emptied once per process; never the work tree.
std::filesystem::path picturesFolder(std::string_view area);

// Where the running test leaves what it had spoken, as WAV files: sounds/<Suite.Test>/, placed the same way.
std::filesystem::path soundsFolder();

}  // namespace platform::testing
