#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/FileLocations.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/TestOutputs.h"

namespace platform::testing {
namespace {

bool isUnder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto relative =
        std::filesystem::weakly_canonical(path).lexically_relative(std::filesystem::weakly_canonical(folder));
    return !relative.empty() && *relative.begin() != "..";
}

// Under ctest a test case's process, its program's shuffled run and other programs' processes run at
// once: no two of them may share a folder of outputs.
TEST(TestOutputs, NoTwoProcessesOfOneCtestRunShareAFolder) {
    const std::filesystem::path base = "/build";
    struct Process {
        TestRun run;
        std::string test;
    };
    const std::vector<Process> processes = {
        {{"speech_tests", false, 1}, "Speech.WritesTheWav"},
        {{"speech_tests", false, 1}, "Speech.ReadsTheWav"},
        {{"speech_tests", true, 7}, "Speech.WritesTheWav"},
        {{"icon_tests", false, 1}, "Icon.Draws"},
        {{"icon_tests", true, 1}, "Icon.Draws"},  // the shuffled run of a program of one test
        {{"map_tests", true, 7}, "Speech.WritesTheWav"},
        {{"speech_tests", false, 7}, "Speech.WritesTheWav"},  // a person running the program whole
    };
    std::set<std::filesystem::path> folders;
    for (const auto& process : processes) {
        const auto folder = outputRootOf(base, process.run) / "sounds" / process.test;
        EXPECT_TRUE(folders.insert(folder).second) << folder << " is handed to two processes";
        EXPECT_TRUE(isUnder(folder, base)) << folder;
    }
    EXPECT_EQ(outputRootOf(base, {"speech_tests", false, 1}), base) << "a test case's pictures stay easy to find";
    EXPECT_EQ(outputRootOf(base, {"speech_tests", true, 7}), base / "whole-runs" / "speech_tests.shuffled");
}

TEST(TestOutputs, PicturesAndSoundsGoIntoTheRunningTestsOwnFolderEmptiedOnce) {
    const auto pictures = picturesFolder("outputs-check");
    EXPECT_EQ(pictures.filename(), "TestOutputs.PicturesAndSoundsGoIntoTheRunningTestsOwnFolderEmptiedOnce");
    EXPECT_EQ(pictures.parent_path().filename(), "outputs-check");
    EXPECT_TRUE(isUnder(pictures, outputsBase()));
    EXPECT_TRUE(std::filesystem::is_empty(pictures)) << "what an earlier run left is gone";
    std::ofstream(pictures / "drawn.png") << "x";
    EXPECT_TRUE(std::filesystem::exists(picturesFolder("outputs-check") / "drawn.png"))
        << "handed out again within the test, the folder keeps what the test wrote";

    const auto sounds = soundsFolder();
    EXPECT_EQ(sounds.filename(), pictures.filename());
    EXPECT_NE(sounds.parent_path(), pictures.parent_path());
}

// The test programs' main gives each process a scratch folder of its own, so a fixed file name in the
// temporary folder, the app's folders or the working folder is never another process's.
TEST(TestOutputs, TheProcessWorksInAScratchFolderOfItsOwn) {
    const auto scratch = std::filesystem::current_path();
    EXPECT_TRUE(isUnder(scratch, outputsBase() / "test-scratch")) << scratch;
    EXPECT_TRUE(isUnder(std::filesystem::temp_directory_path(), scratch));
    EXPECT_TRUE(isUnder(FileLocations::root(), scratch));
}

}  // namespace
}  // namespace platform::testing
