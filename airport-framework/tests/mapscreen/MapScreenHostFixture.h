#pragma once
// A host program's window with a navigation controller over the process's module, the loopback read
// API serving the sample airports and the kit's cloud, on virtual time; pictures of the whole window
// go into pictures/map-screen/. The module, the data manager and the shared map live for the
// process: one case per process (see ModuleHostFixture).
#include <algorithm>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "Model/DataManager.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "ModuleHostFixture.h"
#include "ProcessScreens.h"
#include "SampleAirport.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ProcessScreens.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/ProcessMapScreenNeighbours.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace palvexa {

// The standard sample airport "TEST" and a second one, "SCND", that offers no guidance.
inline testing::ModuleHostOptions sampleAirports() {
    auto withoutGraph = SampleAirportOptions::second();
    withoutGraph.hasGraph = false;
    return {.airports = {SampleAirportOptions::standard(), withoutGraph}, .preferredLanguages = {"es-ES"}};
}

class MapScreenHostFixture : public testing::ModuleHostFixture {
protected:
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::vector<ShowActivityState> bannerStates;
    // The cards and screens around the map screens the fixture pushes; none means the process's own.
    std::shared_ptr<MapScreenNeighbours> mapScreens;
    platform::ObserverToken bannerToken;

    MapScreenHostFixture() : ModuleHostFixture(sampleAirports()) {}

    void SetUp() override {
        ModuleHostFixture::SetUp();
        if (IsSkipped()) return;
        bannerToken = platform::NotificationCenter::defaultCenter().addObserver(
            ShowActivityState::showActivityStateChanged, nullptr, [this](const auto& notification) {
                if (auto state = ShowActivityState::from(notification)) bannerStates.push_back(*state);
            });
        onMain([&] {
            navigation =
                std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
            window = std::make_shared<platform::ui::Window>();
            window->setRootViewController(navigation);
            window->makeKeyAndVisible();
        });
    }
    void TearDown() override {
        if (IsSkipped()) return ModuleHostFixture::TearDown();
        platform::NotificationCenter::defaultCenter().removeObserver(bannerToken);
        // The screens and the shared map go on the main queue, where their release reads the store.
        onMain([&] {
            window.reset();
            navigation.reset();
            processSharedMap()->drop();
        });
        ModuleHostFixture::TearDown();
    }

    void settle(double seconds = 1) { executor->advanceBy(seconds); }

    platform::ui::PictureProbes picture(const std::string& name) {
        std::optional<platform::ui::PictureProbes> probes;
        onMain([&] {
            window->layoutIfNeeded();
            probes = platform::ui::checkedPicture(*window,
                                                  platform::testing::picturesFolder("map-screen") / (name + ".png"));
        });
        return *probes;
    }
    // A picture whose shown texts are known not all to be drawn (see the caller): only not blank.
    void pictureWithTextsMissing(const std::string& name) {
        onMain([&] {
            window->layoutIfNeeded();
            const platform::ui::PictureProbes probes(platform::ui::ViewRenderer::writePNG(
                *window, platform::testing::picturesFolder("map-screen") / (name + ".png")));
            EXPECT_TRUE(probes.isNotBlank()) << name;
        });
    }

    // The shared map while `screen` holds it as its child; null while another screen has it.
    static MainMapVController* mapOf(const platform::ui::ViewController& screen) {
        const auto map = processSharedMap()->existing();
        return map && map->parent() == &screen ? map.get() : nullptr;
    }
    // A finger's tap, on the main queue, on the first shown view with this text or accessibility label.
    ::testing::AssertionResult tapText(const std::string& text) {
        auto tapped = ::testing::AssertionFailure();
        onMain([&] { tapped = platform::ui::ShownViews::tapText(*window, text); });
        return tapped;
    }
    ::testing::AssertionResult tapLabel(const std::string& label) {
        auto tapped = ::testing::AssertionFailure();
        onMain([&] { tapped = platform::ui::ShownViews::tapAccessibilityLabel(*window, label); });
        return tapped;
    }
    // The first shown view with this text, read on the main queue; null when none shows it.
    platform::ui::View* shownText(const std::string& text) {
        platform::ui::View* found = nullptr;
        onMain([&] { found = platform::ui::ShownViews::withText(*window, text); });
        return found;
    }

    std::shared_ptr<IndoorMapViewController> pushMapScreen(const std::string& icao) {
        std::shared_ptr<IndoorMapViewController> screen;
        onMain([&] {
            screen = IndoorMapViewController::make(processMapScreenNeighbours(mapScreens));
            screen->loadAirport(icao);
            navigation->pushViewController(screen, false);
        });
        settle();
        return screen;
    }
    // The module, once its catalogue is ready, opens the airport's map screen as a tapped notification
    // does: the screen then shown, its map loaded, or null when none was pushed.
    std::shared_ptr<IndoorMapViewController> openMapScreenThroughModule() {
        auto& module = IndoorModule::shared();
        onMain([&] { module.start(false); });
        waitFor([&] {
            return platform::UserDefaults::standard().boolValue(IndoorModule::catalogueReadyKey) &&
                   !DataManager::shared().updatingCatalog();
        });
        onMain([&] {
            EXPECT_TRUE(module.manageNotificationResponse(
                {{"IndoorM", platform::Value(true)}, {"icao", platform::Value("TEST")}}, navigation,
                {navigation->viewControllers().front()}, nullptr));
        });
        settle();
        auto screen = std::dynamic_pointer_cast<IndoorMapViewController>(navigation->viewControllers().back());
        if (!screen) return nullptr;
        waitFor([&] { return screen->mapLoaded; });
        settle();
        return screen;
    }
    // Screens, and with the last one the shared map, are released on the main queue.
    void release(std::shared_ptr<IndoorMapViewController>& screen) {
        onMain([&] { screen.reset(); });
    }
    void popToRoot() {
        onMain([&] { navigation->popToRootViewController(false); });
        settle();
    }

    // Screens present from their outermost parent, the navigation controller.
    template <typename T>
    T* presented(platform::ui::ViewController&) {
        return dynamic_cast<T*>(navigation->presentedViewController());
    }
    void dismissPresented(platform::ui::ViewController&) {
        onMain([&] {
            if (auto* shown = navigation->presentedViewController()) shown->dismiss(false);
        });
        settle();
    }

    // The first POI, among those `eligible` accepts, that shares its building, level, name and
    // subcategory with another.
    static std::shared_ptr<_Poi> poiWithNamesakes(
        platform::ManagedObjectContext& view,
        const std::function<bool(const _Poi&)>& eligible = [](const _Poi&) { return true; }) {
        const auto all = view.fetch(_Poi::fetchRequest());
        for (const auto& poi : *all) {
            if (!eligible(*poi)) continue;
            const auto count = std::ranges::count_if(*all, [&](const auto& other) {
                return other->building() == poi->building() && other->level() == poi->level() &&
                       other->pat_nombre() == poi->pat_nombre() && other->subcategori_0() == poi->subcategori_0() &&
                       other->icao() == poi->icao();
            });
            if (count > 1) return poi;
        }
        return nullptr;
    }

    static std::size_t countOf(const std::vector<ShowActivityState>& states,
                               ShowActivityState::DownloadState::Kind kind) {
        return std::ranges::count_if(
            states, [&](const auto& state) { return state.downloadState() && state.downloadState()->kind == kind; });
    }
};

}  // namespace palvexa
