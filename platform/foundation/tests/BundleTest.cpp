/*
 * Tests resource lookup in a Bundle and the opening of addresses through Application. Lookup runs
 * against a scratch folder with a decoy file outside the bundle. Opening runs against a recording
 * opener under a ManualExecutor, so answers arrive only when the test runs the queue. Application
 * is shared by the whole process, so the test that installs an opener also takes it out again.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/testing/ScratchFolder.h"

namespace platform {
namespace {

TEST(FoundationBundle, MainBundleHasAnIdentityAndAResourceFolderBesideTheProgram) {
    const Bundle& bundle = Bundle::main();
    EXPECT_EQ(bundle.identifier(), "org.palvexa.platform_foundation_tests");
    EXPECT_EQ(bundle.version(), "1.0");
    EXPECT_EQ(bundle.build(), "1");
    EXPECT_EQ(bundle.resourceFolder().filename(), "Resources");
}

TEST(FoundationBundle, FindsPlainResourceNamesOnlyInsideItsFolder) {
    testing::ScratchFolder scratch;
    std::filesystem::create_directories(scratch.path() / "res" / "sub");
    std::ofstream(scratch.path() / "res" / "icon.png") << "x";
    std::ofstream(scratch.path() / "res" / "README") << "x";
    // A real file one level above the bundle: a lookup that escaped the folder would find it, so a
    // refusal cannot be put down to a missing file.
    std::ofstream(scratch.path() / "secret.png") << "x";
    const Bundle bundle(scratch.path() / "res");

    EXPECT_EQ(bundle.pathForResource("icon", "png"), scratch.path() / "res" / "icon.png");
    EXPECT_EQ(bundle.pathForResource("README", ""), scratch.path() / "res" / "README");
    // "sub" exists but is a folder. In the last case the first ".." cancels icon.png and the
    // second cancels res, which leads to the decoy secret.png.
    for (const auto& [name, extension] : std::vector<std::pair<std::string, std::string>>{
             {"missing", "png"}, {"../secret", "png"}, {"..", ""}, {"sub", ""}, {"icon", "png/../../secret.png"}}) {
        EXPECT_FALSE(bundle.pathForResource(name, extension)) << name << "." << extension;
    }
}

TEST(FoundationApplication, OpensAddressesThroughTheInstalledOpenerAndAnswersOnTheMainQueue) {
    ManualExecutor executor;
    auto opener = std::make_shared<RecordingURLOpener>(std::set<std::string>{"https", "tel"});
    Application::shared().setURLOpener(opener);

    // The opener was given "tel" in lower case, so the scheme must be matched without regard to
    // case.
    EXPECT_TRUE(Application::shared().canOpenURL("TEL:+34 600"));
    EXPECT_FALSE(Application::shared().canOpenURL("comgooglemaps-x-callback://"));
    std::vector<bool> answers;
    Application::shared().open("https://example.invalid/a", [&](bool opened) { answers.push_back(opened); });
    Application::shared().open("app-settings:", [&](bool opened) { answers.push_back(opened); });
    // Even the refused address is answered later, never from inside open().
    EXPECT_TRUE(answers.empty());
    executor.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(opener->opened(), std::vector<std::string>{"https://example.invalid/a"});
    Application::shared().setURLOpener(nullptr);
}

TEST(FoundationApplication, DesktopOpenerTakesOnlyWebMailAndPhoneAddresses) {
    const DesktopURLOpener opener;
    EXPECT_TRUE(opener.canOpen("https://example.invalid"));
    EXPECT_TRUE(opener.canOpen("mailto:someone@example.invalid"));
    // Covers an option-like word, schemes outside the accepted set, a bare scheme name without a
    // colon and a line break inside an otherwise valid address.
    for (const char* url : {"-h", "file:///etc/passwd", "javascript:alert(1)", "http", "https://a\nb", ""}) {
        EXPECT_FALSE(opener.canOpen(url)) << url;
    }
    // The scheme comes back in lower case, without the colon and what follows it.
    EXPECT_EQ(urlScheme("Comgooglemaps-x-callback://"), "comgooglemaps-x-callback");
    EXPECT_EQ(urlScheme("1http://a"), "");
}

}  // namespace
}  // namespace platform
