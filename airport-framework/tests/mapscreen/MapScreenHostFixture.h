#pragma once
// A host program's window with a navigation controller over the process's module, the loopback read
// API serving the sample airports and the kit's cloud, on virtual time; pictures of the whole window
// go into pictures/map-screen/. The module, the data manager and the shared map live for the
// process: one case per program.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "Common/ReadApiSettings.h"
#include "FixtureServer.h"
#include "Model/_Poi.h"
#include "NetworkRest/OBNServices.h"
#include "ReadApiFixtureServer.h"
#include "SampleAirport.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"

namespace palvexa {

// The standard sample airport "TEST" and a second one, "SCND", that offers no guidance.
inline readapi::ReadApiDataset sampleDataset() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("palvexa-map-screen-sample-" + std::to_string(::getpid()));
    writeSampleAirport((folder / "test").string(), SampleAirportOptions::standard());
    auto withoutGraph = SampleAirportOptions::second();
    withoutGraph.hasGraph = false;
    writeSampleAirport((folder / "scnd").string(), withoutGraph);
    auto dataset = readapi::ReadApiDataset::fromFolders({folder / "test", folder / "scnd"});
    std::filesystem::remove_all(folder);
    return dataset;
}

class MapScreenHostFixture : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    std::unique_ptr<readapi::ReadApiFixtureServer> server;
    fixture::FixtureServer kitCloud;
    std::unique_ptr<platform::ManualExecutor> executor;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::vector<ShowActivityState> bannerStates;
    platform::ObserverToken bannerToken;

    void SetUp() override {
        Console::setSink([](const std::string& line) {
            if (getenv("PALVEXA_TEST_CONSOLE")) std::cerr << line << '\n';
        });
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        platform::setPreferredLanguages({"es-ES"});
        readapi::ReadApiFixtureServer::Options options;
        options.dataset = sampleDataset();
        server = std::make_unique<readapi::ReadApiFixtureServer>(std::move(options));
        server->start();
        ReadApiSettings settings;
        settings.development = {server->baseUrl(), "read-api-fixture-secret"};
        ReadApiSettings::use(settings);
        kitCloud.start();
        OBNServices::setDashboardURL(kitCloud.baseUrl());
        ASSERT_TRUE(OBNServices::provideAPIKey(kitCloud.account().apiKey, kitCloud.account().email));
        executor = std::make_unique<platform::ManualExecutor>();
        executor->clock().setSecondsSince1970(1'797'000'000.0);  // after the catalogue's version date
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
        platform::NotificationCenter::defaultCenter().removeObserver(bannerToken);
        // The screens and the shared map go on the main queue, where their release reads the store.
        onMain([&] {
            window.reset();
            navigation.reset();
            MainMapVController::dropSharedInstance();
        });
        executor->runUntilIdle();
        Console::setSink(nullptr);
        executor.reset();
        server->stop();
        kitCloud.stop();
        ReadApiSettings::use(ReadApiSettings());
    }

    static void onMain(const platform::Task& task) { platform::DispatchQueue::main().sync(task); }

    void waitFor(const std::function<bool()>& done) {
        ASSERT_TRUE(executor->runUntil(done, 30.0));
        executor->runUntilIdle();
    }
    void settle(double seconds = 1) { executor->advanceBy(seconds); }

    void picture(const std::string& name) {
        onMain([&] {
            window->layoutIfNeeded();
            platform::ui::ViewRenderer::writePNG(*window,
                                                 platform::testing::picturesFolder("map-screen") / (name + ".png"));
        });
    }

    std::shared_ptr<IndoorMapViewController> pushMapScreen(const std::string& icao) {
        std::shared_ptr<IndoorMapViewController> screen;
        onMain([&] {
            screen = IndoorMapViewController::make();
            screen->loadAirport(icao);
            navigation->pushViewController(screen, false);
        });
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

    static std::shared_ptr<_Poi> poiWithNamesakes(platform::ManagedObjectContext& view) {
        const auto all = view.fetch(_Poi::fetchRequest());
        for (const auto& poi : *all) {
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
