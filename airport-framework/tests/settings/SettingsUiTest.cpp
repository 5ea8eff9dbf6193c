#include "SettingsUiTest.h"

#include <cstdlib>

#include "platform/testing/PicturesFolder.h"
#include "platform/ui/ViewRenderer.h"

namespace palvexa::testing {

namespace {
// The framework's bundle is the build tree's test images, chosen before any test reads it.
const bool kResourcesChosen = [] {
    return ::setenv("PALVEXA_FRAMEWORK_RESOURCES", PALVEXA_TEST_FRAMEWORK_RESOURCES, 1) == 0;
}();
}  // namespace

SettingsUiTest::SettingsUiTest() {
    _IndoorAnalytics::registerSink(analytics);
    show(host);
}

SettingsUiTest::~SettingsUiTest() { _IndoorAnalytics::registerSink(nullptr); }

void SettingsUiTest::picture(const std::string& name) {
    platform::ui::ViewRenderer::writePNG(*window, platform::testing::picturesFolder("settings") / (name + ".png"));
}

}  // namespace palvexa::testing
