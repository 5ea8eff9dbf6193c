/*
 * Works out where a test's output files go, from the outputs base, the kind of run, the kind of
 * output and the test's name.
 */
#include "platform/testing/TestOutputs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>

namespace platform::testing {

std::filesystem::path outputRootOf(const std::filesystem::path& base, const TestRun& run) {
    // A single case, not shuffled, is one of ctest's per-case processes: its test's name keeps it apart.
    if (!run.shuffled && run.testsToRun == 1) return base;
    // For example, a shuffled run of StoreTest gives whole-runs/StoreTest.shuffled, even when only
    // one test is selected.
    return base / "whole-runs" / (run.program + (run.shuffled ? ".shuffled" : ".whole"));
}

std::filesystem::path outputsBase() {
    // A variable set to nothing counts as unset.
    if (const char* base = std::getenv("PALVEXA_TEST_OUTPUTS"); base && *base) return base;
    // PALVEXA_BUILD_DIR: the build folder, handed in by CMake.
    return PALVEXA_BUILD_DIR;
}

TestRun currentRun() {
    const auto& unitTest = *::testing::UnitTest::GetInstance();
    return {program_invocation_short_name, GTEST_FLAG_GET(shuffle),
            static_cast<std::size_t>(unitTest.test_to_run_count())};
}

std::string runningTestName() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return "outside-tests";
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // A slash would split the name into nested folders: Sizes/Store.Opens/0 becomes
    // Sizes-Store.Opens-0.
    for (char& c : name)
        if (c == '/') c = '-';
    return name;
}

std::filesystem::path runningTestOutputs(const std::filesystem::path& kind) {
    static std::mutex mutex;
    static std::set<std::filesystem::path> handedOut;
    const auto folder = outputRootOf(outputsBase(), currentRun()) / kind / runningTestName();
    // Held through emptying and making, so no other thread is handed the folder while it is being
    // cleared.
    std::lock_guard lock(mutex);
    // insert reports true only the first time, so later calls keep what the test has already
    // written.
    if (handedOut.insert(folder).second) std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace platform::testing
