/*
 * Builds and drives the first page of the search as one table whose cells are fixed objects held
 * by the controller. viewDidLoad loads the featured categories, builds the grid that shows them,
 * and adds the brand-chain cell and flight ticket when there is data for them. The section count
 * follows from which of those optional parts exist, so the data source and delegate methods must
 * agree on the same section order. The same object also serves two collection views, told apart by
 * their tags. Taps close the search and post a selection, or ask the weakly held search host to
 * show a category or push a screen.
 */
#include "ViewControllers/SearchViewControllers/EmbededViewController/StartSearchTVController.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/_AiCategory.h"
#include "Module/IndoorModule.h"
#include "ViewControllers/SearchViewControllers/CategoryListVController.h"
#include "ViewControllers/SearchViewControllers/Model/Views/ButtonsCollectionViewLayout.h"
#include "ViewControllers/SearchViewControllers/Model/Views/PoiChainColletionVCell.h"
#include "ViewControllers/SearchViewControllers/Views/ButtonsColleVCell.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/store/FetchRequest.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

namespace {

using namespace platform::ui;

// Rows without a size of their own: the header's two lines or location box, and the "all" row.
constexpr double kHeaderHeight = 130, kOthersRowHeight = 56;
// The brand-chain row: the title above the 150-point cards, with the system spacings around.
constexpr double kBrandChainRowHeight = 230;

}  // namespace

StartSearchTVController::StartSearchTVController(SearchServices services, WeakRef<SearchPageHost> search,
                                                 bool userPositionSelectable)
    : services_(std::move(services)), search_(search), userPositionSelectable_(userPositionSelectable) {}

// The block observer is removed by its token. Blocks already queued are covered by alive_, which
// dies with the object and makes their weak pointers expire.
StartSearchTVController::~StartSearchTVController() {
    platform::NotificationCenter::defaultCenter().removeObserver(flightObserver_);
}

void StartSearchTVController::loadView() {
    // The table is the controller's whole view, with no wrapper around it, so it starts at the
    // screen's size.
    tableView->setFrame(Screen::main().bounds());
    setView(tableView);
}

void StartSearchTVController::viewDidLoad() {
    tableView->setBackgroundColor(Color::white());
    tableView->setSeparatorStyle(TableViewSeparatorStyle::none);
    tableView->setKeyboardDismissMode(KeyboardDismissMode::onDrag);
    tableView->setDataSource(this);
    tableView->setDelegate(this);

    // Must come before buildFeaturedButtons, whose layout is constructed from catList.
    loadFeaturedCategories();
    // The position service is optional; without it the header gets no position, just as when the
    // position may not be chosen.
    const auto position = services_.position ? services_.position->userPosition() : std::nullopt;
    headerCell = std::make_shared<HeaderSearchCell>(userPositionSelectable_ ? position : std::nullopt,
                                                    services_.dataManager->crtAirport());

    othersPoiCell->textLabel().setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansBold17()));
    othersPoiCell->textLabel().setTextAlignment(TextAlignment::right);
    othersPoiCell->textLabel().setText(platform::localized("All points of interest"));
    othersPoiCell->setTintColor(Constants::Color::blackCoorBlue);
    othersPoiCell->setAccessoryType(TableViewCellAccessoryType::disclosureIndicator);
    othersPoiCell->setSelectionStyle(TableViewCellSelectionStyle::none);

    // A grid that already exists is kept. The header and "all" cells are ready by now, since
    // building the grid ends in a table reload that may ask for them.
    if (!buttonsCollectionView) buildFeaturedButtons();

    // Can come back empty. companyCell then stays null, and numberOfSections leaves the chain
    // section out.
    listCompanyController = ListCompanyController::make(*services_.dataManager);
    if (listCompanyController) {
        companyCell = std::make_shared<AllCompaniesTVCell>();
        companyCell->collectionView->setDataSource(this);
        companyCell->collectionView->setDelegate(this);
        companyCell->collectionView->registerCell<PoiChainColletionVCell>(PoiChainColletionVCell::reuseIdentifier);
    }

    // Picks up a flight the module holds already; the observer below covers flights that arrive or
    // change later.
    createOrUpdateFlightTicket();
    flightObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        IndoorModule::FlightUpdateInfoNotification, nullptr,
        [this, alive = std::weak_ptr<bool>(alive_)](const platform::Notification&) {
            if (!alive.expired()) createOrUpdateFlightTicket();
        });
}

// Fetches the categories flagged as featured, sorted by featuredOrder. Without a fetch result it
// leaves at once, whereas a result that leaves catList empty asks the data manager for the
// catalog.
void StartSearchTVController::loadFeaturedCategories() {
    auto& manager = *services_.dataManager;
    const auto featured = manager.container().viewContext()->fetch(platform::FetchRequest<_AiCategory>{
        _AiCategory::entityName, platform::key("featured") == true, {{"featuredOrder", true}}});
    if (!featured) return;
    // Entries are appended, not replaced, so this is meant to run once per page, from viewDidLoad.
    catList.insert(catList.end(), featured->begin(), featured->end());
    // The grid fills the next time a start page loads.
    if (catList.empty()) manager.requestCatalogIfIdle();
}

// Creates the grid over catList and places it in the second row's cell. Passing `this` to the grid
// makes the controller its size follower, so the content height comes back through
// contentSizeChanged.
void StartSearchTVController::buildFeaturedButtons() {
    auto layout = std::make_shared<ButtonsCollectionViewLayout>(catList);
    buttonsCollectionView = std::make_shared<ButtonsCollectionView>(cellContainerOne->bounds(), layout, this);
    buttonsCollectionView->setBackgroundColor(Color::white());
    buttonsCollectionView->registerCell<ButtonsColleVCell>(ButtonsColleVCell::reuseIdentifier);
    buttonsCollectionView->setDataSource(this);
    buttonsCollectionView->setDelegate(this);
    // The grid does not scroll by itself: its row grows to the full content height and the table
    // does the scrolling.
    buttonsCollectionView->setScrollEnabled(false);
    // numberOfItems, cellForItem and didSelectItem look only at the tag to choose between
    // categories and chains, so it has to differ from AllCompaniesTVCell::kCollectionTag.
    buttonsCollectionView->setTag(kFeaturedTag);

    View& content = cellContainerOne->contentView();
    // The row's height (given by the table's delegate), following the grid's content.
    cellContainerOneHeightLayout = content.heightAnchor().constraintGreaterThanOrEqualToConstant(250);
    // The table places its cells by frame; the grid follows the row's content view by its mask.
    buttonsCollectionView->setTranslatesAutoresizingMaskIntoConstraints(true);
    buttonsCollectionView->setFrame(content.bounds());
    buttonsCollectionView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    content.addSubview(buttonsCollectionView);
    // Names the grid as the cell's accessibility element, so that assistive technology goes into
    // the buttons instead of stopping at the row.
    cellContainerOne->setAccessibilityElements(std::vector<WeakRef<View>>{buttonsCollectionView.get()});
    buttonsCollectionView->reloadData();
    tableView->reloadData();
}

// Stores the grid's height in the constraint's constant, where heightForRow reads it for row 1.
// For example, the constant starts at 250; a content height of 320 sets it to 320, and the reload
// makes the row 320 points high.
void StartSearchTVController::contentSizeChanged(Size size) {
    // The equality test ends the cycle: a reload can make the grid report its size again, and an
    // unchanged height must not cause another reload.
    if (!cellContainerOneHeightLayout || size.height == cellContainerOneHeightLayout->constant()) return;
    cellContainerOneHeightLayout->setConstant(size.height);
    tableView->reloadData();
}

// Runs its work through onMain because it touches the table. The alive check sits inside the
// block, since the controller may be gone by the time the block runs.
void StartSearchTVController::createOrUpdateFlightTicket() {
    platform::onMain([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        // With no flight service or no flight, a ticket made earlier stays in place; only a new
        // flight replaces it.
        if (const auto flight = services_.flight ? services_.flight->flight() : nullptr) {
            flightTicket = FlightTicket::make(flight, true, services_.flightTicket);
            // The ticket is a shared object that could outlive the controller, so its action
            // carries the same weak check as the observer.
            flightTicket->action = [this, alive](std::int64_t idPoi) {
                if (!alive.expired()) openPoi(idPoi);
            };
        }
        // The first ticket inserts section 1 and moves the chains from section 1 to 2, so the
        // whole table is reloaded, not single rows.
        tableView->reloadData();
    });
}

void StartSearchTVController::cancelSearch() {
    if (auto* search = search_.get()) search->closeSearch();
}

// Reached from the ticket's action. The search is closed first and the POI announced after it;
// "isUser" is false because the target is a POI and not the user's own position.
void StartSearchTVController::openPoi(std::int64_t idPoi) {
    cancelSearch();
    platform::NotificationCenter::defaultCenter().post(
        IndoorModule::SearchSelectPoiNotification, nullptr,
        {{"idPoi", platform::Value(idPoi)}, {"isUser", platform::Value(false)}});
}

void StartSearchTVController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    _IndoorAnalytics::sendScreenAnalytics(screenAnalytics("buscador:inicio", services_));
}

void StartSearchTVController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    // Traits can change before viewDidLoad has made the grid, hence the check. Invalidating makes
    // the layout compute its items again under the new traits.
    if (buttonsCollectionView) buttonsCollectionView->layout().invalidateLayout();
}

// One fixed section plus one for each optional part: 1 with neither, 2 with a ticket or chains
// alone, 3 with both.
int StartSearchTVController::numberOfSections(TableView&) { return 1 + (flightTicket ? 1 : 0) + (companyCell ? 1 : 0); }

// The ticket is tested before the chains because both can be section 1: with a ticket that section
// has one row per ticket cell, without one it is the chains' single row.
int StartSearchTVController::numberOfRows(TableView&, int section) {
    if (section == 0) return 3;
    if (flightTicket && section == 1) return static_cast<int>(flightTicket->cells().size());
    return companyCell && section == brandChainSection() ? 1 : 0;
}

// Returns the held cells themselves and does not dequeue, so each keeps its content across
// reloads. The section tests must mirror numberOfRows, or a row would get another section's cell.
std::shared_ptr<TableViewCell> StartSearchTVController::cellForRow(TableView&, IndexPath indexPath) {
    if (indexPath.section == 0) {
        switch (indexPath.row()) {
            case 0:
                return headerCell;
            case 1:
                return cellContainerOne;
            default:
                return othersPoiCell;
        }
    }
    if (flightTicket && indexPath.section == 1) return flightTicket->cells().at(indexPath.row());
    return companyCell;
}

// Heights scale with the user's text size, except for the grid row, which takes its measured
// content height, and the ticket rows, which give their own.
std::optional<double> StartSearchTVController::heightForRow(TableView&, IndexPath indexPath) {
    if (indexPath.section == 0) {
        switch (indexPath.row()) {
            case 0:
                return FontMetrics::defaultMetrics().scaledValue(kHeaderHeight);
            case 1:
                // The fallback equals the constraint's starting constant, so the row has the same
                // height before and after the grid is built, until the first size report.
                return cellContainerOneHeightLayout ? cellContainerOneHeightLayout->constant() : 250;
            default:
                return FontMetrics::defaultMetrics().scaledValue(kOthersRowHeight);
        }
    }
    if (flightTicket && indexPath.section == 1) return flightTicket->cells().at(indexPath.row())->preferredHeight();
    return FontMetrics(TextStyle::title1).scaledValue(kBrandChainRowHeight);
}

// Only the header and the "all" row react here. Row 1 leaves taps to the grid, chain taps arrive
// in didSelectItem, and the ticket reports through its action.
void StartSearchTVController::didSelectRow(TableView&, IndexPath indexPath) {
    if (indexPath.section != 0) return;
    if (indexPath.row() == 0 && userPositionSelectable_) {
        // An empty POI list together with true stands for the user's own position; didSelectItem
        // passes the chain's POIs with false.
        postSearchSelection({}, true);
        cancelSearch();
    } else if (indexPath.row() == 2) {
        // Pushed on top of the search, which stays open underneath, so this branch does not call
        // cancelSearch.
        if (auto* search = search_.get()) search->pushOverSearch(std::make_shared<CategoryListVController>(services_));
    }
}

// A collection with an unknown tag has no items, so the plain cell at the end of cellForItem is
// just a fallback.
int StartSearchTVController::numberOfItems(CollectionView& collection, int) {
    if (collection.tag() == kFeaturedTag) return static_cast<int>(catList.size());
    if (collection.tag() == AllCompaniesTVCell::kCollectionTag) {
        return listCompanyController ? listCompanyController->numberOfChains() : 0;
    }
    return 0;
}

std::shared_ptr<CollectionViewCell> StartSearchTVController::cellForItem(CollectionView& collection,
                                                                         IndexPath indexPath) {
    if (collection.tag() == kFeaturedTag) {
        auto cell = std::static_pointer_cast<ButtonsColleVCell>(
            collection.dequeueReusableCell(ButtonsColleVCell::reuseIdentifier, indexPath));
        const auto& category = *catList.at(indexPath.row());
        cell->textTitle->setText(category.name().value_or(""));
        cell->contentView().setAccessibilityLabel(category.name().value_or(""));
        const auto& icons = Constants::catIdToIconDict();
        const auto icon = icons.find(category.idCat());
        // A category without an entry in the icon table gets a null image. It is still set on the
        // cell, because a reused cell would otherwise keep the icon of the category it showed
        // before.
        const auto image = icon == icons.end() ? nullptr : Image::named(icon->second, Constants::SDK_BUNDLE());
        // Template rendering ignores the image's own colours and draws it in the view's tint.
        cell->image->setImage(image ? image->withRenderingMode(Image::RenderingMode::alwaysTemplate) : nullptr);
        return cell;
    }
    if (collection.tag() == AllCompaniesTVCell::kCollectionTag) {
        auto cell = std::static_pointer_cast<PoiChainColletionVCell>(
            collection.dequeueReusableCell(PoiChainColletionVCell::reuseIdentifier, indexPath));
        if (listCompanyController)
            cell->setPois(listCompanyController->poisAtIndexPath(indexPath), *services_.dataManager,
                          services_.operatorSiteAddress);
        return cell;
    }
    return std::make_shared<CollectionViewCell>();
}

void StartSearchTVController::didSelectItem(CollectionView& collection, IndexPath indexPath) {
    if (collection.tag() == kFeaturedTag) {
        if (auto* search = search_.get()) search->listCategory(catList.at(indexPath.row()));
        return;
    }
    if (collection.tag() != AllCompaniesTVCell::kCollectionTag || !listCompanyController) return;
    // The POIs are read into a local before the search closes, so the notification does not depend
    // on the page still being on screen.
    const auto pois = listCompanyController->poisAtIndexPath(indexPath);
    cancelSearch();
    postSearchSelection(pois, false);
}

std::shared_ptr<ViewController> StartSearchPages::makeStartPage(const SearchServices& services,
                                                                WeakRef<SearchPageHost> search,
                                                                bool userPositionSelectable) const {
    return std::make_shared<StartSearchTVController>(services, search, userPositionSelectable);
}

}  // namespace palvexa
