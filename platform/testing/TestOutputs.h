#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform::testing {

// Which run of a test program a process is: ctest runs each test case in a process of its own and
// each program once more whole, shuffled, at the same time; a person may run a program whole too.
struct TestRun {
    std::string program;
    bool shuffled = false;
    std::size_t testsToRun = 0;
};

// The folder a run writes its outputs under, so that no two processes of one `ctest -j` write one
// path: the outputs base itself for a single test case (whose folders below carry the test's full
// name), <base>/whole-runs/<program>.shuffled (or .whole) for a whole program.
std::filesystem::path outputRootOf(const std::filesystem::path& base, const TestRun& run);

// The outputs base: PALVEXA_TEST_OUTPUTS when set, else the build folder.
std::filesystem::path outputsBase();

// This process's run, as GoogleTest was told (program name, --gtest_shuffle, the filter's count).
TestRun currentRun();

// The running test's full name as one folder name ("Suite.Test", a parameterised name's '/' as
// '-'), or "outside-tests" between tests.
std::string runningTestName();

// <root of this run>/<kind>/<running test's name>/: the running test's own folder of outputs of one
// kind (pictures/map, sounds). Emptied the first time this process hands it out, so what is read
// back is what this run wrote; made if missing.
std::filesystem::path runningTestOutputs(const std::filesystem::path& kind);

}  // namespace platform::testing
