/*
 * Shows the airport's buildings as a strip at the bottom of the sheet and the selected building's
 * floors as a column above it. viewDidLoad() takes and sorts the buildings and picks the one to
 * start with; from then on selectBuildingID says which building is listed and buildingSelected()
 * refills the column, while the host is told to change the map only when a floor is pressed. A
 * press then either dismisses the sheet or, with VoiceOver running, keeps it open and updates the
 * rows in place. The host is fetched and tested for null at each use, so the sheet can outlast it.
 */
#include "ViewControllers/TerminalFloorSelector/TerminalAndFloorSelectorVC.h"

#include <algorithm>

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "ViewControllers/TerminalFloorSelector/ListTerminalCollectFlowLayout.h"
#include "ViewControllers/TerminalFloorSelector/TerminalCVCell.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

namespace {

constexpr double kStripItemStep = 77;  // item width 53 plus spacing 24
constexpr double kStandardSpacing = 8;

std::optional<std::string> languageCode() { return platform::preferredLanguageCode(); }

std::string decimalOrEmpty(std::optional<std::int64_t> value) { return value ? std::to_string(*value) : ""; }

// Row 0 is tested first so that a lone floor becomes `unique` and not `last`. With three floors,
// rows 0, 1 and 2 give first, medium and last.
SelectFloorCell::Position positionOf(int row, int count) {
    if (row == 0) return count == 1 ? SelectFloorCell::Position::unique : SelectFloorCell::Position::first;
    if (row == count - 1) return SelectFloorCell::Position::last;
    return SelectFloorCell::Position::medium;
}

}  // namespace

TerminalAndFloorSelectorVC::TerminalAndFloorSelectorVC(TerminalFloorSelectorHost& map) : map_(&map) {}

void TerminalAndFloorSelectorVC::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    // The dim view goes in first and so lies behind the sheet. It follows the root through its
    // autoresizing mask, while the other three views turn theirs off and are placed by
    // constraints.
    opacityView->setFrame(root->bounds());
    opacityView->setBackgroundColor(Constants::Color::blueCoor07);
    opacityView->setAlpha(0);
    opacityView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    root->addSubview(opacityView);

    tableView->setBackgroundColor(Constants::Color::bgStandard);
    tableView->setSeparatorStyle(TableViewSeparatorStyle::none);
    const auto header = buildHeader();
    // buildFooter() also creates terminalCollectionView, which viewDidLoad() uses without a test,
    // so it has to run here.
    const auto footer = buildFooter();
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{tableView, header, footer}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    LayoutConstraint::activate({
        // The map shows through the dim view above the sheet.
        header->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor(), 64),
        // Header, column and footer stack over the full width down to the bottom.
        header->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        header->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        tableView->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        tableView->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        footer->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        footer->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        tableView->topAnchor().constraintEqualTo(header->bottomAnchor()),
        footer->topAnchor().constraintEqualTo(tableView->bottomAnchor()),
        footer->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
    });
    setView(root);
}

std::shared_ptr<View> TerminalAndFloorSelectorVC::buildHeader() {
    auto header = std::make_shared<View>();
    header->setBackgroundColor(Constants::Color::bgStandard);
    header->layer().setCornerRadius(20);
    header->layer().setMaskedCorners(kMinXMinYCorner | kMaxXMinYCorner);
    header->setClipsToBounds(true);
    closeButton->setImage(Image::named("Cerrar_ICO_VQ", Constants::SDK_BUNDLE()));
    closeButton->setAccessibilityLabel(platform::localized("close"));
    selectTitleLabel->setText(platform::localized("select floor"));
    selectTitleLabel->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansLigth28()));
    selectTitleLabel->setTextColor(Constants::Color::blackCoorBlue);
    selectTitleLabel->setAdjustsFontForContentSizeCategory(true);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{closeButton, selectTitleLabel}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(view);
    }
    LayoutConstraint::activate({
        closeButton->topAnchor().constraintEqualTo(header->topAnchor(), 8),
        closeButton->trailingAnchor().constraintEqualTo(header->trailingAnchor(), -8),
        closeButton->widthAnchor().constraintEqualToConstant(30),
        closeButton->heightAnchor().constraintEqualToConstant(30),
        selectTitleLabel->topAnchor().constraintEqualTo(closeButton->bottomAnchor()),
        selectTitleLabel->leadingAnchor().constraintEqualTo(header->leadingAnchor(), 16),
        selectTitleLabel->trailingAnchor().constraintEqualTo(header->trailingAnchor(), -16),
        selectTitleLabel->bottomAnchor().constraintEqualTo(header->bottomAnchor()),
    });
    return header;
}

std::shared_ptr<View> TerminalAndFloorSelectorVC::buildFooter() {
    auto footer = std::make_shared<View>();
    footer->setBackgroundColor(Color::white());
    airportLabel->setTextColor(Constants::Color::blackCoorBlue);
    airportLabel->setAdjustsFontForContentSizeCategory(true);
    terminalLabel->setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansLigth28()));
    terminalLabel->setTextColor(Constants::Color::greyBlue);
    terminalLabel->setAdjustsFontForContentSizeCategory(true);
    terminalCollectionView =
        std::make_shared<CollectionView>(Rect(), std::make_shared<ListTerminalCollectFlowLayout>());
    terminalCollectionView->setBackgroundColor(Color::white());
    terminalCollectionView->setShowsHorizontalScrollIndicator(false);
    for (const auto& view :
         std::initializer_list<std::shared_ptr<View>>{airportLabel, terminalLabel, terminalCollectionView}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        footer->addSubview(view);
    }

    // The wanted width is 0 until viewDidLoad() knows the number of buildings. Its low priority
    // yields to the limit of the footer's width: six buildings ask for 6 * 77 = 462 points, and on
    // a footer 390 wide the strip stops at 390 and scrolls.
    terminalCVWithLayout = terminalCollectionView->widthAnchor().constraintEqualToConstant(0);
    terminalCVWithLayout->setPriority(kPriorityDefaultLow);
    auto stripFitsFooter = terminalCollectionView->widthAnchor().constraintLessThanOrEqualTo(footer->widthAnchor());
    stripFitsFooter->setPriority(kPriorityDefaultHigh);
    LayoutConstraint::activate({
        airportLabel->topAnchor().constraintEqualTo(footer->topAnchor(), 20),
        airportLabel->leadingAnchor().constraintEqualTo(footer->leadingAnchor(), 16),
        airportLabel->trailingAnchor().constraintEqualTo(footer->trailingAnchor(), -16),
        terminalLabel->topAnchor().constraintEqualTo(airportLabel->bottomAnchor(), kStandardSpacing),
        terminalLabel->leadingAnchor().constraintEqualTo(footer->leadingAnchor(), 16),
        terminalLabel->trailingAnchor().constraintEqualTo(footer->trailingAnchor(), -16),
        terminalCollectionView->topAnchor().constraintEqualTo(terminalLabel->bottomAnchor(), kStandardSpacing),
        terminalCollectionView->heightAnchor().constraintEqualToConstant(103),
        terminalCollectionView->bottomAnchor().constraintEqualTo(footer->safeAreaLayoutGuide().bottomAnchor()),
        terminalCollectionView->centerXAnchor().constraintEqualTo(footer->centerXAnchor()),
        terminalCVWithLayout,
        stripFitsFooter,
    });
    return footer;
}

void TerminalAndFloorSelectorVC::viewDidLoad() {
    terminalCollectionView->registerCell<TerminalCVCell>("terCell");
    tableView->setEstimatedRowHeight(kAutomaticDimension);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    terminalCollectionView->setDataSource(this);
    terminalCollectionView->setDelegate(this);
    closeButton->addTarget(this, &TerminalAndFloorSelectorVC::closeMe, kTouchUpInside);

    TerminalFloorSelectorHost* map = map_.get();
    // Without an open airport the sheet stays empty: no buildings, no floors, empty labels.
    const auto airport = map ? map->currentAirport() : nullptr;
    const FontMetrics metrics = FontMetrics::defaultMetrics();
    if (!airport) return;
    AttributedString airportText(
        airport ? airport->name().value_or("") : "",
        plainTextAttributes(metrics.scaledFont(Fonts::sourceSansBold16()), Constants::Color::blackCoorBlue));
    airportText.append(
        " (" + (airport ? airport->iata().value_or("") : std::string()) + ")",
        plainTextAttributes(metrics.scaledFont(Fonts::sourceSansRegular16()), Constants::Color::blackCoorBlue));
    airportLabel->setAttributedText(airportText);

    selectBuildingID = map ? map->buildingID() : std::nullopt;
    buildings = airport->buildings();
    // Null entries go first, since the comparator and all later lookups dereference without a
    // test.
    std::erase(buildings, nullptr);
    // Stable, so buildings with an equal order() keep the sequence the airport gave them.
    std::stable_sort(buildings.begin(), buildings.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
    // Exactly the layout's content width at standard text sizes: n items of 53, n - 1 gaps of 24
    // and two insets of 12 come to 77n. Three buildings give 159 + 48 + 24 = 231.
    terminalCVWithLayout->setConstant(kStripItemStep * static_cast<double>(buildings.size()));

    if (buildings.empty()) return;
    const auto shown = std::find_if(buildings.begin(), buildings.end(), [&](const auto& building) {
        return selectBuildingID && building->idBuilding() == *selectBuildingID;
    });
    if (shown != buildings.end()) {
        buildingSelected(*shown);
    } else {
        // The map's building is absent or not in the list here, so the first one is shown and
        // becomes the selection.
        buildingSelected(buildings.front());
        selectBuildingID = buildings.front()->idBuilding();
    }
}

void TerminalAndFloorSelectorVC::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    opacityView->setAlpha(0);
    View::animate(0.2, 0.3, {}, [this] { opacityView->setAlpha(1); });
    // The column is loaded again because its marks are read from the host as the rows are built,
    // and the map's floor or the user's position may have changed since viewDidLoad().
    tableView->reloadData();
    TerminalFloorSelectorHost* map = map_.get();
    const auto airport = map ? map->currentAirport() : nullptr;
    // Sent even without a host or airport, with empty text for whatever is missing. The IDs go as
    // decimal text here, as numbers in sendFloorAnalytics().
    _IndoorAnalytics::sendScreenAnalytics({{"screenName", "selector terminales y plantas"},
                                           {"language", languageCode().value_or("")},
                                           {"icao", airport ? airport->icao().value_or("") : ""},
                                           {"building_id", decimalOrEmpty(map ? map->buildingID() : std::nullopt)},
                                           {"level_id", decimalOrEmpty(map ? map->floorID() : std::nullopt)}});
}

// Centres the strip again now that it is on screen with its size settled; the call from
// buildingSelected() in viewDidLoad() came before layout. An absent selection is looked up as 0,
// and if no building is found the strip stays where it is.
void TerminalAndFloorSelectorVC::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    TerminalFloorSelectorHost* map = map_.get();
    const auto airport = map ? map->currentAirport() : nullptr;
    if (!airport) return;
    if (const auto building = airport->buildingFrom(selectBuildingID.value_or(0))) {
        centreStripOn(building->idBuilding(), true);
    }
}

void TerminalAndFloorSelectorVC::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    opacityView->setAlpha(0);
}

// The index serves both `buildings` and the strip, as the strip has one item per building in the
// same order. A building missing from the list gives nullopt, and the callers then skip their
// step.
std::optional<int> TerminalAndFloorSelectorVC::rowOf(std::int64_t buildingID) const {
    for (size_t row = 0; row < buildings.size(); ++row) {
        if (buildings[row]->idBuilding() == buildingID) return static_cast<int>(row);
    }
    return std::nullopt;
}

void TerminalAndFloorSelectorVC::centreStripOn(std::int64_t buildingID, bool animated) {
    if (const auto row = rowOf(buildingID)) {
        terminalCollectionView->scrollToItem({0, *row}, CollectionViewScrollPosition::centeredHorizontally, animated);
    }
}

int TerminalAndFloorSelectorVC::numberOfItems(CollectionView&, int) { return static_cast<int>(buildings.size()); }

// Cells are reused, so each call sets every mark both ways; a value set in only one branch would
// show up on another building.
std::shared_ptr<CollectionViewCell> TerminalAndFloorSelectorVC::cellForItem(CollectionView& collection,
                                                                            IndexPath indexPath) {
    auto cell = std::static_pointer_cast<TerminalCVCell>(collection.dequeueReusableCell("terCell", indexPath));
    const auto& building = buildings.at(static_cast<size_t>(indexPath.item));
    cell->setBuilding(*building);
    cell->isUserIn(false);
    if (selectBuildingID && building->idBuilding() == *selectBuildingID) {
        cell->isCurrentTerminal(true);
        cell->setAccessibilityTraits(kTraitButton | kTraitSelected);
        // Remembered so that didSelectItem() can find the cell to unmark.
        selectCellIndex = indexPath.item;
    } else {
        cell->isCurrentTerminal(false);
        cell->setAccessibilityTraits(kTraitButton);
    }
    TerminalFloorSelectorHost* map = map_.get();
    const auto position = map ? map->userPosition() : std::nullopt;
    // No position, or one without a building, counts as 0, so the mark stays off for every
    // building whose ID is not 0.
    const std::int64_t userBuilding = position ? position->buildingID.value_or(0) : 0;
    cell->isUserIn(building->idBuilding() == userBuilding);
    cell->setAccessibilityLabel(building->name().value_or(""));
    return cell;
}

void TerminalAndFloorSelectorVC::didSelectItem(CollectionView& collection, IndexPath indexPath) {
    const auto& building = buildings.at(static_cast<size_t>(indexPath.item));
    if (selectBuildingID && building->idBuilding() == *selectBuildingID) return;
    // The two cells are changed directly instead of reloading the strip. A cell the collection
    // does not return here gets its look from cellForItem() when it is next asked for, by
    // comparing with selectBuildingID.
    if (auto* previous = dynamic_cast<TerminalCVCell*>(collection.cellForItem({0, selectCellIndex.value_or(0)}))) {
        previous->isCurrentTerminal(false);
        previous->setAccessibilityTraits(kTraitButton);
    }
    if (auto* tapped = dynamic_cast<TerminalCVCell*>(collection.cellForItem(indexPath))) {
        tapped->isCurrentTerminal(true);
        tapped->setAccessibilityTraits(kTraitButton | kTraitSelected);
    }
    selectCellIndex = indexPath.item;
    // Must be set before buildingSelected(): the rows it reloads compare selectBuildingID with the
    // map's and the user's building.
    selectBuildingID = building->idBuilding();
    buildingSelected(building);
}

// Refills the column but leaves selectBuildingID to the callers. A null building empties the
// column and the title.
void TerminalAndFloorSelectorVC::buildingSelected(const std::shared_ptr<_Building>& building) {
    floors = building ? building->levels() : std::vector<std::shared_ptr<_Level>>{};
    std::erase(floors, nullptr);
    // Highest ID on top, as in a lift's panel: 0, 2, -1 becomes 2, 0, -1. The index in this order
    // is the row and the button's tag.
    std::sort(floors.begin(), floors.end(), [](const auto& a, const auto& b) { return a->idLevel() > b->idLevel(); });
    tableView->reloadData();
    terminalLabel->setText(building ? building->name().value_or("") : "");
    // With VoiceOver running a selection leaves the strip where it is; viewDidAppear() centres it
    // in either case.
    if (building && !Accessibility::isVoiceOverRunning()) centreStripOn(building->idBuilding(), true);
}

int TerminalAndFloorSelectorVC::numberOfRows(TableView&, int) { return static_cast<int>(floors.size()); }

std::optional<double> TerminalAndFloorSelectorVC::heightForRow(TableView&, IndexPath) {
    // The floor button and 10 points above and below it.
    return isAccessibilityCategory(traitCollection().preferredContentSizeCategory) ? 100 : 80;
}

// Makes a new cell each time, as the cell's position in the column is fixed at construction. Hence
// no marks from another row need clearing.
std::shared_ptr<TableViewCell> TerminalAndFloorSelectorVC::cellForRow(TableView&, IndexPath indexPath) {
    const int row = indexPath.item;
    const int count = static_cast<int>(floors.size());
    auto cell = std::make_shared<SelectFloorCell>(TableViewCellStyle::defaultStyle, positionOf(row, count), this);
    const _Level& level = *floors.at(static_cast<size_t>(row));
    const std::string levelName = level.name().value_or("");
    Button& button = *cell->button;
    button.setTitle(levelName);
    button.setAccessibilityLabel(platform::localized("Floor") + " " + levelName);
    button.setTag(row);
    cell->isInThisFloor(false);

    // The spoken label grows in order: name, kind, then the selected state from isCurrentFloor().
    // An arrivals floor named 2 that the map shows reads "Floor 2. Arrivals. selected" before
    // translation. A missing or different code gets no sign and no extra words.
    const auto kind = level.kindOfLevel().value_or("");
    const auto extendLabel = [&](const char* text) {
        button.setAccessibilityLabel(button.accessibilityLabel() + ". " + platform::localized(text));
    };
    if (kind == "A") {
        cell->kindOfFloor(SelectFloorCell::KindOfFloor::arrival);
        extendLabel("Arrivals");
    } else if (kind == "D") {
        cell->kindOfFloor(SelectFloorCell::KindOfFloor::departure);
        extendLabel("Departures");
    } else if (kind == "B") {
        cell->kindOfFloor(SelectFloorCell::KindOfFloor::both);
        extendLabel("Departures and arrivals");
    } else {
        cell->kindOfFloor(SelectFloorCell::KindOfFloor::other);
    }
    button.setBackgroundColor(Color::white());
    button.setTitleColor(Constants::Color::blackCoorBlue);

    TerminalFloorSelectorHost* map = map_.get();
    const auto mapBuilding = map ? map->buildingID() : std::nullopt;
    // The floor is marked only while the map's own building is the one listed; browsing another
    // building marks none, even where a floor ID matches. A value in mapBuilding also proves that
    // map is not null.
    if (mapBuilding && mapBuilding == selectBuildingID && map->floorID() == level.idLevel()) {
        cell->isCurrentFloor(true);
        inCurrentBuildingselectFloorIndex = std::pair{*mapBuilding, row};
    }
    const auto position = map ? map->userPosition() : std::nullopt;
    // Compares the user's building with the listed one, not with the map's, so the mark also shows
    // when the user is in a building the map does not display; the map must still have some
    // building.
    const bool here = position && mapBuilding && position->buildingID && position->floorLevel && selectBuildingID &&
                      *position->buildingID == *selectBuildingID && *position->floorLevel == level.idLevel();
    cell->isInThisFloor(here);
    return cell;
}

void TerminalAndFloorSelectorVC::selectFloorCellButtonPress(Button& button) {
    const int row = button.tag();
    // A tag outside the list or no selected building ends the press here; the dereferences of
    // selectBuildingID below and in sendFloorAnalytics() rely on it.
    if (row < 0 || row >= static_cast<int>(floors.size()) || !selectBuildingID) return;
    // A copy of the shared pointer keeps the level alive to the end, even if the host's calls
    // change `floors`.
    const auto level = floors[static_cast<size_t>(row)];
    if (TerminalFloorSelectorHost* map = map_.get()) {
        map->switchOffFocusOrCourse();
        map->selectTerminal(*selectBuildingID, level->idLevel());
    }
    // Without VoiceOver the sheet closes. With it the sheet stays, so the marks have to be moved
    // by hand and the result spoken.
    if (!Accessibility::isVoiceOverRunning()) {
        dismiss(true);
    } else {
        // A row number means something only within its building. If {5, 2} is recorded and a floor
        // of building 7 is pressed, row 2 of that column is not the recorded one, so it is left
        // alone.
        if (inCurrentBuildingselectFloorIndex && inCurrentBuildingselectFloorIndex->first == *selectBuildingID) {
            if (auto* old = dynamic_cast<SelectFloorCell*>(
                    tableView->cellForRow({0, inCurrentBuildingselectFloorIndex->second}))) {
                old->button->setBackgroundColor(Color::white());
                old->button->setTitleColor(Constants::Color::blackCoorBlue);
            }
        }
        inCurrentBuildingselectFloorIndex = std::pair{*selectBuildingID, row};
        if (auto* pressed = dynamic_cast<SelectFloorCell*>(tableView->cellForRow({0, row}))) {
            pressed->isCurrentFloor(true);
        }
        std::string buildingName;
        if (const auto row = rowOf(*selectBuildingID)) buildingName = buildings[*row]->name().value_or("");
        const std::string announcement = platform::localized("current selection:") + ", " + buildingName + " " +
                                         platform::localized("Floor") + " " + level->name().value_or("");
        // Replaces the whole label, including the ". selected" that isCurrentFloor() has just
        // appended, so repeated presses do not pile it up.
        button.setAccessibilityLabel(announcement);
        Accessibility::announce(announcement);
    }
    sendFloorAnalytics(*level);
}

// Call only with selectBuildingID set. Sends nothing when the host, the airport or the building is
// gone; a found building implies an airport, which the icao entry relies on.
void TerminalAndFloorSelectorVC::sendFloorAnalytics(const _Level& level) {
    TerminalFloorSelectorHost* map = map_.get();
    const auto airport = map ? map->currentAirport() : nullptr;
    const auto building = airport ? airport->buildingFrom(*selectBuildingID) : nullptr;
    if (!building) return;
    std::string label = building->name().value_or("");
    // The floor's name joins the building's only if the building knows the level: "T1, Floor 2",
    // else "T1", before folding.
    if (const auto found = building->levelFrom(level.idLevel())) {
        label += ", " + platform::localized("Floor") + " " + found->name().value_or("");
    }
    _IndoorAnalytics::sendAnalytics("palvexa_select_terminal_ao_floor",
                                    {{"eventCategory", "explorador"},
                                     {"eventAction", "clic"},
                                     {"eventLabel", platform::foldedForSearch(label)},
                                     {"language", languageCode().value_or("?")},
                                     {"icao", airport->icao().value_or("")},
                                     {"building_id", *selectBuildingID},
                                     {"level_id", level.idLevel()},
                                     {"origin", "selector"}});
}

void TerminalAndFloorSelectorVC::closeMe() { dismiss(true); }

// Returning true tells the system that the escape gesture was handled, so it is not passed on.
bool TerminalAndFloorSelectorVC::accessibilityPerformEscape() {
    dismiss(true);
    return true;
}

}  // namespace palvexa
