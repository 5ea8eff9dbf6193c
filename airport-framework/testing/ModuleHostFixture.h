#pragma once
// What a host program that drives the process's module stands on in a test: the loopback read API
// serving generated sample airports, the kit's loopback cloud with an account, and virtual time.
// The module, the data manager and the kit's repository live for the whole process: each case stands
// on a process of its own (as ctest runs them), and a later case in a process that already ran one
// (the program's shuffled whole run) is skipped. A derived SetUp returns when IsSkipped().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixtureServer.h"
#include "ServedReadApi.h"
#include "SampleAirport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa::testing {

struct ModuleHostOptions {
    std::vector<SampleAirportOptions> airports{SampleAirportOptions::standard()};
    std::vector<std::string> preferredLanguages;  // the system's when empty
    double waitLimit = 30;                        // virtual seconds
};

class ModuleHostFixture : public ::testing::Test {
protected:
    explicit ModuleHostFixture(ModuleHostOptions options = {});

    void SetUp() override;
    void TearDown() override;

    // The host calls the module, and the kit its delegate, on the main queue.
    static void onMain(const platform::Task& task) { platform::DispatchQueue::main().sync(task); }
    void waitFor(const std::function<bool()>& done);

    platform::testing::ScratchFolder folder;
    std::unique_ptr<ServedReadApi> server;
    fixture::FixtureServer kitCloud;
    std::unique_ptr<platform::ManualExecutor> executor;
    // Every line the product wrote to the console; shown too when PALVEXA_TEST_CONSOLE is set.
    std::vector<std::string> consoleLines;

private:
    ModuleHostOptions options_;
};

}  // namespace palvexa::testing
