// The searches of the module's map screen as a traveller uses them: the map's search with its start
// page and category list, and the route preview's search. In each, a result row's "i" opens the paged
// detail screen, and the search screens report the building and level the map shows. Pictures go
// into pictures/map-screen/.
#include "MapScreenHostFixture.h"
#include "RecordingAnalytics.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/_AiCategory.h"
#include "Model/_Subcategory.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "Position/MultisourceLocation.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/StartSearchTVController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/FetchRequest.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::ui::ShownViews;
using platform::ui::SimulatedUser;
using testing::RecordingAnalytics;

// Pixels of the picture inside the frame (window points) within 40 per channel of the colour.
int pixelsNear(const platform::ui::Image& picture, platform::ui::Rect frame, const platform::ui::Color& colour) {
    const double scale = picture.scale();
    const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); };
    const auto near = [&](std::uint32_t pixel) {
        return std::abs(channel(pixel, 16) - static_cast<int>(colour.red * 255)) < 40 &&
               std::abs(channel(pixel, 8) - static_cast<int>(colour.green * 255)) < 40 &&
               std::abs(channel(pixel, 0) - static_cast<int>(colour.blue * 255)) < 40;
    };
    int count = 0;
    for (int y = static_cast<int>(frame.minY() * scale); y < static_cast<int>(frame.maxY() * scale); ++y) {
        for (int x = static_cast<int>(frame.minX() * scale); x < static_cast<int>(frame.maxX() * scale); ++x) {
            if (x >= 0 && y >= 0 && x < picture.pixelWidth() && y < picture.pixelHeight() && near(picture.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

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

    void tapAndSettle(const std::string& text) {
        EXPECT_TRUE(tapText(text));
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
        const auto map = processSharedMap()->existing();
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
    // What the screen reader visits on the window, by label, in its order.
    std::vector<std::string> readerLabels() {
        std::vector<std::string> labels;
        onMain([&] {
            window->layoutIfNeeded();
            for (auto* element : platform::ui::Accessibility::elements(*window))
                labels.push_back(element->accessibilityLabel());
        });
        return labels;
    }
    static std::ptrdiff_t indexOf(const std::vector<std::string>& labels, const std::string& start) {
        const auto found = std::ranges::find_if(labels, [&](const auto& label) { return label.starts_with(start); });
        return found == labels.end() ? -1 : found - labels.begin();
    }
    // The name of the category that holds the POI's first subcategory.
    static std::string categoryOf(const _Poi& poi) {
        const auto subcategories =
            DataManager::shared().container().viewContext()->fetch(platform::FetchRequest<_Subcategory>{
                _Subcategory::entityName, platform::key("idSubcat") == poi.subcategori_0(), {}});
        if (!subcategories || subcategories->empty()) return "";
        const auto category = subcategories->front()->category();
        return category ? category->name().value_or("") : "";
    }
};

TEST_F(MapScreenSearch, EverySearchOpensTheDetailScreenFromARowAndReportsTheMapsBuildingAndLevel) {
    auto screen = openMapScreenThroughModule();
    ASSERT_NE(screen, nullptr);
    if (dynamic_cast<PMRFirstLaunchVController*>(navigation->presentedViewController())) {
        EXPECT_TRUE(tapText(platform::localized("Skip")));
        settle();
    }
    const auto poi = poiWithNamesakes(*DataManager::shared().container().viewContext(), [](const _Poi& poi) {
        return poi.icao() == std::optional<std::string>("TEST") && !categoryOf(poi).empty();
    });
    ASSERT_NE(poi, nullptr);
    // The traveller taps the POI's terminal on the map, which shows its level.
    onMain([&] { processSharedMap()->existing()->buildingBoundTouched(poi->building(), poi->level()); });
    settle(2);

    // The map's search: its start page, then the category list and the category's search.
    EXPECT_TRUE(tapText(platform::localized("Search in the airport")));
    settle(2);
    ASSERT_NE(dynamic_cast<MainSearchViewController*>(navigation->topViewController()), nullptr);
    expectMapPlace("buscador:inicio");
    // The featured icons take the grid's green tint (the icon font draws them dark blue); each featured
    // category is an element of its own.
    const auto featured = picture("search-start-page");
    onMain([&] {
        const auto& names = Constants::catIdToIconDict();
        std::vector<platform::ui::ImageView*> icons;
        for (auto* view : ShownViews::of(*window)) {
            auto* icon = dynamic_cast<platform::ui::ImageView*>(view);
            if (icon && icon->image() &&
                std::ranges::any_of(names, [&](const auto& entry) { return entry.second == icon->image()->name(); })) {
                icons.push_back(icon);
            }
        }
        ASSERT_FALSE(icons.empty());
        for (auto* icon : icons) {
            const auto frame = icon->convert(icon->bounds(), nullptr);
            EXPECT_GT(pixelsNear(featured.picture(), frame, *Constants::Color::greenIcon), 20) << icon->image()->name();
        }
    });
    const auto startLabels = readerLabels();
    onMain([&] {
        auto* start = dynamic_cast<StartSearchTVController*>(
            dynamic_cast<MainSearchViewController*>(navigation->topViewController())->startSearchTVC.get());
        ASSERT_NE(start, nullptr);
        ASSERT_FALSE(start->catList.empty());
        EXPECT_NE(std::ranges::find(startLabels, start->catList.front()->name().value_or("")), startLabels.end());
        // The brand chains, at the page's end: their title before their cards.
        auto& table = *start->tableView;
        table.drag({0, std::max(0.0, table.contentSize().height - table.bounds().size.height)});
    });
    settle();
    const auto chainLabels = readerLabels();
    const auto chainsTitle = indexOf(chainLabels, platform::localized("air companies"));
    ASSERT_GE(indexOf(chainLabels, "Aerol"), 0) << "a chain's card is read";
    EXPECT_GE(chainsTitle, 0);
    EXPECT_LT(chainsTitle, indexOf(chainLabels, "Aerol"));
    tapAndSettle(platform::localized("All points of interest"));
    settle();
    expectMapPlace("buscador:puntos de interes");
    tapAndSettle(categoryOf(*poi));
    settle(2);
    auto* categorySearch = dynamic_cast<MainSearchViewController*>(navigation->topViewController());
    ASSERT_NE(categorySearch, nullptr) << "the category's search";
    picture("search-category-results");
    // The reader goes down the page: the chips' heading and chips, the results' heading, the rows,
    // then the buildings' heading and chips.
    std::string firstResult;
    onMain([&] {
        firstResult = categorySearch->listResultVC->searchFiltaredResult.front().front()->pat_nombre().value_or("");
    });
    const auto listLabels = readerLabels();
    const std::vector<std::ptrdiff_t> order{indexOf(listLabels, platform::localized("Categories filter")),
                                            indexOf(listLabels, platform::localized("All")),
                                            indexOf(listLabels, platform::localized("Search results")),
                                            indexOf(listLabels, firstResult),
                                            indexOf(listLabels, platform::localized("Buildings filter")),
                                            indexOf(listLabels, platform::localized("In the airport"))};
    EXPECT_TRUE(std::ranges::is_sorted(order) && order.front() >= 0) << ::testing::PrintToString(listLabels);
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
    // The marker's tap as the map hands it (markers are drawn, not views); then the card's route
    // button, found by the POI's building it names.
    onMain([&] {
        screen->poiClicked(poi->idPoi(), std::make_shared<platform::NTMarker>(platform::NTMapPos(0, 0), nullptr),
                           "map");
    });
    settle(2);
    const auto building = DataManager::shared().crtAirport()->buildingFrom(poi->building());
    EXPECT_TRUE(tapText(building->name().value_or("") + "."));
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
    const auto shownDetails = picture("search-preview-details");
    onMain([&] {
        // The header has dropped in over the search, in its dark blue, beside its close button.
        const auto header = details->headerView->convert(details->headerView->bounds(), nullptr);
        ASSERT_GT(header.size.height, 0);
        EXPECT_TRUE(shownDetails.hasColour({header.minX() + 8, header.minY() + header.size.height / 2},
                                           Constants::Color::blackCoorBlue));
    });
    closeDetails();

    popToRoot();
    onMain([&] { screen.reset(); });
}

}  // namespace
}  // namespace palvexa
