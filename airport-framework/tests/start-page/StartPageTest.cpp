// The search's start page inside the real search screen on the stored sample airport, on virtual
// time: the header by position, the featured grid and its column rule, the module's flight as the
// embedded ticket, the brand chains as the last section with their terminals and stored images, and
// the hand-offs to the map. Pictures go to pictures/search/.
#include <cairo.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Common/Constants.h"
#include "Common/ReadApiSettings.h"
#include "Model/DataManager.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Model/_Poi.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "GivenUserPosition.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "ProcessScreens.h"
#include "ModuleSandbox.h"
#include "StoredAirports.h"
#include "StoredSampleAirport.h"
#include "WrittenSampleAirport.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/StartSearchTVController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/SearchViewControllers/Model/Views/ButtonsCollectionViewLayout.h"
#include "ViewControllers/SearchViewControllers/Model/Views/PoiChainColletionVCell.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using platform::Value;
using platform::ui::ShownViews;

// Makes a small valid PNG in memory, a blank picture of 4 by 4 pixels, to serve as a stored brand
// image. cairo takes a plain C callback, so the lambda captures nothing and reaches the output
// through the closure pointer.
platform::Data pngBytes() {
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    platform::Data bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // cairo may deliver the file in several pieces, so each one is appended.
            auto& out = *static_cast<platform::Data*>(closure);
            out.insert(out.end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

using testing::StoredAirports;

// Members are built in the order they are declared, and some need earlier ones: the store is made
// after the scratch folder, and navigation takes opener as its root. Moving a member can therefore
// change what the others start from.
class StartPageTest : public platform::ui::UiTest {
protected:
    ClosedReadApi readApi;
    testing::ModuleSandbox moduleSandbox;
    platform::testing::ScratchFolder scratch;  // the app's files, before the store is made
    testing::StoredSampleAirport stored{writtenAirport()};
    std::shared_ptr<testing::GivenUserPosition> user = std::make_shared<testing::GivenUserPosition>();
    std::shared_ptr<_Airport> airport;
    std::shared_ptr<platform::ui::ViewController> opener = std::make_shared<platform::ui::ViewController>();
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(opener);
    // Collects what the search hands to the map, one dictionary per selection notice. It is not
    // cleared between the steps of a test, so the expected sizes are running totals.
    std::vector<Value::Dictionary> handedOver;
    platform::ObserverToken selections;

    // The airport is opened and the due work run before the module is connected to its neighbours.
    // The observer is in place before any search exists, so no hand-off is missed.
    void SetUp() override {
        airport = stored.openAsCurrent();
        executor.advanceBy(0);
        IndoorModule::connectNeighbours({std::make_shared<StoredAirports>(stored.manager), nullptr,
                                         storedFlightTickets(stored.manager->backMOC()), nullptr});
        selections = platform::NotificationCenter::defaultCenter().addObserver(
            IndoorModule::SearchSelectPoiNotification, nullptr,
            [this](const platform::Notification& n) { handedOver.push_back(n.userInfo); });
        show(navigation);
    }
    // The observer's lambda holds this, so it has to be removed before the fixture goes away.
    // Empty neighbours then disconnect the module from this test's store.
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(selections);
        IndoorModule::connectNeighbours({});
    }

    platform::ManagedObjectContext& view() { return *stored.manager->container().viewContext(); }

    // Each call makes a new bundle with its own start page factory, while the store's manager and
    // the user position are shared. Changing user->position therefore also reaches searches made
    // later in the same test.
    SearchServices services() {
        SearchServices made;
        made.dataManager = stored.manager;
        made.position = user;
        made.flight = processModuleState();
        made.flightTicket = processFlightTicketNeighbours();
        made.startPage = std::make_shared<StartSearchPages>();
        return made;
    }
    // Sets whether the user's position may be picked before the push, then runs time and layout
    // twice so that work started by the first layout is also done when the test looks. The page is
    // a raw pointer into the search, valid while the caller keeps the returned search. It is null
    // if the start page is of another type, hence the null checks in the tests.
    std::pair<std::shared_ptr<MainSearchViewController>, StartSearchTVController*> pushSearch(bool selectable) {
        auto search = std::make_shared<MainSearchViewController>(services());
        search->userPositionSelectable = selectable;
        navigation->pushViewController(search, false);
        executor.advanceBy(1);
        window->layoutIfNeeded();
        executor.advanceBy(1);
        window->layoutIfNeeded();
        return {search, dynamic_cast<StartSearchTVController*>(search->startSearchTVC.get())};
    }
    // Uses real ids from the stored airport, so the building and level can be looked up again by
    // name. The airport needs at least one building, and that building at least one level.
    InLocation indoorsOnFirstLevel() const {
        const auto building = airport->buildings().front();
        InLocation position;
        position.isIndoor = true;
        position.buildingID = building->idBuilding();
        position.floorLevel = building->levels().front()->idLevel();
        return position;
    }
    void picture(const std::string& name) {
        window->layoutIfNeeded();
        platform::ui::checkedPicture(*window, platform::testing::picturesFolder("search") / (name + ".png"));
    }
};

// The texts the window's views show: labels, field placeholders and button titles.
void collectTexts(platform::ui::View& view, std::set<std::string>& texts) {
    // A hidden view ends the walk for its whole subtree, because its children do not show either.
    if (view.isHidden()) return;
    if (auto* label = dynamic_cast<platform::ui::Label*>(&view)) texts.insert(label->text());
    // Takes the placeholder and not the typed text; the search prompt that the language test looks
    // for is such a text.
    if (auto* field = dynamic_cast<platform::ui::TextField*>(&view)) texts.insert(field->placeholder());
    if (auto* button = dynamic_cast<platform::ui::Button*>(&view)) {
        if (auto title = button->title(platform::ui::kStateNormal)) texts.insert(*title);
    }
    for (const auto& child : view.subviews()) collectTexts(*child, texts);
}

// The image views showing one of these bundle images.
void collectIcons(platform::ui::View& view, const std::set<std::string>& names,
                  std::vector<platform::ui::ImageView*>& icons) {
    if (view.isHidden()) return;
    if (auto* imageView = dynamic_cast<platform::ui::ImageView*>(&view)) {
        // Image views without an image are passed over. The collected pointers are not owned and
        // hold only while the view tree stands.
        if (imageView->image() && names.contains(imageView->image()->name())) icons.push_back(imageView);
    }
    for (const auto& child : view.subviews()) collectIcons(*child, names, icons);
}

// The share of the picture's pixels inside the frame (window points) darker than the light ground.
double darkShare(const platform::ui::Image& picture, platform::ui::Rect frame, double scale) {
    int dark = 0, all = 0;
    // The frame is in points and the loops run over pixels, so both edges are multiplied by the
    // scale. With scale 2, a frame from x = 10 to 34 covers pixel columns 20 to 67, which is 48 of
    // them.
    for (int y = static_cast<int>(frame.origin.y * scale); y < static_cast<int>(frame.maxY() * scale); ++y) {
        for (int x = static_cast<int>(frame.origin.x * scale); x < static_cast<int>(frame.maxX() * scale); ++x) {
            // Pixels outside the picture count neither as dark nor in the total.
            if (x < 0 || y < 0 || x >= picture.pixelWidth() || y >= picture.pixelHeight()) continue;
            const auto pixel = picture.pixel(x, y);
            // Adds the three colour channels and leaves the top byte, alpha, out, giving 0 to 765.
            // The limit is 3 * 160 = 480, so a grey of 200 in each channel (600) is light and one
            // of 100 (300) is dark.
            const int brightness = static_cast<int>(((pixel >> 16) & 0xff) + ((pixel >> 8) & 0xff) + (pixel & 0xff));
            dark += brightness < 3 * 160 ? 1 : 0;
            ++all;
        }
    }
    // A frame wholly outside the picture gives 0 instead of a division by zero, so such an icon
    // fails the ink check.
    return all == 0 ? 0 : static_cast<double>(dark) / all;
}

TEST_F(StartPageTest, TheSearchShowsTheTravellersLanguageAndItsCategoryIconsHaveInk) {
    std::set<std::string> categoryIcons;
    for (const auto& [category, icon] : Constants::catIdToIconDict()) categoryIcons.insert(icon);
    struct Case {
        const char* language;
        const char* search;
        const char* elsewhere;  // the same text in the other language, which must not show
    };
    for (const auto& c : {Case{"es-ES", "Buscar en el aeropuerto", "Search in the airport"},
                          Case{"en", "Search in the airport", "Buscar en el aeropuerto"}}) {
        // The language is set before the search is built, so its texts are made in that language.
        platform::setPreferredLanguages({c.language});
        const auto [search, page] = pushSearch(false);
        ASSERT_NE(page, nullptr);
        std::set<std::string> texts;
        collectTexts(*window, texts);
        EXPECT_TRUE(texts.contains(c.search)) << c.language;
        EXPECT_FALSE(texts.contains(c.elsewhere)) << c.language;

        window->layoutIfNeeded();
        // The written picture is also the source of the pixels examined below, so the layout has
        // to be settled first.
        const auto picture = platform::ui::ViewRenderer::writePNG(
            *window, platform::testing::picturesFolder("search") / (std::string("start-page-") + c.language + ".png"));
        ASSERT_TRUE(picture);
        // Pixels per point, taken from the widths: 750 pixels over 375 points would give 2.
        const double scale = picture->pixelWidth() / window->bounds().size.width;
        std::vector<platform::ui::ImageView*> icons;
        collectIcons(*window, categoryIcons, icons);
        // The count also guards the loop below, which would pass without a single check if no icon
        // were found.
        EXPECT_EQ(icons.size(), 3u) << "the sample's three featured categories";
        for (auto* icon : icons) {
            // The picture shows the whole window, so the icon's own bounds are converted to window
            // coordinates.
            const auto frame = icon->convert(icon->bounds(), window.get());
            EXPECT_GT(darkShare(*picture, frame, scale), 0.08) << icon->image()->name() << " drew no ink";
        }
        // Goes back to the opener, so the next language starts from a newly built search and not
        // on top of this one.
        navigation->popToRootViewController(false);
        executor.advanceBy(1);
    }
    // The languages are set outside the fixture, so they are cleared here for the tests that
    // follow.
    platform::setPreferredLanguages({});
}

TEST_F(StartPageTest, TheHeaderShowsTheUsersLocationOnlyWhenTheSearchMayPickIt) {
    // The position is set before the search is pushed, so the header finds it when the page is
    // built.
    user->position = indoorsOnFirstLevel();
    const auto building = airport->buildingFrom(*user->position->buildingID);
    const auto level = building->levelFrom(*user->position->floorLevel);
    {
        const auto [search, page] = pushSearch(true);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->headerCell->showsUserPosition());
        EXPECT_EQ(page->headerCell->detailText(), *building->name() + ", Floor " + *level->name());
        picture("start-page-location");

        // Tapping the location hands over isUser true with an empty list of POIs: the choice is
        // the user's position itself, not a place.
        EXPECT_TRUE(ShownViews::tapText(*window, *building->name() + ", Floor " + *level->name()));
        ASSERT_EQ(handedOver.size(), 1u);
        EXPECT_EQ(*handedOver[0].at("isUser").asBool(), true);
        EXPECT_TRUE(handedOver[0].at("pois").asArray()->empty());
        // The search closes in the course of virtual time, so time has to move before the top
        // controller is checked.
        executor.advanceBy(1);
        EXPECT_EQ(navigation->topViewController(), opener.get()) << "the search closed";
    }
    {
        // A copy with just isIndoor changed: the building and floor ids stay set, so this shows
        // that the flag decides the text and not the missing ids.
        auto outdoors = *user->position;
        outdoors.isIndoor = false;
        user->position = outdoors;
        const auto [search, page] = pushSearch(true);
        EXPECT_EQ(page->headerCell->detailText(), "You are not in the airport " + airport->iata().value_or("?"));
        navigation->popToRootViewController(false);
        executor.advanceBy(1);
    }
    {
        // The user is still outdoors here, yet the header shows the airport's name: whether the
        // position may be picked is decided before where the user is.
        const auto [search, page] = pushSearch(false);
        EXPECT_FALSE(page->headerCell->showsUserPosition()) << "the search may not pick the user";
        EXPECT_EQ(page->headerCell->detailText(), airport->name().value_or(""));
        EXPECT_TRUE(ShownViews::tapText(*window, airport->name().value_or("")));
        // The one entry is left from the first block; a second would mean that this tap handed
        // something over.
        EXPECT_EQ(handedOver.size(), 1u) << "a tap on the title does nothing";
    }
}

TEST_F(StartPageTest, FeaturedCategoriesFillTheGridByTheColumnRuleAndTurnTheSearchToTheirCategory) {
    const auto [search, page] = pushSearch(false);
    ASSERT_NE(page, nullptr);
    // ASSERT, because the second category is read by index further down.
    ASSERT_EQ(page->catList.size(), 3u) << "the sample's featured categories";
    EXPECT_EQ(page->buttonsCollectionView->numberOfItems(0), 3);
    picture("start-page");

    using Layout = ButtonsCollectionViewLayout;
    // The expected counts are compared with how many whole items fit: 375 / 100 gives 3 and stays
    // 3, while 4 and 5 are brought down to 3. At 768 wide 7 fit and at 1024 wide 10 fit, and both
    // give 6. These are pure calculations with no page involved.
    EXPECT_EQ(Layout::columns(375, 100), 3);
    EXPECT_EQ(Layout::columns(450, 100), 3) << "4 fit";
    EXPECT_EQ(Layout::columns(550, 100), 3) << "5 fit";
    EXPECT_EQ(Layout::columns(768, 100), 6);
    EXPECT_EQ(Layout::columns(1024, 100), 6);
    EXPECT_EQ(Layout::columns(80, 100), 1) << "narrower than one item: one column, no division by none";
    EXPECT_EQ(Layout::columns(0, 100), 1);

    // The category is found by its shown name, and the list, the category id and the text in the
    // search field must then all agree on it.
    ASSERT_TRUE(ShownViews::tapText(*window, page->catList[1]->name().value_or("")));
    executor.advanceBy(1);
    EXPECT_FALSE(search->startPageIsShown()) << "the category's list";
    EXPECT_EQ(search->listResultVC->catID, page->catList[1]->idCat());
    EXPECT_EQ(search->searchTextField->text(), page->catList[1]->name().value_or(""));
}

TEST_F(StartPageTest, BrandChainsAreTheLastSectionWithTheirTerminalsAndStoredImages) {
    // The first desk of one airline carries a stored brand image.
    const auto desks = view().fetch(platform::FetchRequest<_Poi>{
        _Poi::entityName, platform::key("pat_nombre") == std::string("Vuelos Austral"), {{"idPoi", true}}});
    ASSERT_GE(desks->size(), 2u);
    desks->front()->img = pngBytes();
    // Saved before the search is pushed, so the image is already in the store when the page is
    // built.
    ASSERT_TRUE(view().save());

    const auto [search, page] = pushSearch(false);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->companyCell);
    auto& table = *page->tableView;
    EXPECT_EQ(page->numberOfSections(table), 2) << "no ticket: the chains follow the first section";
    // Sections count from 0, so with two of them the last is 1.
    EXPECT_EQ(page->brandChainSection(), 1);
    // The table must return the very cell the page holds, not another one made for the row; the
    // test reads the chains through that cell.
    EXPECT_EQ(page->cellForRow(table, {1, 0}), page->companyCell);

    auto& chains = *page->companyCell->collectionView;
    ASSERT_EQ(chains.numberOfItems(0), 2);
    const auto first = page->listCompanyController->poisAtIndexPath({0, 0});
    const auto second = page->listCompanyController->poisAtIndexPath({0, 1});
    EXPECT_EQ(first.front()->pat_nombre(), "Aerolíneas Boreal") << "chains by name";
    EXPECT_EQ(second.front()->pat_nombre(), "Vuelos Austral");
    EXPECT_LT(second[0]->idPoi(), second[1]->idPoi()) << "a chain's POIs by id";

    // The chains are brought into view and laid out before their card is asked for, since a card
    // that is not shown may have no cell. The picture and the tap below need it on screen as well.
    table.scrollToRow({1, 0}, platform::ui::TableViewScrollPosition::top, false);
    window->layoutIfNeeded();
    auto* card = dynamic_cast<PoiChainColletionVCell*>(chains.cellForItem({0, 1}));
    ASSERT_NE(card, nullptr);
    // The card shows the name in capitals while the stored name is "Vuelos Austral", so the tap
    // below has to look for the capitals.
    EXPECT_EQ(card->titleLabel->text(), "VUELOS AUSTRAL");
    EXPECT_EQ(card->subtitleLabel->text(), "T1, T2") << "both terminals, each once";
    EXPECT_TRUE(card->img->image()) << "from the stored bytes";
    picture("start-page-brand-chains");

    ASSERT_TRUE(ShownViews::tapText(*window, "VUELOS AUSTRAL"));
    ASSERT_EQ(handedOver.size(), 1u);
    EXPECT_EQ(*handedOver[0].at("isUser").asBool(), false);
    const auto& ids = *handedOver[0].at("pois").asArray();
    ASSERT_EQ(ids.size(), second.size()) << "the chain's POIs go to the map";
    // The chain sends its ids as texts, in the same order as the chain's own list. The ticket's
    // desk button in the next test sends a single integer under idPoi instead.
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(*ids[i].asString(), second[i]->idPoiText().value_or(""));
    executor.advanceBy(1);
    EXPECT_EQ(navigation->topViewController(), opener.get()) << "the search closed";
}

TEST_F(StartPageTest, TheModulesFlightIsEmbeddedAsATicketBeforeTheBrandChains) {
    const auto [search, page] = pushSearch(false);
    ASSERT_NE(page, nullptr);
    auto& table = *page->tableView;
    // The state without a flight, with the chains in section 1; the ticket must later push them
    // down by one.
    ASSERT_EQ(page->numberOfSections(table), 2);

    std::ifstream file(writtenAirport().departureFlightFile);
    const auto departure = *Value::fromJson(nlohmann::json::parse(file)).asDictionary();
    // The result is expected to be false or empty for a flight that is taken, and so it is when
    // the flight is cleared at the end.
    EXPECT_FALSE(IndoorModule::shared().setFlight(departure));
    // Runs until nothing is left to do, because the ticket is remade in answer to a notice and not
    // within setFlight.
    executor.runUntilIdle();
    window->layoutIfNeeded();
    // ASSERT, since the ticket is dereferenced two lines below.
    ASSERT_TRUE(page->flightTicket) << "remade on the module's flight notice";
    EXPECT_EQ(page->numberOfSections(table), 3);
    // The ticket has a section to itself, with one row for each of its cells.
    EXPECT_EQ(page->numberOfRows(table, 1), static_cast<int>(page->flightTicket->cells().size()));
    EXPECT_EQ(page->brandChainSection(), 2) << "the chains stay last";
    picture("start-page-ticket");

    // The check-in desk's button hands the desk to the map and closes the search.
    const auto desk = IndoorModule::shared().flight()->checkPoi;
    ASSERT_TRUE(desk);
    ASSERT_TRUE(ShownViews::tapText(*window, "Desk 12-20"));
    ASSERT_EQ(handedOver.size(), 1u);
    // The desk arrives as an integer under idPoi, not in the pois list that the header and the
    // chains use.
    EXPECT_EQ(*handedOver[0].at("idPoi").asInteger(), *desk);
    EXPECT_EQ(*handedOver[0].at("isUser").asBool(), false);
    executor.advanceBy(1);
    EXPECT_EQ(navigation->topViewController(), opener.get()) << "the search closed";

    // The search has already left the screen, but the local search still holds it, so page stays
    // valid. Clearing the flight must not take the ticket away from the page.
    EXPECT_FALSE(IndoorModule::shared().setFlight(std::nullopt));
    executor.runUntilIdle();
    EXPECT_TRUE(page->flightTicket) << "the last ticket stays";
}

}  // namespace
}  // namespace palvexa
