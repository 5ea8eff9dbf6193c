// The search screen on the stored sample airport, on virtual time, pushed on a navigation stack as
// the map screen pushes it: typing with its pause, words in any order, grouped rows, the chips'
// filters, the hand-off of a row and the category entry of the module. Pictures go to
// pictures/search/.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "RecordingAnalytics.h"
#include "Analytics/_IndoorAnalytics.h"
#include "Model/DataManager.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "Module/IndoorModule.h"
#include "StoredAirports.h"
#include "StoredSampleAirport.h"
#include "WrittenSampleAirport.h"
#include "ViewControllers/SearchViewControllers/CategoryListVController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/SearchViewControllers/SearchScreenForModule.h"
#include "ViewControllers/SearchViewControllers/Views/TitleCell.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using platform::Value;
using platform::ui::ShownViews;
using platform::ui::SimulatedUser;

using testing::RecordingAnalytics;

using testing::StoredAirports;

// Makes the real search screen; the map screen is not there yet.
class SearchOnlyScreens : public ModuleScreens {
public:
    explicit SearchOnlyScreens(SearchServices services) : services_(std::move(services)) {}
    std::shared_ptr<ModuleMapScreen> makeIndoorMapViewController() override { return nullptr; }
    // The module asks for the screen and pushes it by itself. Keeping the latest one in made is
    // how a test reaches that screen afterwards; a second call would replace it.
    std::shared_ptr<ModuleSearchScreen> makeMainSearchViewController() override {
        made = std::make_shared<SearchScreenForModule>(std::make_shared<MainSearchViewController>(services_));
        return made;
    }
    void ensureSharedMapController() override {}
    std::shared_ptr<CustomLocation> customLocationWithParams(const std::vector<platform::URLQueryItem>&) override {
        return nullptr;
    }
    std::shared_ptr<SearchScreenForModule> made;

private:
    SearchServices services_;
};

// Each test gets its own stored airport, window and navigation stack, with the opener as the root.
// Finding the opener on top again is how the tests tell that the search has closed. Time moves
// only when a test advances the executor.
class SearchScreenTest : public platform::ui::UiTest {
protected:
    ClosedReadApi readApi;
    platform::testing::ScratchFolder scratch;  // the app's files, before the store is made
    testing::StoredSampleAirport stored{writtenAirport()};
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<platform::ui::ViewController> opener = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(opener);
    // The user info of each posted selection, in order. An empty list therefore means that nothing
    // was posted.
    std::vector<Value::Dictionary> handedOver;
    platform::ObserverToken selections;

    // The order matters: the sink must be there before a screen can report anything, and the
    // airport must be current before a search screen is made, since the screens receive only the
    // data manager and read the airport from it.
    void SetUp() override {
        _IndoorAnalytics::registerSink(analytics);
        const auto airports = view().fetch(
            platform::FetchRequest<_Airport>{_Airport::entityName, platform::key("icao") == writtenAirport().icao, {}});
        ASSERT_EQ(airports->size(), 1u);
        platform::onMain([&] { stored.manager->setCrtAirport(airports->front()); });
        // A zero advance moves no time; it gives work already queued by the change of airport its
        // turn.
        executor.advanceBy(0);
        selections = platform::NotificationCenter::defaultCenter().addObserver(
            IndoorModule::SearchSelectPoiNotification, nullptr,
            [this](const platform::Notification& n) { handedOver.push_back(n.userInfo); });
        show(navigation);
    }
    // The observer holds a plain pointer to this fixture, and the notification centre and the
    // analytics sink are shared by all tests. Both are let go here so that a later test does not
    // call into a destroyed fixture or report to its recorder.
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(selections);
        _IndoorAnalytics::registerSink(nullptr);
    }

    platform::ManagedObjectContext& view() { return *stored.manager->container().viewContext(); }

    SearchServices services() {
        SearchServices services;
        services.dataManager = stored.manager;
        return services;
    }
    // The push is not animated, so no slide has to be waited for. The zero advance runs what the
    // push queued, and the layout gives the views their frames before a test looks for texts or
    // taps them.
    std::shared_ptr<MainSearchViewController> pushSearch() {
        auto search = std::make_shared<MainSearchViewController>(services());
        navigation->pushViewController(search, false);
        executor.advanceBy(0);
        window->layoutIfNeeded();
        return search;
    }
    // The search field, found by its placeholder while empty, else by the text it shows.
    platform::ui::TextField* field(const std::string& shown = platform::localized("Search in the airport")) {
        // Returns null when no text field shows the text. The default finds an empty field only;
        // in a category's search the caller passes the category's name instead.
        return ShownViews::withText<platform::ui::TextField>(*window, shown);
    }
    // Types into the empty field, waits out the pause and puts the keyboard away with the return key.
    void searchFor(const std::string& text) {
        // The field is looked up once and its pointer kept, because after typing it no longer
        // shows the placeholder and the same lookup would miss it.
        auto* empty = field();
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(SimulatedUser::type(*empty, text));
        // The pause is over before return is pressed, so the rows come from the timed search and
        // the key only puts the keyboard away.
        executor.advanceBy(MainSearchViewController::kDebounceSeconds);
        EXPECT_TRUE(SimulatedUser::pressReturn(*empty));
        window->layoutIfNeeded();
    }
    // Writes each group as its row shows it, so a name can also be used to tap the row. Three
    // namesakes called "Punto" become "Punto (3)", while a single one stays "Punto". Groups are
    // never empty here, as front() needs a first POI.
    static std::vector<std::string> rowNames(const ListResultViewController& list) {
        std::vector<std::string> names;
        for (const auto& group : list.searchFiltaredResult) {
            names.push_back(group.front()->pat_nombre().value_or("") +
                            (group.size() > 1 ? " (" + std::to_string(group.size()) + ")" : ""));
        }
        return names;
    }
    // A POI without an id gives an empty string rather than being skipped, so the result keeps the
    // length and order of the group.
    static std::vector<std::string> idsOf(const std::vector<std::shared_ptr<_Poi>>& pois) {
        std::vector<std::string> ids;
        for (const auto& poi : pois) ids.push_back(poi->idPoiText().value_or(""));
        return ids;
    }
    void picture(const std::string& name) {
        window->layoutIfNeeded();
        platform::ui::checkedPicture(*window, platform::testing::picturesFolder("search") / (name + ".png"));
    }
};

TEST_F(SearchScreenTest, TypingSearchesOnceAfterThePauseAndDeletingShowsTheStartPageAtOnce) {
    const auto search = pushSearch();
    // Called through this because the reference declared below has the same name and hides the
    // method for the rest of the test.
    auto* found = this->field();
    ASSERT_NE(found, nullptr);
    auto& field = *found;
    EXPECT_TRUE(field.isFirstResponder()) << "the keyboard is up once the screen shows";
    EXPECT_TRUE(search->startPageIsShown());

    // Each key press restarts the pause. "caf" is typed at 0 and "e" at 0.3, so a pause counted
    // from the first letters would end at 0.5. At 0.79 nothing has been searched yet; at 0.81 the
    // pause counted from "e" is over and one search has run.
    ASSERT_TRUE(SimulatedUser::type(field, "caf"));
    executor.advanceBy(0.3);
    ASSERT_TRUE(SimulatedUser::type(field, "e"));
    executor.advanceBy(0.49);
    EXPECT_TRUE(analytics->named("palvexa_search").empty()) << "still within the pause";
    executor.advanceBy(0.02);
    const auto searches = analytics->named("palvexa_search");
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(*searches[0].parameters.at("text").asString(), "cafe");
    EXPECT_EQ(*searches[0].parameters.at("eventLabel").asString(), "cafe");
    EXPECT_EQ(*searches[0].parameters.at("icao").asString(), "TEST");

    const auto& list = *search->listResultVC;
    EXPECT_FALSE(search->startPageIsShown());
    const auto rows = rowNames(list);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Café Ñandú T1"), rows.end());
    // The reported number counts rows, that is groups of namesakes, not single POIs.
    EXPECT_EQ(*searches[0].parameters.at("result_number").asInteger(), static_cast<std::int64_t>(rows.size()));
    picture("results-cafe");

    // Four deletions for the four letters of "cafe". No time is advanced before the check, so the
    // start page cannot be waiting for the pause.
    for (int i = 0; i < 4; ++i) field.deleteBackward();
    EXPECT_TRUE(search->startPageIsShown()) << "at once, with the last character";
    EXPECT_EQ(field.text(), "");
    // Two seconds is far beyond the pause. A search still pending for "caf", "ca" or "c" would
    // have run by now and raised the count above one.
    executor.advanceBy(2);
    EXPECT_EQ(analytics->named("palvexa_search").size(), 1u) << "no search for the emptied text";
}

TEST_F(SearchScreenTest, WordsInEitherOrderFindTheSameGroupedRows) {
    const auto search = pushSearch();
    auto* found = this->field();
    ASSERT_NE(found, nullptr);
    auto& field = *found;
    EXPECT_TRUE(SimulatedUser::type(field, "nandu cafe"));
    executor.advanceBy(0.5);
    // The names are copied out because the same list controller is filled again by the second
    // search.
    const auto first = rowNames(*search->listResultVC);
    EXPECT_TRUE(SimulatedUser::pressClear(field));
    EXPECT_TRUE(search->startPageIsShown());
    EXPECT_TRUE(SimulatedUser::type(field, "cafe nandu"));
    executor.advanceBy(0.5);
    EXPECT_EQ(rowNames(*search->listResultVC), first);
    ASSERT_FALSE(first.empty());
    // A search at position 0 that returns 0 means the name starts with the text. The words were
    // typed without accents, yet the names found carry them.
    for (const auto& name : first) EXPECT_EQ(name.rfind("Café Ñandú", 0), 0u) << name;
    // Namesakes on one level and in one subcategory are one row.
    for (const auto& group : search->listResultVC->searchFiltaredResult) {
        for (const auto& poi : group) {
            EXPECT_EQ(poi->pat_nombre(), group.front()->pat_nombre());
            EXPECT_EQ(poi->level(), group.front()->level());
            EXPECT_EQ(poi->subcategori_0(), group.front()->subcategori_0());
        }
    }
}

TEST_F(SearchScreenTest, ChipsNarrowTheRowsAndTheBuildingFilterOutlivesTheList) {
    auto search = pushSearch();
    searchFor("punto 39");
    // A plain pointer into the search screen. It is valid only while that screen lives, so it must
    // not be used once the screen is popped and released further down.
    auto* list = search->listResultVC.get();
    const auto all = list->searchFiltaredResult.size();
    // With only a few rows, a filter that removes some of them could hardly be told from one that
    // removes none.
    ASSERT_GT(all, 3u);

    // The car park's chip: it stands for no other building.
    const auto carPark = std::find_if(list->terminalList.begin(), list->terminalList.end(),
                                      [](const auto& b) { return b->category() != "TERMINAL"; });
    ASSERT_NE(carPark, list->terminalList.end());
    const auto building = *carPark;
    // The chip is found by its accessibility label, which is the building's full name; the text on
    // it is the short name.
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, building->name().value_or("")));
    EXPECT_LT(list->searchFiltaredResult.size(), all);
    for (const auto& group : list->searchFiltaredResult) EXPECT_EQ(group.front()->building(), building->idBuilding());
    // The filter is also written to the data manager, and that copy is the one a later screen can
    // start from.
    EXPECT_EQ(stored.manager->terminalFilter().front(), building->idBuilding());
    const auto filters = analytics->named("palvexa_search_filter");
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(*filters[0].parameters.at("terminal_filter").asInteger(), building->idBuilding());
    EXPECT_EQ(list->terminalSelectorLabel->text(), "In " + building->name().value_or(""));

    // A subcategory chip narrows further, by either of a POI's subcategories.
    ASSERT_FALSE(list->subCategories.empty());
    // The building filter is still on, so the rows now have to pass both. The first subcategory is
    // read again after the tap, so the check relies on the tapped chip staying first in the list.
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, list->subCategories.front()->name().value_or("")));
    const auto id = list->subCategories.front()->idSubcat();
    for (const auto& group : list->searchFiltaredResult) {
        EXPECT_TRUE(group.front()->subcategori_0() == id || group.front()->subcategori_1() == id);
    }
    // The event carries the subcategory as text but the building as an integer, so the two are
    // read differently.
    EXPECT_EQ(*analytics->named("palvexa_search_filter").back().parameters.at("subcategory_filter").asString(),
              std::to_string(id));
    picture("results-filtered");

    // A new search screen starts with the building filter in force.
    navigation->popViewController(false);
    // Popping leaves this pointer as the test's own hold on the old screen. Once it is dropped,
    // the new screen can get the filter only from the data manager.
    search.reset();
    executor.advanceBy(0);
    const auto again = pushSearch();
    EXPECT_EQ(again->listResultVC->terminalFilters, stored.manager->terminalFilter());
}

// A chip keeps every row it stands for: a terminal's chip the rows of its whole group of buildings, a
// subcategory's chip the POIs that have it first or second.
TEST_F(SearchScreenTest, AChipKeepsEveryRowOfItsBuildingsAndOfEitherSubcategory) {
    auto search = pushSearch();
    searchFor("punto");
    auto* list = search->listResultVC.get();
    // A copy of all rows taken before any chip is tapped. Each expectation below is computed from
    // it, independently of what the list does when it filters.
    const auto everyRow = list->searchFiltaredResult;
    // Lists the names of the groups whose first POI passes the test, written exactly as rowNames
    // writes them. Comparing the two therefore checks the order and the group sizes as well as the
    // names.
    const auto namesWhere = [&](const auto& keep) {
        std::vector<std::string> names;
        for (const auto& group : everyRow) {
            if (keep(*group.front())) {
                names.push_back(group.front()->pat_nombre().value_or("") +
                                (group.size() > 1 ? " (" + std::to_string(group.size()) + ")" : ""));
            }
        }
        return names;
    };

    const auto terminal = std::find_if(list->terminalList.begin(), list->terminalList.end(),
                                       [](const auto& b) { return b->associatedBuilding().size() > 1; });
    ASSERT_NE(terminal, list->terminalList.end()) << "the terminals are searched together";
    const auto id = (*terminal)->idBuilding();
    // A copy, so adding the terminal's own id does not change the building. The id may already be
    // among the associated ones; a duplicate does no harm because only a count above zero matters.
    auto group = (*terminal)->associatedBuilding();
    group.push_back(id);
    const auto chipName = (*terminal)->name().value_or("");
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, chipName));
    const auto inGroup = namesWhere([&](const _Poi& poi) { return std::ranges::count(group, poi.building()) > 0; });
    EXPECT_EQ(rowNames(*list), inGroup);
    // Guards the comparison above. If all rows lay in the tapped terminal itself, a chip that
    // ignored the associated buildings would pass too.
    EXPECT_FALSE(namesWhere([&](const _Poi& poi) {
                     return poi.building() != id && std::ranges::count(group, poi.building()) > 0;
                 }).empty())
        << "rows of the other terminals are among them";
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, chipName));  // the filter off again
    EXPECT_EQ(rowNames(*list).size(), everyRow.size());

    const auto information = std::find_if(list->subCategories.begin(), list->subCategories.end(),
                                          [](const auto& s) { return s->name() == "Información"; });
    ASSERT_NE(information, list->subCategories.end());
    const auto subcategory = (*information)->idSubcat();
    // The chips lie in one section in the order of subCategories, so the distance from the start
    // of the list is the item's index: the third subcategory is item 2 of section 0.
    const platform::ui::IndexPath at{0, static_cast<int>(information - list->subCategories.begin())};
    // The chip may lie beyond the edge of the row, where a tap cannot reach it. Scrolling without
    // animation brings it in at once, with no time to advance.
    list->catCollecView->scrollToItem(at, platform::ui::CollectionViewScrollPosition::centeredHorizontally, false);
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, "Información"));
    EXPECT_EQ(rowNames(*list), namesWhere([&](const _Poi& poi) {
                  return poi.subcategori_0() == subcategory || poi.subcategori_1() == subcategory;
              }));
    // As with the terminals, this makes sure the sample has rows that match by the second
    // subcategory alone; otherwise the comparison would not cover that case.
    EXPECT_FALSE(namesWhere([&](const _Poi& poi) {
                     return poi.subcategori_0() != subcategory && poi.subcategori_1() == subcategory;
                 }).empty())
        << "rows with it as their second subcategory are among them";
}

TEST_F(SearchScreenTest, ARowClosesTheSearchAndHandsItsPoisToTheOpener) {
    const auto search = pushSearch();
    searchFor("nandu");
    // Copied before the tap, because the tap closes the screen that owns the list.
    const auto group = search->listResultVC->searchFiltaredResult.at(0);
    ASSERT_TRUE(ShownViews::tapText(*window, rowNames(*search->listResultVC).front()));
    executor.advanceBy(0);

    EXPECT_EQ(navigation->topViewController(), opener.get());
    ASSERT_EQ(handedOver.size(), 1u);
    // The ids are compared as a sequence, so the hand-over must keep the order of the group and
    // leave out none of the namesakes.
    std::vector<std::string> ids;
    for (const auto& id : *handedOver[0].at("pois").asArray()) ids.push_back(*id.asString());
    EXPECT_EQ(ids, idsOf(group));
    EXPECT_EQ(*handedOver[0].at("isUser").asBool(), false);
}

TEST_F(SearchScreenTest, CancelAndEditingInACategorysSearchRemoveOnlyWhatIsOnTheStack) {
    const auto restaurants = view()
                                 .fetch(platform::FetchRequest<_AiCategory>{
                                     _AiCategory::entityName, platform::key("idCat") == std::int64_t{1}, {}})
                                 ->at(0);
    // Gives a new screen for each push. The category and the flag are set before the push, so they
    // are in place when the view loads.
    auto categorySearch = [&] {
        auto search = std::make_shared<MainSearchViewController>(services());
        search->cat = restaurants;
        search->createInSubcategory = true;
        return search;
    };
    auto stackSize = [&] { return navigation->viewControllers().size(); };

    // As the category list pushes it: opener, search, category list, this search.
    navigation->pushViewController(std::make_shared<MainSearchViewController>(services()), false);
    // A plain controller takes the place of the category list, so what gets removed cannot depend
    // on the type of the screen underneath.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    auto search = categorySearch();
    navigation->pushViewController(search, false);
    executor.advanceBy(0);
    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("Cancel")));
    executor.advanceBy(platform::ui::NavigationController::kSlideDuration);
    // Cancel has to take three screens off a stack of four. The slide's full duration has passed,
    // so the stack is checked in its final state.
    EXPECT_EQ(stackSize(), 1u);
    EXPECT_EQ(navigation->topViewController(), opener.get());

    // Pushed straight over the opener: cancel takes this screen only, never the opener.
    search = categorySearch();
    navigation->pushViewController(search, false);
    executor.advanceBy(0);
    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("Cancel")));
    executor.advanceBy(platform::ui::NavigationController::kSlideDuration);
    EXPECT_EQ(navigation->topViewController(), opener.get());

    // Editing returns to the search under the category list; here there is none to skip.
    search = categorySearch();
    navigation->pushViewController(search, false);
    executor.advanceBy(0);
    window->layoutIfNeeded();
    ASSERT_NE(field("Restauración"), nullptr) << "the category's name in the field";
    EXPECT_TRUE(SimulatedUser::tap(*field("Restauración")));
    executor.advanceBy(0);
    EXPECT_EQ(navigation->topViewController(), opener.get());
}

TEST_F(SearchScreenTest, TheCategoryListOpensACategorysSearchThatCancelClosesWhole) {
    // The returned pointer is not needed, as the navigation stack keeps the screen. It must be
    // there so that Cancel later has the search, the list and the category's search to remove
    // together.
    pushSearch();
    auto list = std::make_shared<CategoryListVController>(services());
    navigation->pushViewController(list, false);
    executor.advanceBy(0);
    window->layoutIfNeeded();
    std::vector<std::string> names;
    for (const auto& category : list->catList) names.push_back(category->name().value_or(""));
    // Strings compare byte by byte, so a name starting with an accented capital would have to come
    // after Z to count as sorted.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names.size(), 7u) << "every category of the sample, airlines included";
    const auto views = analytics->named("view");
    ASSERT_FALSE(views.empty());
    EXPECT_EQ(*views.back().parameters.at("screenName").asString(), "buscador:puntos de interes");
    EXPECT_EQ(*views.back().parameters.at("icao").asString(), "TEST");
    picture("category-list");

    ASSERT_TRUE(ShownViews::tapText(*window, "Restauración"));
    executor.advanceBy(platform::ui::NavigationController::kSlideDuration);
    // The cast gives null if the tap opened some other screen, which the next check turns into a
    // plain failure.
    auto* search = dynamic_cast<MainSearchViewController*>(navigation->topViewController());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->createInSubcategory);
    EXPECT_NE(field("Restauración"), nullptr) << "the category's name in the field";
    // Nothing was typed: the category alone fills the list.
    EXPECT_FALSE(search->listResultVC->searchFiltaredResult.empty());

    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("Cancel")));
    executor.advanceBy(platform::ui::NavigationController::kSlideDuration);
    EXPECT_EQ(navigation->topViewController(), opener.get()) << "the whole search closes in one step";
}

TEST_F(SearchScreenTest, TheModulesCategoryEntryListsTheCategoryAndHandsTheRowToTheAction) {
    // The test keeps its own pointer to the screens, because it reads the made screen from them
    // after the module has pushed it.
    auto screens = std::make_shared<SearchOnlyScreens>(services());
    IndoorModule module({std::make_shared<StoredAirports>(stored.manager), nullptr, nullptr, screens});
    std::vector<std::vector<std::string>> chosen;
    std::optional<OpenCategoryListError> failure;
    platform::onMain([&] {
        // The action is stored and runs only when a row is tapped, much later than this call. It
        // refers to chosen by reference, so that list must live until then. An empty result means
        // the entry opened.
        failure = module.loadCategory(1, writtenAirport().icao, navigation,
                                      [&](const std::vector<std::string>& ids) { chosen.push_back(ids); });
    });
    executor.advanceBy(platform::ui::NavigationController::kSlideDuration);
    ASSERT_FALSE(failure);
    window->layoutIfNeeded();
    const auto search = screens->made->screen();
    ASSERT_EQ(navigation->topViewController(), search.get());
    // Found once and kept for the tap below; the local name hides the method from here on.
    auto* field = this->field("Restauración");
    ASSERT_NE(field, nullptr) << "the category's name in the field";
    EXPECT_FALSE(field->isFirstResponder()) << "no keyboard in category mode";

    const auto& list = *search->listResultVC;
    ASSERT_FALSE(list.searchFiltaredResult.empty());
    for (const auto& group : list.searchFiltaredResult) {
        // A row is listed only if the data manager has geometry for its building, so a chosen POI
        // can be placed in a building that is known.
        EXPECT_TRUE(stored.manager->airportBuilGeoForID().count(group.front()->building()));
    }
    const auto event = analytics->named("palvexa_search_category");
    ASSERT_EQ(event.size(), 1u);
    EXPECT_EQ(*event[0].parameters.at("catID").asInteger(), 1);
    // The label is the category's name in lower case and without its accent: "Restauración"
    // becomes "restauracion".
    EXPECT_EQ(*event[0].parameters.at("eventLabel").asString(), "restauracion");
    picture("category-restauracion");

    // Tapping the field edits nothing while the opener decides.
    EXPECT_TRUE(SimulatedUser::tap(*field));
    EXPECT_FALSE(field->isFirstResponder());

    const auto group = list.searchFiltaredResult.at(0);
    ASSERT_TRUE(ShownViews::tapText(*window, rowNames(list).front()));
    // No time is advanced after the tap, so the action must be called directly from it and not
    // from queued work.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], idsOf(group));
    EXPECT_TRUE(handedOver.empty()) << "nothing is posted while the opener has an action";
}

}  // namespace
}  // namespace palvexa
