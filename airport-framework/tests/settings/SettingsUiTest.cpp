/*
 * Gives each settings test one window, a recording analytics sink and a database built on first
 * demand. The constructor registers the sink and shows the host, and the destructor unregisters it
 * because the registration is not tied to the fixture object. Pictures are drawn from the window
 * as it stands, so a caller first lets virtual time pass until animations have ended.
 */
#include "SettingsUiTest.h"

#include <cstdlib>

#include "FixtureAirports.h"
#include "Model/StoredEntitiesModel.h"
#include "Model/_Airport.h"
#include "platform/ui/testing/PictureProbes.h"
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

// The container is built and filled once per fixture object, so repeated calls share the same
// stored airports. An unknown code gives a null pointer.
std::shared_ptr<_Airport> SettingsUiTest::fixtureAirport(const std::string& icao) {
    if (!container) {
        container = std::make_unique<platform::PersistentContainer>("Palvexa", storedEntitiesModel());
        container->loadPersistentStores([](const auto&, const auto&) {});
        insertFixtureAirports(*container->viewContext());
    }
    const auto airports = container->viewContext()->fetch(_Airport::fetchRequest());
    for (const auto& airport : *airports) {
        if (airport->icao() == icao) return airport;
    }
    return nullptr;
}

void SettingsUiTest::picture(const std::string& name) {
    platform::ui::checkedPicture(*window, platform::testing::picturesFolder("settings") / (name + ".png"));
}

int SettingsUiTest::changedWhileTurning(const platform::ui::View& view, const std::string& name) {
    const auto frame = view.convert(view.bounds(), nullptr);
    const auto folder = platform::testing::picturesFolder("settings");
    const platform::ui::PictureProbes before(platform::ui::ViewRenderer::writePNG(*window, folder / (name + "-0.png")));
    executor.clock().advance(0.2);  // only the clock: nothing else happens between the drawings
    const platform::ui::PictureProbes after(platform::ui::ViewRenderer::writePNG(*window, folder / (name + "-1.png")));
    // A blank drawing counts as zero changes, so a view that vanished between the two cannot pass
    // for one that turned.
    if (!before.showsInk(frame) || !after.showsInk(frame)) return 0;
    return after.changedPixels(before, frame);
}

}  // namespace palvexa::testing
