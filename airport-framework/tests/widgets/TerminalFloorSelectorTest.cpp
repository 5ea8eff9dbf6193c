// The terminal and floor selector over the sample airport, presented over a screen standing in for
// the map: the strip of buildings, the column of floors with their signs and marks, choosing a
// building and choosing a floor, reported to the map through its narrow interface. Pictures go to
// pictures/terminal-floor-selector/.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Analytics/_IndoorAnalytics.h"
#include "Common/CartoHexColor.h"
#include "Common/Constants.h"
#include "FixtureAirports.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "ReadApiDataset.h"
#include "SampleAirport.h"
#include "ViewControllers/TerminalFloorSelector/TerminalAndFloorSelectorVC.h"
#include "ViewControllers/TerminalFloorSelector/TerminalCVCell.h"
#include "ViewControllers/Views/SelectTerFloorButton.h"
#include "platform/ui/GestureRecognizer.h"
#include "WidgetTestScreen.h"
#include "platform/testing/HardwareSandbox.h"
#include "platform/ui/Accessibility.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;

// The read API's answer for the sample airport, written once per process.
const std::string& sampleAirportAnswer() {
    // A function-local static is initialised once, on the first call, so later tests reuse the
    // text and the returned reference stays valid until the process ends. The process id in the
    // folder name keeps test processes running side by side from writing into each other's folder.
    static const std::string answer = [] {
        const auto folder =
            std::filesystem::temp_directory_path() / ("palvexa-selector-sample-" + std::to_string(::getpid()));
        writeSampleAirport(folder.string(), SampleAirportOptions::standard());
        // The text is taken out of the folder before the folder is removed, so the order of these
        // steps matters.
        std::string text = readapi::ReadApiAirport::fromFolder(folder).airport;
        std::filesystem::remove_all(folder);
        return text;
    }();
    return answer;
}

// The shared map as the selector sees it: what it shows, the open airport, the user's position,
// and what it was asked to do.
class MapHost : public TerminalFloorSelectorHost {
public:
    std::optional<std::int64_t> buildingID() const override { return shownBuilding; }
    std::optional<std::int64_t> floorID() const override { return shownFloor; }
    std::shared_ptr<_Airport> currentAirport() const override { return airport; }
    std::optional<InLocation> userPosition() const override { return user; }
    void switchOffFocusOrCourse() override { ++focusSwitchedOff; }
    // The request is recorded and nothing else happens: shownBuilding and shownFloor keep their
    // values. A test that wants the map to have moved must set them itself.
    void selectTerminal(std::int64_t buildID, std::int64_t floor) override { selected.emplace_back(buildID, floor); }

    std::shared_ptr<_Airport> airport;
    // Empty until a test fills it, which stands for a map that shows no building.
    std::optional<std::int64_t> shownBuilding;
    std::optional<std::int64_t> shownFloor;
    std::optional<InLocation> user;
    int focusSwitchedOff = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> selected;
};

class RecordingSink : public AnalyticsSink {
public:
    // Name and parameters are stored as copies, so they can be read after the call that logged
    // them has returned.
    void logEvent(const std::string& name, const platform::Value::Dictionary& parameters) override {
        events.emplace_back(name, parameters);
    }
    std::vector<std::pair<std::string, platform::Value::Dictionary>> events;
};

class TerminalFloorSelectorTest : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    TerminalFloorSelectorTest() {
        // The airport is written in the import context and fetched through another one.
        // performAndWait returns after the import is done, so the fetch below can rely on it.
        importContext->performAndWait([&] {
            _Airport::insertInto(*importContext)->saveOrUpdateFromService(nlohmann::json::parse(sampleAirportAnswer()));
        });
        auto request = _Airport::fetchRequest();
        // Taking the front element requires that the import stored an airport, as the front of an
        // empty result is undefined.
        map.airport = view->fetch(request)->front();
        _IndoorAnalytics::registerSink(analytics);
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    // The sink registration is global, so it is cleared to keep events of later tests from
    // reaching this fixture's recorder.
    ~TerminalFloorSelectorTest() override { _IndoorAnalytics::registerSink(nullptr); }

    // Throws instead of returning null, so a wrong name fails the test with that name in the
    // message and not at a later dereference.
    std::shared_ptr<_Building> building(const std::string& shortName) const {
        for (const auto& b : map.airport->buildings()) {
            if (b->shortName() == shortName) return b;
        }
        throw std::runtime_error("no building " + shortName);
    }
    // The lookup goes through the building because floor names repeat: both T1 and T2 have a floor
    // called Salidas.
    std::int64_t levelNamed(const std::string& shortName, const std::string& name) const {
        for (const auto& level : building(shortName)->levels()) {
            if (level->name() == name) return level->idLevel();
        }
        throw std::runtime_error("no level " + name);
    }

    // Presenting is animated, so a virtual second is let pass before the selector is returned. The
    // building and floor in map have to be set before this call, since the opening choice and the
    // marks are taken from them.
    std::shared_ptr<TerminalAndFloorSelectorVC> present() {
        auto selector = std::make_shared<TerminalAndFloorSelectorVC>(map);
        selector->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
        screen->present(selector, true);
        executor.advanceBy(1);
        return selector;
    }
    SelectFloorCell& floorCell(TerminalAndFloorSelectorVC& selector, int row) {
        // Cells are there to be found after a layout pass, so one is forced first. The row must be
        // one that has a cell, and a cell of another class makes the reference cast throw
        // std::bad_cast.
        selector.view()->layoutIfNeeded();
        return dynamic_cast<SelectFloorCell&>(*selector.tableView->cellForRow({0, row}));
    }
    TerminalCVCell& stripCell(TerminalAndFloorSelectorVC& selector, int item) {
        selector.view()->layoutIfNeeded();
        return dynamic_cast<TerminalCVCell&>(*selector.terminalCollectionView->cellForItem({0, item}));
    }
    std::vector<std::string> floorTitles(TerminalAndFloorSelectorVC& selector) {
        std::vector<std::string> titles;
        for (int row = 0; row < selector.tableView->numberOfRows(0); ++row) {
            // A row without a title becomes an empty string, so positions in the returned list
            // still match the row numbers.
            titles.push_back(floorCell(selector, row).button->currentTitle().value_or(""));
        }
        return titles;
    }
    void picture(const std::string& name) { testing::writePicture(*window, "terminal-floor-selector", name); }

    // Declared first among these members, so it is built before the window and the screen and
    // destroyed after them.
    platform::testing::HardwareSandbox sandbox;
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<testing::MapStandInScreen> screen = std::make_shared<testing::MapStandInScreen>();
    MapHost map;
    std::shared_ptr<RecordingSink> analytics = std::make_shared<RecordingSink>();
};

TEST_F(TerminalFloorSelectorTest, ChoosingTheUpperLevelOfT2MovesTheMapAndClosesTheSheet) {
    map.shownBuilding = building("T2")->idBuilding();
    map.shownFloor = levelNamed("T2", "Llegadas");
    auto selector = present();

    ASSERT_EQ(selector->buildings.size(), 3U);
    EXPECT_EQ(selector->selectBuildingID, building("T2")->idBuilding());
    selector->view()->layoutIfNeeded();
    // Three buildings at 77 points each make a strip 231 points wide, so it is as wide as its
    // content.
    EXPECT_DOUBLE_EQ(selector->terminalCollectionView->frame().size.width, 3 * 77) << "a place for each terminal";
    EXPECT_EQ(selector->terminalLabel->text(), "Terminal 2");
    // The first " (" is found exactly at the length of the airport's name, so the label starts
    // with a text of that length and the bracketed part follows directly.
    EXPECT_EQ(selector->airportLabel->attributedText().string().find(" ("), map.airport->name()->size());
    EXPECT_EQ(floorTitles(*selector), (std::vector<std::string>{"Salidas", "Llegadas"}));
    // Row 1 is Llegadas, the floor set in map, and its button carries the dark colour that marks
    // the shown floor.
    EXPECT_EQ(floorCell(*selector, 1).button->backgroundColor(), Constants::Color::blackCoorBlue)
        << "the floor the map shows";
    EXPECT_EQ(floorCell(*selector, 0).button->accessibilityLabel(), "Floor Salidas. Departures");
    EXPECT_EQ(floorCell(*selector, 1).button->accessibilityLabel(), "Floor Llegadas. Arrivals. selected");
    // The strip runs T1, T2, P1, so item 1 is T2 and its line marks the chosen building.
    EXPECT_FALSE(stripCell(*selector, 1).line->isHidden());
    picture("t2-arrivals-shown");

    // The tap goes through the window to the view that shows the text, so hit testing and the
    // button's wiring are covered too.
    ASSERT_TRUE(ShownViews::tapText(*window, "Salidas"));
    EXPECT_EQ(map.focusSwitchedOff, 1);
    EXPECT_EQ(map.selected, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                                {building("T2")->idBuilding(), levelNamed("T2", "Salidas")}}));
    // The request has already reached the map at this point. Closing the sheet is animated, and
    // the virtual second lets it finish.
    executor.advanceBy(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    ASSERT_FALSE(analytics->events.empty());
    // The last event is taken because others may have been logged before the choice.
    const auto& [name, parameters] = analytics->events.back();
    EXPECT_EQ(name, "palvexa_select_terminal_ao_floor");
    // The event label is in lower case: "Terminal 2" and "Salidas" become "terminal 2, floor
    // salidas".
    EXPECT_EQ(*parameters.at("eventLabel").asString(), "terminal 2, floor salidas");
    EXPECT_EQ(*parameters.at("origin").asString(), "selector");
}

TEST_F(TerminalFloorSelectorTest, WithoutABuildingOnTheMapTheFirstIsChosenAndNothingIsMarked) {
    // The user stands on a known floor of T1 while the map shows no building. The rows must then
    // leave out both the dark colour and the here mark, even though the chosen building is the
    // user's own.
    map.user = InLocation{};
    map.user->buildingID = building("T1")->idBuilding();
    map.user->floorLevel = levelNamed("T1", "Salidas");
    auto selector = present();
    EXPECT_EQ(selector->selectBuildingID, building("T1")->idBuilding());
    const int rows = selector->tableView->numberOfRows(0);
    // With at least three rows, the first, a middle and the last row are different cells, which
    // the position checks below depend on.
    ASSERT_GE(rows, 3);
    for (int row = 0; row < rows; ++row) {
        EXPECT_EQ(floorCell(*selector, row).button->backgroundColor(), Color::white()) << row;
        EXPECT_TRUE(floorCell(*selector, row).youAreHereView->isHidden()) << row;
    }
    EXPECT_EQ(floorCell(*selector, 0).position, SelectFloorCell::Position::first);
    EXPECT_EQ(floorCell(*selector, 1).position, SelectFloorCell::Position::medium);
    EXPECT_EQ(floorCell(*selector, rows - 1).position, SelectFloorCell::Position::last);
    // The dot on the strip depends on the user's building alone, so it shows even when the floor
    // rows carry no mark.
    EXPECT_FALSE(stripCell(*selector, 0).dot->isHidden()) << "the user is in T1";
    picture("no-building-on-the-map");
}

TEST_F(TerminalFloorSelectorTest, TheUserIsMarkedOnTheirFloorWhenTheMapShowsABuilding) {
    map.shownBuilding = building("T2")->idBuilding();
    // The map shows Salidas and the user is on Llegadas, so the two marks must fall on different
    // rows. A mark that followed the shown floor would appear on row 0.
    map.shownFloor = levelNamed("T2", "Salidas");
    map.user = InLocation{};
    map.user->buildingID = building("T2")->idBuilding();
    map.user->floorLevel = levelNamed("T2", "Llegadas");
    auto selector = present();
    EXPECT_TRUE(floorCell(*selector, 0).youAreHereView->isHidden());
    EXPECT_FALSE(floorCell(*selector, 1).youAreHereView->isHidden());
    EXPECT_EQ(floorCell(*selector, 1).youAreHereLabel->text(), "You are here");
    picture("you-are-here");
}

TEST_F(TerminalFloorSelectorTest, TappingABuildingChangesTheColumnButNotTheMap) {
    map.shownBuilding = building("T2")->idBuilding();
    map.shownFloor = levelNamed("T2", "Llegadas");
    auto selector = present();
    // Item 2 is the parking building P1, while the map stays on T2.
    ASSERT_TRUE(SimulatedUser::tap(stripCell(*selector, 2)));
    EXPECT_EQ(selector->selectBuildingID, building("P1")->idBuilding());
    EXPECT_EQ(selector->terminalLabel->text(), "Aparcamiento P1");
    EXPECT_EQ(floorTitles(*selector), std::vector<std::string>{"Planta 0"});
    // A column of one floor is first and last at once, so it has a position of its own.
    EXPECT_EQ(floorCell(*selector, 0).position, SelectFloorCell::Position::unique);
    // The label does not end in "selected": P1 is chosen in the sheet, but its floor is not the
    // one the map shows.
    EXPECT_EQ(floorCell(*selector, 0).button->accessibilityLabel(), "Floor Planta 0. Departures and arrivals");
    EXPECT_TRUE(stripCell(*selector, 1).line->isHidden());
    EXPECT_FALSE(stripCell(*selector, 2).line->isHidden());
    // Browsing buildings sends nothing to the map. Choosing a floor is what does.
    EXPECT_TRUE(map.selected.empty());
    picture("parking-chosen");

    // A second tap on the chosen building neither clears the choice nor closes the sheet.
    ASSERT_TRUE(SimulatedUser::tap(stripCell(*selector, 2)));
    EXPECT_EQ(selector->selectBuildingID, building("P1")->idBuilding());
    EXPECT_EQ(screen->presentedViewController(), selector.get());
}

TEST_F(TerminalFloorSelectorTest, WithTheScreenReaderTheSheetStaysAndAnnouncesTheChoice) {
    Accessibility::setVoiceOverRunning(true);
    map.shownBuilding = building("T2")->idBuilding();
    map.shownFloor = levelNamed("T2", "Llegadas");
    auto selector = present();
    // Opening the sheet may post announcements of its own, so the list is emptied to leave those
    // caused by the choice.
    Accessibility::clearPosted();
    // Calls the handler directly with the button of row 0, in place of a simulated tap.
    selector->selectFloorCellButtonPress(*floorCell(*selector, 0).button);
    EXPECT_EQ(screen->presentedViewController(), selector.get());
    EXPECT_EQ(floorCell(*selector, 1).button->backgroundColor(), Color::white());
    EXPECT_EQ(floorCell(*selector, 0).button->backgroundColor(), Constants::Color::blackCoorBlue);
    const auto posted = Accessibility::posted();
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().announcement, "current selection:, Terminal 2 Floor Salidas");
}

TEST_F(TerminalFloorSelectorTest, WithoutAnOpenAirportTheSheetIsEmpty) {
    map.airport = nullptr;
    // Building and floor are set without an airport to look them up in, so the ids alone must not
    // produce rows, cells or titles.
    map.shownBuilding = 42;
    map.shownFloor = 7;
    auto selector = present();
    EXPECT_TRUE(selector->buildings.empty());
    EXPECT_EQ(selector->tableView->numberOfRows(0), 0);
    EXPECT_EQ(selector->terminalCollectionView->numberOfItems(0), 0);
    EXPECT_EQ(selector->terminalLabel->text(), "");
    EXPECT_EQ(selector->airportLabel->attributedText().string(), "");
    picture("no-open-airport");
    // The close button is found through the localized string, so the test does not depend on one
    // language's wording.
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("close")));
    executor.advanceBy(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// The map's change as the map controller posts it.
void postMapChange(platform::Value::Dictionary userInfo) {
    platform::NotificationCenter::defaultCenter().post(SelectTerFloorButton::mapDidChangedNotification, nullptr,
                                                       std::move(userInfo));
}

// The card reads the airport the stand-in map has open, as it is at each map change.
struct HostAirport : OpenAirportSource {
    // Holds a reference to the host, so the host must outlive the source. Each call asks the host
    // again, and an airport changed later is therefore seen.
    explicit HostAirport(const MapHost& host) : host(host) {}
    std::shared_ptr<_Airport> openAirport() const override { return host.currentAirport(); }
    const MapHost& host;
};

// Fixture that adds the card to the selector's fixture. The base constructor has run by then, so
// the airport, map and screen exist when the card is made. The two directions stay separate:
// mapMoved tells the card what the map shows, and a tap on the card presents the selector, whose
// choice comes back through map.
class TerminalFloorCardTest : public TerminalFloorSelectorTest {
protected:
    TerminalFloorCardTest() {
        card = std::make_shared<SelectTerFloorButton>(std::make_shared<HostAirport>(map));
        card->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto root = screen->view();
        root->addSubview(card);
        // The trailing constant is negative because the offset runs toward the trailing side, so
        // -16 places the card 16 points inside the edge.
        LayoutConstraint::activate({card->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor(), 16),
                                    card->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -16)});
    }
    // What the map controller does with its card: a tap presents the selector over the map.
    void openSelectorOnTap() {
        // Added on request and not in the constructor, so tests that check the card alone have no
        // recognizer on it.
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addAction([this](GestureRecognizer&) { cardTapped(); });
        card->addGestureRecognizer(tap);
    }
    void cardTapped() {
        // Unlike present, this returns without moving the clock, so the caller has to advance it
        // before looking for the sheet.
        auto selector = std::make_shared<TerminalAndFloorSelectorVC>(map);
        selector->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
        screen->present(selector, true);
    }
    // What the map controller does after moving: tell the card.
    void mapMoved() {
        // Both optionals are dereferenced, so shownBuilding and shownFloor must be set before the
        // call.
        postMapChange({{"isIndoor", true}, {"buildID", *map.shownBuilding}, {"floorIDKey", *map.shownFloor}});
        executor.runUntilIdle();
    }

    std::shared_ptr<SelectTerFloorButton> card;
};

TEST_F(TerminalFloorCardTest, TheCardReadsTheMapsBuildingAndFloorAndItsTapChoosesAnother) {
    // Before a map change arrives, the card shows a bare "T" at 40 by 40.
    EXPECT_EQ(card->terminalLabel->text(), "T");
    EXPECT_EQ(testing::frameInWindow(*card).size, (Size{40, 40}));
    picture("card-outside");

    map.shownBuilding = building("T2")->idBuilding();
    map.shownFloor = levelNamed("T2", "Llegadas");
    mapMoved();
    EXPECT_EQ(card->terminalLabel->text(), "T2");
    EXPECT_EQ(card->floorLabel->text(), "Llegadas");
    // The colour is optional in the model and dereferenced here, so the sample's T2 must have one.
    EXPECT_EQ(card->terminalLabel->backgroundColor(), colorFromCartoHex(*building("T2")->color()));
    // With a floor to show, the card keeps its width and doubles its height from 40 to 80. The
    // frame in the window is checked as well, so the stored size and the layout must agree.
    EXPECT_EQ(card->currentSize, (Size{40, 80}));
    EXPECT_DOUBLE_EQ(testing::frameInWindow(*card).size.height, 80);
    EXPECT_EQ(card->accessibilityLabel(), "map view, current selection:, Terminal 2 floor Llegadas");
    picture("card-t2-arrivals");

    openSelectorOnTap();
    // The sheet is not open yet, so the text "T2" belongs to the card and the tap reaches the
    // card's recognizer.
    ASSERT_TRUE(ShownViews::tapText(*window, "T2"));
    executor.advanceBy(1);
    // The pointer cast gives null both when nothing is presented and when it is another
    // controller, so the assertion below covers the two cases.
    auto* selector = dynamic_cast<TerminalAndFloorSelectorVC*>(screen->presentedViewController());
    ASSERT_NE(selector, nullptr);
    picture("card-tapped-selector-open");
    ASSERT_TRUE(ShownViews::tapText(*window, "Salidas"));
    executor.advanceBy(1);
    ASSERT_EQ(map.selected.size(), 1U);
    // Plays the map's part: the chosen floor id is copied into the shown floor, and mapMoved then
    // tells the card. Without this step the card would be told Llegadas again.
    map.shownFloor = map.selected.back().second;
    mapMoved();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(card->floorLabel->text(), "Salidas");
    picture("card-t2-departures");

    // Leaving the building needs no ids. The card drops its floor and goes back to the plain "T".
    postMapChange({{"isIndoor", false}});
    executor.runUntilIdle();
    EXPECT_EQ(card->terminalLabel->text(), "T");
    EXPECT_TRUE(card->floorLabel->isHidden());
    EXPECT_EQ(card->accessibilityLabel(), "map view");
}

TEST_F(TerminalFloorCardTest, IncompleteMapChangesLeaveTheCardAsItWas) {
    const std::int64_t t2 = building("T2")->idBuilding();
    // The cases are, in order: no keys, a text where a flag belongs, a missing floor, a floor
    // given as text, a floor id not in the airport, and an unknown building with a real floor of
    // T2.
    for (const auto& userInfo : std::vector<platform::Value::Dictionary>{
             {},
             {{"isIndoor", "yes"}},
             {{"isIndoor", true}, {"buildID", t2}},
             {{"isIndoor", true}, {"buildID", t2}, {"floorIDKey", "202"}},
             {{"isIndoor", true}, {"buildID", t2}, {"floorIDKey", 999999}},
             {{"isIndoor", true}, {"buildID", 999999}, {"floorIDKey", levelNamed("T2", "Salidas")}}}) {
        postMapChange(userInfo);
        executor.runUntilIdle();
        // The card starts as "T" in the terminal-only mode, so finding both unchanged means the
        // message was dropped whole and not applied in part.
        EXPECT_EQ(card->terminalLabel->text(), "T");
        EXPECT_EQ(card->mode, SelectTerFloorButton::SelectorMode::seeTerminalOnly);
    }
}

TEST_F(TerminalFloorCardTest, TheBadgeSideFollowsSizeClassAndTextSize) {
    TraitCollection traits = Screen::main().traitCollection();
    traits.preferredContentSizeCategory = ContentSizeCategory::accessibilityExtraExtraExtraLarge;
    Screen::main().setTraitCollection(traits);
    EXPECT_GE(card->currentSize.width, 50);
    // The traits object still holds the largest text size, so the compact height must win over it:
    // the side returns from at least 50 to 40.
    traits.verticalSizeClass = SizeClass::compact;
    Screen::main().setTraitCollection(traits);
    EXPECT_DOUBLE_EQ(card->currentSize.width, 40);
    EXPECT_DOUBLE_EQ(card->currentSize.height, 40);
}

TEST(SelectorCells, TheColumnIsRoundedAtItsEndsAndFollowsTheTextSize) {
    platform::testing::HardwareSandbox sandbox;
    // The expected offsets describe how far the box leaves an 80-point row. A middle box runs from
    // -3 to 83 and so overlaps its neighbours by 3 on both sides, the first runs from 0 to 83, the
    // last from -3 to 80, and a single one stays at 0 to 80. Rounding is at the column's ends, so
    // a middle box has a radius of 0.
    const struct {
        SelectFloorCell::Position position;
        double top, bottom;
        std::uint32_t corners;
        double radius;
    } cases[] = {{SelectFloorCell::Position::first, 0, 3, kMinXMinYCorner | kMaxXMinYCorner, 40},
                 {SelectFloorCell::Position::medium, -3, 3, kAllCorners, 0},
                 {SelectFloorCell::Position::last, -3, 0, kMinXMaxYCorner | kMaxXMaxYCorner, 40},
                 {SelectFloorCell::Position::unique, 0, 0, kAllCorners, 40}};
    for (const auto& c : cases) {
        SelectFloorCell cell(TableViewCellStyle::defaultStyle, c.position);
        cell.setFrame({0, 0, 100, 80});
        cell.layoutIfNeeded();
        // The column's box against the row's top and bottom: it runs on into the rows around.
        const auto box = cell.box->convert(cell.box->bounds(), &cell);
        EXPECT_DOUBLE_EQ(box.minY(), c.top);
        // The row is 80 high, so subtracting 80 leaves the overhang at the bottom: a box ending at
        // 83 gives 3.
        EXPECT_DOUBLE_EQ(box.maxY() - 80, c.bottom);
        EXPECT_EQ(cell.box->layer().maskedCorners(), c.corners);
        EXPECT_DOUBLE_EQ(cell.box->layer().cornerRadius(), c.radius);
    }

    auto window = std::make_shared<Window>();
    auto cell = std::make_shared<SelectFloorCell>(TableViewCellStyle::defaultStyle, SelectFloorCell::Position::first);
    // This cell sits in a window and is built once, so the checks below cover a live change of the
    // text size and not its effect on a new cell.
    window->addSubview(cell);
    TraitCollection traits = Screen::main().traitCollection();
    traits.preferredContentSizeCategory = ContentSizeCategory::accessibilityLarge;
    Screen::main().setTraitCollection(traits);
    // At the accessibility size the layout constant is 80 and the radius 50, against 60 and 40 at
    // the ordinary size.
    EXPECT_DOUBLE_EQ(cell->layoutDimension->constant(), 80);
    EXPECT_DOUBLE_EQ(cell->box->layer().cornerRadius(), 50);
    // The here text is emptied at this size and must return when the size goes back.
    EXPECT_EQ(cell->youAreHereLabel->text(), "");
    // Reuses the same traits with the category put back, to check that the change can be undone
    // and leaves no large-text values behind.
    traits.preferredContentSizeCategory = ContentSizeCategory::large;
    Screen::main().setTraitCollection(traits);
    EXPECT_DOUBLE_EQ(cell->layoutDimension->constant(), 60);
    EXPECT_DOUBLE_EQ(cell->box->layer().cornerRadius(), 40);
    EXPECT_EQ(cell->youAreHereLabel->text(), "You are here");
}

}  // namespace
}  // namespace palvexa
