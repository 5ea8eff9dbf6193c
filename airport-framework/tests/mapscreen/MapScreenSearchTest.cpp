// The searches of the module's map screen as a traveller uses them: the map's search with its start
// page and category list, and the route preview's search. In each, a result row's "i" opens the paged
// detail screen, and the search screens report the building and level the map shows. Pictures go
// into pictures/map-screen/.
#include "MapScreenHostFixture.h"
#include "RecordingAnalytics.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Model/DataManager.h"
#include "Model/_AiCategory.h"
#include "Model/_Subcategory.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "Position/MultisourceLocation.h"
#include "ViewControllers/Boxes/MultiPoiBoxCard.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/ui/TableView.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::ui::ShownViews;
using platform::ui::SimulatedUser;
using testing::RecordingAnalytics;

class MapScreenSearch : public MapScreenHostFixture {
protected:
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();

    void SetUp() override {
        MapScreenHostFixture::SetUp();
        _IndoorAnalytics::registerSink(analytics);
    }
    void TearDown() override {
        _IndoorAnalytics::registerSink(nullptr);
        MapScreenHostFixture::TearDown();
    }

    void tapText(const std::string& text) {
        onMain([&] { EXPECT_TRUE(ShownViews::tapText(*window, text)); });
        settle();
    }
    // The first result row's "i", as a finger finds it: shown, and reached by a tap at its middle.
    void tapFirstMoreInfo() {
        onMain([&] {
            window->layoutIfNeeded();
            EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("More info")));
        });
        settle();
    }
    // The last report of the screen, when there is one.
    std::optional<platform::Value::Dictionary> lastScreenView(const std::string& screenName) const {
        std::optional<platform::Value::Dictionary> found;
        for (const auto& event : analytics->named("view")) {
            if (event.parameters.at("screenName") == platform::Value(screenName)) found = event.parameters;
        }
        return found;
    }
    void expectMapPlace(const std::string& screenName) {
        const auto map = MainMapVController::sharedInstance();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(map->buildingID() && map->floorID());
        const auto reported = lastScreenView(screenName);
        ASSERT_TRUE(reported) << screenName;
        EXPECT_EQ(reported->at("icao"), platform::Value("TEST")) << screenName;
        EXPECT_EQ(reported->at("building_id"), platform::Value(std::to_string(*map->buildingID()))) << screenName;
        EXPECT_EQ(reported->at("level_id"), platform::Value(std::to_string(*map->floorID()))) << screenName;
    }
    PoisDetailsViewController* presentedDetails() {
        return dynamic_cast<PoisDetailsViewController*>(navigation->presentedViewController());
    }
    void closeDetails() {
        onMain([&] { EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("close"))); });
        settle();
        EXPECT_EQ(navigation->presentedViewController(), nullptr);
    }
    // The name of the category that holds the POI's first subcategory.
    static std::string categoryOf(const _Poi& poi) {
        const auto subcategories = DataManager::shared().container().viewContext()->fetch(
            platform::FetchRequest<_Subcategory>{_Subcategory::entityName,
                                                 platform::key("idSubcat") == poi.subcategori_0(), {}});
        if (!subcategories || subcategories->empty()) return "";
        const auto category = subcategories->front()->category();
        return category ? category->name().value_or("") : "";
    }
};

TEST_F(MapScreenSearch, EverySearchOpensTheDetailScreenFromARowAndReportsTheMapsBuildingAndLevel) {
    auto& module = IndoorModule::shared();
    onMain([&] { module.start(false); });
    waitFor([&] {
        return platform::UserDefaults::standard().boolValue(IndoorModule::catalogueReadyKey) &&
               !DataManager::shared().updatingCatalog();
    });
    onMain([&] {
        EXPECT_TRUE(
            module.manageNotificationResponse({{"IndoorM", platform::Value(true)}, {"icao", platform::Value("TEST")}},
                                              navigation, {navigation->viewControllers().front()}, nullptr));
    });
    settle();
    auto screen = std::dynamic_pointer_cast<IndoorMapViewController>(navigation->viewControllers().back());
    ASSERT_NE(screen, nullptr);
    waitFor([&] { return screen->mapLoaded; });
    settle();
    if (auto* firstLaunch = dynamic_cast<PMRFirstLaunchVController*>(navigation->presentedViewController())) {
        onMain([&] { EXPECT_TRUE(SimulatedUser::tap(*firstLaunch->skipButton)); });
        settle();
    }
    const auto poi = poiWithNamesakes(*DataManager::shared().container().viewContext(), [](const _Poi& poi) {
        return poi.icao() == std::optional<std::string>("TEST") && !categoryOf(poi).empty();
    });
    ASSERT_NE(poi, nullptr);
    // The traveller taps the POI's terminal on the map, which shows its level.
    onMain([&] { MainMapVController::sharedInstance()->buildingBoundTouched(poi->building(), poi->level()); });
    settle(2);

    // The map's search: its start page, then the category list and the category's search.
    onMain([&] { EXPECT_TRUE(SimulatedUser::tap(*screen->searchButton)); });
    settle(2);
    ASSERT_NE(dynamic_cast<MainSearchViewController*>(navigation->topViewController()), nullptr);
    expectMapPlace("buscador:inicio");
    tapText(platform::localized("All points of interest"));
    settle();
    expectMapPlace("buscador:puntos de interes");
    tapText(categoryOf(*poi));
    settle(2);
    auto* categorySearch = dynamic_cast<MainSearchViewController*>(navigation->topViewController());
    ASSERT_NE(categorySearch, nullptr) << "the category's search";
    picture("search-category-results");
    tapFirstMoreInfo();
    auto* details = presentedDetails();
    ASSERT_NE(details, nullptr) << "the category search's row opens the detail screen";
    EXPECT_FALSE(details->pois.empty());
    expectMapPlace("poi:detalles");
    picture("search-category-details");
    closeDetails();
    popToRoot();

    // The route preview's search, opened from its origin row: a row's "i" opens the detail screen.
    onMain([&] { navigation->pushViewController(screen, false); });
    settle();
    onMain([&] {
        screen->poiClicked(poi->idPoi(), std::make_shared<platform::NTMarker>(platform::NTMapPos(0, 0), nullptr),
                           "map");
    });
    settle(2);
    auto* card = dynamic_cast<MultiPoiBoxCard*>(screen->multiPoiVC.get());
    ASSERT_NE(card, nullptr);
    onMain([&] { EXPECT_TRUE(SimulatedUser::tap(*card->box().routeButton)); });
    settle(2);
    auto* preview = dynamic_cast<PreRouteViewController*>(navigation->topViewController());
    ASSERT_NE(preview, nullptr);
    onMain([&] {
        auto* origin = preview->headerView().pointsTableView().cellForRow({0, 0});
        ASSERT_NE(origin, nullptr);
        EXPECT_TRUE(SimulatedUser::tap(*origin));
    });
    settle(2);
    auto* search = dynamic_cast<MainSearchViewController*>(navigation->topViewController());
    ASSERT_NE(search, nullptr) << "the preview's search";
    analytics->events.clear();
    onMain([&] { EXPECT_TRUE(SimulatedUser::type(*search->searchTextField, poi->pat_nombre().value_or(""))); });
    settle(MainSearchViewController::kDebounceSeconds);
    onMain([&] { search->searchTextField->resignFirstResponder(); });
    settle();
    picture("search-preview-results");
    tapFirstMoreInfo();
    details = presentedDetails();
    ASSERT_NE(details, nullptr) << "the preview search's row opens the detail screen";
    EXPECT_EQ(details->pois.front()->pat_nombre(), poi->pat_nombre());
    expectMapPlace("poi:detalles");
    picture("search-preview-details");
    closeDetails();

    popToRoot();
    onMain([&] { screen.reset(); });
}

}  // namespace
}  // namespace palvexa
