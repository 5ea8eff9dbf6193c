// The search, its result rows and the detail page on a sample airport whose POI list a careless or
// hostile read API filled: empty, very long, right-to-left, emoji and control-character names, a level and a building that do not exist, a repeated id. Every row shows something,
// every detail page opens, nothing hangs. Pictures go to pictures/search/.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MarkerMapStub.h"
#include "Model/DataManager.h"
#include "Model/_Poi.h"
#include "StoredSampleAirport.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailTViewController.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/SearchViewControllers/Views/PoiResultCell.h"
#include "ViewControllers/Map/ProtocolsAndAux/MarkerDrawing.h"
#include "WrittenSampleAirport.h"
#include "platform/foundation/Files.h"
#include "platform/map/MapRenderer.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using Json = nlohmann::json;
using platform::ui::ShownViews;
using platform::ui::SimulatedUser;

// Types into the search field found by its placeholder, waits out the pause and puts the keyboard away
// with the return key.
void searchFor(platform::ui::Window& window, platform::ManualExecutor& executor, const std::string& text) {
    auto* field = ShownViews::withText<platform::ui::TextField>(window, platform::localized("Search in the airport"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(SimulatedUser::type(*field, text));
    executor.advanceBy(MainSearchViewController::kDebounceSeconds);
    EXPECT_TRUE(SimulatedUser::pressReturn(*field));
    window.layoutIfNeeded();
}

// About 100 KB of words.
std::string longName() {
    std::string name = "Tienda interminable";
    while (name.size() < 100 * 1024) name += " de recuerdos";
    return name;
}

// One POI of the list made hostile: `word` finds it in the search (none: not searchable by name).
struct HostilePoi {
    const char* what;
    std::string name;
    std::string word;
    std::function<void(Json& properties, Json& geometry)> change{};
    bool drawn = true;  // the 100 KB name is laid out, not drawn (text drawing is measured elsewhere)
};

std::vector<HostilePoi> hostilePois() {
    return {
        {"an empty name", "", ""},
        {"a 100 KB name", longName(), "interminable", {}, false},
        {"a right-to-left name", "مقهى المطار الكبير", "المطار"},
        {"emoji and a joiner sequence", "Quiosco ☕🛫 👨‍👩‍👧 Vuelo", "quiosco"},
        {"control characters", std::string("Tienda\x01\x07\x1b[31m\t\r\nRoja\xe2\x80\x8f\xe2\x80\xae"), "roja"},
        {"a level that does not exist", "Mostrador flotante", "flotante",
         [](Json& properties, Json&) { properties["level"] = 987654; }},
        {"a building that does not exist", "Caseta perdida", "perdida",
         [](Json& properties, Json&) { properties["building"] = 876543; }},
        {"a text id", "Puesto con letras", "letras", [](Json& properties, Json&) { properties["id"] = "Z-9"; }},
        {"the id 0 after a text id", "Puesto cero", "cero", [](Json& properties, Json&) { properties["id"] = "0"; }},
    };
}

class HostileAirportData : public platform::ui::UiTest {
protected:
    ClosedReadApi readApi;
    platform::testing::ScratchFolder scratch;
    std::vector<HostilePoi> hostile = hostilePois();
    std::unique_ptr<testing::StoredSampleAirport> stored;
    std::shared_ptr<platform::ui::ViewController> opener = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(opener);

    void SetUp() override {
        SampleAirport written =
            writeSampleAirport((scratch.path() / "airport").string(), SampleAirportOptions::standard());
        const auto bytes = readFile(written.poisFile);
        Json pois = Json::parse(bytes.begin(), bytes.end());
        auto& features = pois["features"];
        ASSERT_GT(features.size(), hostile.size() + 1);
        for (std::size_t i = 0; i < hostile.size(); ++i) {
            auto& feature = features[i + 1];
            feature["properties"]["attrs"]["pat_nombre"] = hostile[i].name;
            if (hostile[i].change) hostile[i].change(feature["properties"], feature["geometry"]);
        }
        // A second POI under the first one's id, named apart: the later one stands.
        Json repeated = features[hostile.size() + 1];
        repeated["properties"]["id"] = features[hostile.size() + 2]["properties"]["id"];
        repeated["properties"]["attrs"]["pat_nombre"] = "Gemelo repetido";
        features.push_back(repeated);
        ASSERT_TRUE(platform::files::writeAtomically(written.poisFile, std::string_view(pois.dump())));
        stored = std::make_unique<testing::StoredSampleAirport>(std::move(written));
        stored->openAsCurrent();
        executor.advanceBy(0);
        show(navigation);
    }

    static std::vector<std::uint8_t> readFile(const std::string& path) { return *platform::files::readContents(path); }

    SearchServices services() {
        SearchServices made;
        made.dataManager = stored->manager;
        return openingPoiDetails(made);
    }
    void settle() {
        executor.advanceBy(1);
        window->layoutIfNeeded();
    }
    // The window drawn into pictures/search/<name>.png, something drawn inside the view's frame.
    void picture(const std::string& name, const platform::ui::View& drawn) {
        window->layoutIfNeeded();
        const platform::ui::PictureProbes probes(platform::ui::ViewRenderer::writePNG(
            *window, platform::testing::picturesFolder("search") / (name + ".png")));
        EXPECT_TRUE(probes.isNotBlank()) << name;
        EXPECT_TRUE(probes.showsInkOf(drawn)) << name;
    }
};

// One POI of the table per case, each on a fresh screen.
class HostilePoiOnTheSearch : public HostileAirportData, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(HostilePoiOnTheSearch, IsFoundShownAsARowAndOpensItsDetailPage) {
    const std::size_t i = GetParam();
    const auto& poi = hostile.at(i);
    SCOPED_TRACE(poi.what);
    auto search = std::make_shared<MainSearchViewController>(services());
    navigation->pushViewController(search, false);
    settle();
    searchFor(*window, executor, poi.word.empty() ? "zzzz" : poi.word);
    const auto& list = *search->listResultVC;
    if (poi.word.empty()) {
        EXPECT_TRUE(list.searchFiltaredResult.empty()) << "a name without words is found by no text";
        return;
    }
    ASSERT_EQ(list.searchFiltaredResult.size(), 1u);
    EXPECT_EQ(list.searchFiltaredResult.front().front()->pat_nombre(), poi.name);
    auto* cell = dynamic_cast<PoiResultCell*>(list.listTableView->cellForRow({0, 0}));
    ASSERT_TRUE(cell);
    if (poi.drawn) picture("hostile-row-" + std::to_string(i), cell->textLabel());
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*cell, platform::localized("More info")));
    settle();
    auto* details = dynamic_cast<PoisDetailsViewController*>(navigation->presentedViewController());
    ASSERT_TRUE(details);
    if (poi.drawn) picture("hostile-details-" + std::to_string(i), *details->titleLabel);
}

INSTANTIATE_TEST_SUITE_P(Table, HostilePoiOnTheSearch, ::testing::Range<std::size_t>(0, hostilePois().size()));

// An airport of 50,000 POIs (a careless read API's worth): imported, searched for a word nearly every
// name holds, and one level's markers drawn on the map, into pictures/search/. The search list once made
// and laid out a cell for each of its rows before it had a size; nothing here is timed (the import and
// marker benchmarks state the costs).
class FiftyThousandPois : public platform::ui::UiTest {
protected:
    platform::testing::ScratchFolder scratch;
};

TEST_F(FiftyThousandPois, AreImportedFoundAndDrawnOnTheMap) {
    auto options = SampleAirportOptions::standard();
    options.poiCount = 50'000;
    testing::StoredSampleAirport stored(scratch.path() / "airport", options);
    const auto airport = stored.openAsCurrent();
    executor.advanceBy(0);
    std::size_t count = 0;
    auto& imports = *stored.manager->backMOC();
    imports.performAndWait([&] {
        auto request = _Poi::fetchRequest();
        request.predicate = platform::KeyPath("icao") == options.icao;
        count = imports.fetch(request)->size();
    });
    EXPECT_EQ(count, options.poiCount);

    SearchServices services;
    services.dataManager = stored.manager;
    auto search = std::make_shared<MainSearchViewController>(openingPoiDetails(services));
    show(std::make_shared<platform::ui::NavigationController>(search));
    executor.advanceBy(1);
    searchFor(*window, executor, "punto");
    const auto& list = *search->listResultVC;
    EXPECT_GT(list.searchFiltaredResult.size(), 30'000u);
    EXPECT_LT(list.listTableView->visibleCells().size(), 30u) << "cells only for the rows in view";
    auto* first = dynamic_cast<PoiResultCell*>(list.listTableView->cellForRow({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(list.searchFiltaredResult.front().front()->pat_nombre()->rfind("Punto ", 0), 0u);
    const platform::ui::PictureProbes searched(platform::ui::ViewRenderer::writePNG(
        *window, platform::testing::picturesFolder("search") / "fifty-thousand-search.png"));
    EXPECT_TRUE(searched.showsInkOf(first->textLabel())) << "the first row's name";

    testing::MarkerMapStub map;
    map.airport = airport;
    map.store = stored.manager;
    map.drawPois(1, 101, {});  // the first terminal's arrivals
    executor.runUntilIdle();
    ASSERT_FALSE(map.poiDict.empty());
    const auto marker = map.poiDict.begin()->second->getPos();
    map.view->setFocusPos(marker, 0);
    map.view->setZoom(19, 0);
    const auto bitmap = platform::MapRenderer::render(*map.view);
    platform::MapRenderer::writePNG(*bitmap,
                                    (platform::testing::picturesFolder("search") / "fifty-thousand-map.png").string());
    // The markers' dark discs on the white ground.
    const auto& image = *bitmap->image();
    int dark = 0;
    for (int y = 0; y < image.pixelHeight(); y += 2) {
        for (int x = 0; x < image.pixelWidth(); x += 2) dark += (image.pixel(x, y) & 0xFF) < 80;
    }
    EXPECT_GT(dark, 2000) << "markers around the middle of the map";
}

}  // namespace
}  // namespace palvexa
