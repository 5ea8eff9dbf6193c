// The main of the platform's, the kit's, the product's and the tools' test programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/foundation/Localization.h"
#include "platform/testing/ProcessScratch.h"
#include "platform/testing/TaskFailureCheck.h"

namespace {

// Every test starts in English, whatever the machine's locale or the test before it chose: the product's
// texts are translated, so a language left behind would change what later tests read.
class EnglishAtEachStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { platform::setPreferredLanguages({"en"}); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    platform::testing::failTestsOnThrowingTasks();
    ::testing::UnitTest::GetInstance()->listeners().Append(new EnglishAtEachStart);
    // A death test's child works in its parent's scratch, which outlives it.
    if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return RUN_ALL_TESTS();
    const platform::testing::ProcessScratch scratch;
    return RUN_ALL_TESTS();
}
