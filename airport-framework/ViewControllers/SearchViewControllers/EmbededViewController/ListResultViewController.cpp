/*
 * Narrows the search results by building and subcategory and shows what remains. Each change of a
 * filter rebuilds searchFiltaredResult from the untouched searchResuslt, so removing a filter
 * brings rows back without a new search. The building filter is copied from the data manager at
 * construction and written back on changes, while the subcategory filter lives only as long as the
 * page is shown. A tapped row and the route button of the detail screen both end in handOver,
 * which offers the POIs to the search host before announcing them. Keyboard notifications move the
 * single bottom constraint that carries the page's lower half.
 */
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"

#include <algorithm>
#include <cmath>

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "ViewControllers/SearchViewControllers/Views/PoiResultCell.h"
#include "ViewControllers/SearchViewControllers/Views/TitleCell.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextPainter.h"

namespace palvexa {

using namespace platform::ui;
using platform::Value;

namespace {

// The icon of a subcategory, redrawn 50 points high; nothing without one.
ImageRef rowIcon(std::int64_t subcategory) {
    const auto& icons = Constants::idToIconDict();
    const auto name = icons.find(subcategory);
    // A subcategory without an entry and an entry whose image can't be loaded both give null, so
    // the cell has to cope with a missing icon.
    if (name == icons.end()) return nullptr;
    const auto image = Image::named(name->second, Constants::SDK_BUNDLE());
    if (!image) return nullptr;
    // The pixels stay as they are and only the scale changes: an image 150 pixels high gets scale
    // 3 and so measures 50 points, with its width in proportion.
    return std::make_shared<Image>(image->pixelWidth(), image->pixelHeight(), image->pixels(),
                                   image->pixelHeight() / 50.0, image->name());
}

// Puts the separator between parts only: "a" and "b" with "|" give "a|b", and an empty list gives
// an empty string.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : separator) + parts[i];
    return text;
}

bool contains(const std::vector<std::int64_t>& ids, std::int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

// Members are initialized in the order the class declares them. terminalFilters stands before
// services_ there, so the data manager is read before the parameter is moved from; swapping the
// declarations would break this.
ListResultViewController::ListResultViewController(SearchServices services, WeakRef<SearchPageHost> search)
    : terminalFilters(services.dataManager->terminalFilter()),
      textTerFilterAll(platform::localized("In the airport")),
      services_(std::move(services)),
      search_(search) {}

// The keyboard handlers capture this, so they must be gone before the object is, even if the page
// never got to disappear.
ListResultViewController::~ListResultViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void ListResultViewController::viewDidLoad() {
    listTableView->setDataSource(this);
    listTableView->setDelegate(this);
    listTableView->setEstimatedRowHeight(66);
    listTableView->setRowHeight(kAutomaticDimension);
    listTableView->setSeparatorInset({0, 0, 0, 0});
    listTableView->setKeyboardDismissMode(KeyboardDismissMode::onDrag);
    listTableView->setSeparatorColor(Constants::Color::lightGrayLine);
    // Cells come from a factory under the same identifier that cellForRow asks for.
    listTableView->registerCell(rowReuseIdentifier, [](const std::string& id) { return PoiResultCell::make(id); });

    catCollecView->registerCell<TitleCell>(TitleCell::subcategoryReuseIdentifier);
    terminalCollectView->registerCell<TitleCell>(TitleCell::buildingReuseIdentifier);
    for (const auto& row : {catCollecView, terminalCollectView}) {
        row->setDataSource(this);
        row->setDelegate(this);
    }

    const auto airport = services_.dataManager->crtAirport();
    airportLabel->setTitle(airport ? airport->iata() : std::nullopt);
    // The chip shows a short code, so screen readers get the meaning of the filter instead.
    airportLabel->setAccessibilityLabel(textTerFilterAll);
    airportLabel->addTarget(this, &ListResultViewController::cleanAllAirportFilters, kTouchUpInside);
    allCatLabel->addTarget(this, &ListResultViewController::cleanSubCategoriesFilters, kTouchUpInside);
    terminalList = airport ? airport->buildings() : std::vector<std::shared_ptr<_Building>>{};
    // An item's index in the building row is its index in this list, so reordering it later needs
    // a reload. The stable sort keeps buildings that compare equal in the airport's order.
    std::stable_sort(terminalList.begin(), terminalList.end(), [](const auto& a, const auto& b) { return *a < *b; });
    // A filter taken over from the data manager may already be in force, in which case the airport
    // chip starts unselected.
    showAirportChipSelected(terminalFilters.empty());

    auto swipe = std::make_shared<SwipeGestureRecognizer>(this, &ListResultViewController::gestureToClose);
    swipe->setDirection(kSwipeDown);
    view()->addGestureRecognizer(swipe);
}

// Settles the layout for the way the page is opened. It starts from keyStartDimension, and falls
// back to the resting gap of 8 when a host exists and nobody is typing. Observers are added here
// and removed in viewWillDisappear, so a page out of sight doesn't react to the keyboard.
void ListResultViewController::viewWillAppear(bool) {
    bottonLayoutConstraint->setConstant(keyStartDimension);
    withAllCatConstrain->setActive(isOneCategory);
    withoutAllCatCons->setActive(!isOneCategory);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this, [this](const platform::Notification& n) { keyboardWillShow(n); }, kKeyboardWillShowNotification);
    center.addObserver(
        this, [this](const platform::Notification& n) { keyboardWillHide(n); }, kKeyboardWillHideNotification);
    if (search_ && !search_->isTyping()) {
        bottonLayoutConstraint->setConstant(-8);
        view()->layoutIfNeeded();
    }
}

// Brings the filtered building's chip into view. The search compares pointers, so it finds the
// chip only if the airport returns the same object that the list holds.
void ListResultViewController::viewDidAppear(bool) {
    const auto airport = services_.dataManager->crtAirport();
    if (!terminalFilters.empty() && airport) {
        const auto building = airport->buildingFrom(terminalFilters.front());
        const auto found = std::find(terminalList.begin(), terminalList.end(), building);
        if (building && found != terminalList.end()) {
            // Items need their positions before the row can scroll to one of them.
            terminalCollectView->layoutIfNeeded();
            terminalCollectView->scrollToItem(IndexPath{0, static_cast<int>(found - terminalList.begin())},
                                              CollectionViewScrollPosition::centeredHorizontally, false);
        }
    }
    Accessibility::post(Accessibility::Kind::screenChanged, view().get());
}

void ListResultViewController::viewWillDisappear(bool) {
    cleanSubCategoriesFilters();  // the subcategory filter ends with the page; the building filter stays
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Chip sizes and fonts depend on the traits, so both rows have to ask for their items again.
void ListResultViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    configureToCurrentTraitCollection();
    terminalCollectView->reloadData();
    catCollecView->reloadData();
}

// Rows.

int ListResultViewController::numberOfRows(TableView&, int) {
    // The empty state is switched here because each reload asks for the row count: hiding the list
    // uncovers icon and label, and the label becomes readable for screen readers only then.
    const bool any = !searchFiltaredResult.empty();
    listTableView->setHidden(!any);
    label->setIsAccessibilityElement(!any);
    return static_cast<int>(searchFiltaredResult.size());
}

// The first POI stands for the whole group, and the cell also gets the group's size. Groups must
// therefore never be empty.
std::shared_ptr<TableViewCell> ListResultViewController::cellForRow(TableView& table, IndexPath indexPath) {
    auto cell = std::static_pointer_cast<PoiResultCell>(table.dequeueReusableCell(rowReuseIdentifier, indexPath));
    const auto& group = searchFiltaredResult.at(static_cast<std::size_t>(indexPath.row()));
    const auto& poi = *group.front();
    const auto airport = services_.dataManager->crtAirport();
    cell->show(poi, group.size(), airport ? airport->buildingFrom(poi.building()) : nullptr,
               rowIcon(poi.subcategori_0()));
    // A reused cell still carries the action of its former row; without this, one press would fire
    // several.
    cell->detailButton->removeTarget(nullptr);
    // The row is looked up at the time of the press, because the index path given here may be
    // outdated by then. The weak reference avoids a cycle, since the cell holds the button and the
    // button holds this action.
    cell->detailButton->addAction(
        [this, weakCell = WeakRef<PoiResultCell>(cell.get())](platform::ui::Control&) {
            if (auto* shown = weakCell.get()) {
                if (const auto row = listTableView->indexPath(*shown)) accessoryButtonTapped(*row);
            }
        },
        kTouchUpInside);
    return cell;
}

void ListResultViewController::didSelectRow(TableView&, IndexPath indexPath) {
    if (indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= searchFiltaredResult.size()) return;
    handOver(searchFiltaredResult[static_cast<std::size_t>(indexPath.row())]);
}

// Offers the ids to the host's selection action first. If that accepts them, the search is not
// closed here and no selection is posted; otherwise the search closes and the selection goes out.
// POIs without a text id are left out of the offer but stay in the posted group. Nothing after
// closeSearch touches a member, only the local copy.
void ListResultViewController::handOver(const PoiGroup& chosen) {
    const PoiGroup group = chosen;  // closing the search may end this list
    if (auto* search = search_.get()) {
        std::vector<std::string> ids;
        for (const auto& poi : group) {
            if (const auto id = poi->idPoiText()) ids.push_back(*id);
        }
        if (search->handToSelectionAction(ids)) return;
        search->closeSearch();
    }
    postSearchSelection(group, false);
}

void ListResultViewController::accessoryButtonTapped(IndexPath indexPath) {
    if (indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= searchFiltaredResult.size()) return;
    const auto group = searchFiltaredResult[static_cast<std::size_t>(indexPath.row())];
    // The opener may be absent or return nothing. The analytics event is sent even then, but no
    // screen is presented and detailsGroup_ keeps its former value.
    const auto details = services_.poiDetails ? services_.poiDetails->makePoiDetails(group, this) : nullptr;
    if (details) {
        detailsGroup_ = group;
        // A single POI has no pages to indicate.
        details->setPageIndicatorHidden(group.size() < 2);
        details->viewController()->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    }
    const auto& poi = *group.front();
    auto parameters = searchAnalyticsBase("mas informacion", poi.pat_nombre().value_or(""), services_.openIcao());
    parameters["poi_id"] = Value(std::to_string(poi.idPoi()));
    parameters["poi_bid"] = Value(poi.building());
    parameters["poi_flid"] = Value(poi.level());
    _IndoorAnalytics::sendAnalytics("palvexa_poi_moreInfo", parameters);
    if (auto* search = details ? search_.get() : nullptr) search->presentOverSearch(details->viewController());
}

// Works on the group saved when the detail screen opened rather than on a row number, so filtering
// the list in between can't change what is handed over.
void ListResultViewController::routeChosen(RouteButton&) { handOver(detailsGroup_); }

// Chips and filters.

int ListResultViewController::numberOfItems(CollectionView& collection, int) {
    // Whatever tag isn't the category row's counts as the building row, here and in the other
    // methods for chips.
    return collection.tag() == kCategoryRowTag ? static_cast<int>(subCategories.size())
                                               : static_cast<int>(terminalList.size());
}

std::shared_ptr<CollectionViewCell> ListResultViewController::cellForItem(CollectionView& collection,
                                                                          IndexPath indexPath) {
    const auto item = static_cast<std::size_t>(indexPath.row());
    if (collection.tag() != kCategoryRowTag) {
        auto cell = std::static_pointer_cast<TitleCell>(
            collection.dequeueReusableCell(TitleCell::buildingReuseIdentifier, indexPath));
        const auto& building = *terminalList.at(item);
        cell->configureAsTerminal(false, building);
        cell->isUserHere(services_.userBuildingId() == building.idBuilding());
        // The filter also holds associated buildings, so one tap can mark several chips.
        cell->selectedInFilter(contains(terminalFilters, building.idBuilding()));
        return cell;
    }
    auto cell = std::static_pointer_cast<TitleCell>(
        collection.dequeueReusableCell(TitleCell::subcategoryReuseIdentifier, indexPath));
    const auto& subcategory = *subCategories.at(item);
    cell->label->setText(subcategory.name().value_or(""));
    cell->contentView().setAccessibilityLabel(subcategory.name().value_or(""));
    cell->setSelected(contains(catFilters, subcategory.idSubcat()));
    return cell;
}

std::optional<Size> ListResultViewController::sizeForItem(CollectionView& collection, IndexPath indexPath) {
    const auto item = static_cast<std::size_t>(indexPath.row());
    const auto traits = traitCollection();
    if (collection.tag() != kCategoryRowTag) {
        // A square box with the dot above it, as high as the footer.
        const auto side = TitleCell::chipSize(traits, true).height;
        // The extra 11 is room for the dot. With a side of 40, a row 68 high gives an item of 40
        // by 68, while in a row only 40 high the item would be 51 high.
        return Size{side, std::max(side + 11, collection.bounds().size.height)};
    }
    const auto font = traits.verticalSizeClass == SizeClass::compact
                          ? Fonts::sourceSansSemiBold14()
                          : FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold15());
    const auto name = subCategories.at(item)->name().value_or("");
    // Falls back to the font's estimate when the text can't be measured.
    const auto textWidth = TextPainter::width(name, font).value_or(font.estimatedWidth(name));
    // Rounding up keeps the last letter from being cut: 61.3 becomes 62, and with the padding 82.
    return Size{std::ceil(textWidth) + 20, TitleCell::chipSize(traits, false).height};
}

void ListResultViewController::didSelectItem(CollectionView& collection, IndexPath indexPath) {
    if (collection.tag() == kCategoryRowTag) {
        tapSubcategory(indexPath);
    } else {
        tapBuilding(indexPath);
    }
}

// Works as a single choice: a building outside the filter replaces it, and one inside clears it
// completely. If building 3 has the associates 4 and 5, tapping it gives {3, 4, 5}; tapping 4 next
// clears all three.
void ListResultViewController::tapBuilding(IndexPath indexPath) {
    const auto& building = *terminalList.at(static_cast<std::size_t>(indexPath.row()));
    if (contains(terminalFilters, building.idBuilding())) {
        terminalFilters.clear();
        terminalSelectorLabel->setText(textTerFilterAll);
    } else {
        // The tapped building must stay first, because caption, analytics and the initial
        // scrolling read only the front entry.
        terminalFilters = {building.idBuilding()};
        for (const auto id : building.associatedBuilding()) terminalFilters.push_back(id);
        label->setText(
            platform::Localization::shared().localized("There are no results in ", "There are no results in  ") +
            building.name().value_or(""));
        showBuildingFilterCaption();
    }
    // Written back so that a result page created later starts with the same filter.
    services_.dataManager->terminalFilter() = terminalFilters;
    terminalCollectView->reloadData();
    if (terminalFilters.empty()) {
        showAirportChipSelected(true);
        terminalSelectorLabel->setText(textTerFilterAll);
        label->setText(platform::localized("There are no matches"));
    } else {
        showAirportChipSelected(false);
    }
    refreshFilters(true);
}

// Unlike buildings, subcategories can be combined: each tap adds or removes one id.
void ListResultViewController::tapSubcategory(IndexPath indexPath) {
    const auto id = subCategories.at(static_cast<std::size_t>(indexPath.row()))->idSubcat();
    const auto found = std::find(catFilters.begin(), catFilters.end(), id);
    if (found != catFilters.end()) {
        catFilters.erase(found);
    } else {
        catFilters.push_back(id);
    }
    // A chip scrolled out of view may have no cell. That does no harm, since cellForItem derives
    // the selection from catFilters.
    if (auto* cell = catCollecView->cellForItem(indexPath)) cell->setSelected(contains(catFilters, id));
    showAllChipSelected(catFilters.empty());
    refreshFilters(true);
}

// Resets the building filter without sending a filter event; with no filter set it returns at once
// and spares the reloads.
void ListResultViewController::cleanAllAirportFilters() {
    if (terminalFilters.empty()) return;
    terminalFilters.clear();
    refreshFilters(false);
    terminalCollectView->reloadData();
    showAirportChipSelected(true);
    label->setText(platform::localized("There are no matches"));
    terminalSelectorLabel->setText(textTerFilterAll);
    services_.dataManager->terminalFilter().clear();
}

// Also runs when the page disappears, so it must not count as a user's choice: no event is sent.
void ListResultViewController::cleanSubCategoriesFilters() {
    if (catFilters.empty()) return;
    catFilters.clear();
    refreshFilters(false);
    catCollecView->reloadData();
    showAllChipSelected(true);
}

// Judges each group by its first POI. Entries within a filter are alternatives, both filters must
// match, and an empty one lets everything through. With buildings {3, 4} and subcategory {7}, a
// group in building 4 with subcategories 2 and 7 stays, while one in building 5 is dropped.
void ListResultViewController::refreshFilters(bool sendEvent) {
    searchFiltaredResult.clear();
    for (const auto& group : searchResuslt) {
        const auto& first = *group.front();
        if (!terminalFilters.empty() && !contains(terminalFilters, first.building())) continue;
        if (!catFilters.empty() && !contains(catFilters, first.subcategori_0()) &&
            !contains(catFilters, first.subcategori_1()))
            continue;
        searchFiltaredResult.push_back(group);
    }
    listTableView->reloadData();
    if (sendEvent) sendFilterEvent();
}

void ListResultViewController::sendFilterEvent() {
    std::vector<std::string> names;
    for (const auto& subcategory : subCategories) {
        if (contains(catFilters, subcategory->idSubcat())) names.push_back(subcategory->name().value_or(""));
    }
    std::vector<std::string> ids;
    for (const auto id : catFilters) ids.push_back(std::to_string(id));
    // Counts POIs rather than rows: two groups of 3 and 1 report 4.
    std::int64_t shown = 0;
    for (const auto& group : searchFiltaredResult) shown += static_cast<std::int64_t>(group.size());

    auto parameters = searchAnalyticsBase("categoria", joined(names, "|"), services_.openIcao());
    parameters["catID"] = Value(catID);
    parameters["text"] = Value(textSearch);
    // Only the chosen building is reported, without its associates; 0 stands for no filter.
    parameters["terminal_filter"] = Value(terminalFilters.empty() ? 0 : terminalFilters.front());
    parameters["subcategory_filter"] = Value(joined(ids, "|"));
    parameters["result_number"] = Value(shown);
    _IndoorAnalytics::sendAnalytics("palvexa_search_filter", parameters);
}

// Color and selected state have to change together, as the background doesn't follow the selection
// by itself.
void ListResultViewController::showAirportChipSelected(bool selected) {
    airportLabel->setBackgroundColor(selected ? Constants::Color::greenCoor : Constants::Color::lightGrayLine);
    airportLabel->setSelected(selected);
}

void ListResultViewController::showAllChipSelected(bool selected) {
    allCatLabel->setBackgroundColor(selected ? Constants::Color::greenCoor : Constants::Color::lightGrayLine);
    allCatLabel->setSelected(selected);
}

// Keyboard.

void ListResultViewController::keyboardWillShow(const platform::Notification& notification) {
    const auto frame = Keyboard::frame(notification.userInfo, kKeyboardFrameEndUserInfoKey);
    if (!frame) return;
    // The constraint is measured from the safe area, but the keyboard's height from the screen's
    // edge, so the inset is added back. With an inset of 34 and a keyboard of 336 the constant is
    // 34 - 344 = -310, which leaves the caption 8 above the keyboard.
    moveBottomEdge(view()->safeAreaInsets().bottom - (frame->size.height + 8),
                   Keyboard::animationDuration(notification.userInfo));
}

void ListResultViewController::keyboardWillHide(const platform::Notification& notification) {
    moveBottomEdge(-8, Keyboard::animationDuration(notification.userInfo));
}

// The new constant takes effect at the next layout, so that layout is forced inside the animation;
// otherwise the page would jump. The block holds the view itself and doesn't depend on this
// controller.
void ListResultViewController::moveBottomEdge(double constant, double duration) {
    bottonLayoutConstraint->setConstant(constant);
    View::animate(duration, [root = view()] { root->layoutIfNeeded(); });
}

// Only asks the host to end typing and leaves the page open; without a host the swipe does
// nothing.
void ListResultViewController::gestureToClose() {
    if (auto* search = search_.get()) search->endTyping();
}

}  // namespace palvexa
