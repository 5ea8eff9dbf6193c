/*
 * Runs the search screen: a text field over a page controller that shows either the start page or
 * the result list. Typing goes through a debounce timer to configureFromSearch, and a category
 * goes through configureFromCat; both fill the same list controller and report an analytics event.
 * Emptying the field leads back to the start page. How the back button, the cancel button and the
 * field behave depends on how the screen was opened, which selectionAction, createInSubcategory
 * and createInSubFeatured record. Closing rewrites the navigation stack in one step, and the
 * removed screens are kept alive until the next turn of the main queue.
 */
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"

#include <algorithm>
#include <set>

#include "Analytics/_IndoorAnalytics.h"
#include "Model/DataManager.h"
#include "Model/_AiCategory.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/SearchViewControllers/Model/PoiSearch.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using namespace platform::ui;
using platform::Value;

namespace {

// Puts the separator between the ids only: {3, 7} with ", " gives "3, 7", and an empty list gives
// an empty string.
std::string joined(const std::vector<std::int64_t>& ids, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i) text += (i == 0 ? "" : separator) + std::to_string(ids[i]);
    return text;
}

// Screens taken off the stack stay alive until the current event has run its course: the one
// that closed the search may still be on the call stack.
void keepUntilNextTurn(std::vector<std::shared_ptr<ViewController>> screens) {
    // The block does nothing when it runs; its capture holds the screens, and they are released
    // together with the block.
    platform::DispatchQueue::main().async([screens = std::move(screens)] {});
}

}  // namespace

MainSearchViewController::MainSearchViewController(SearchServices services)
    : cancelButonText(platform::localized("Cancel")), services_(std::move(services)) {}

// Stops a pending search and drops the keyboard observer, whose block holds a raw `this`.
MainSearchViewController::~MainSearchViewController() {
    invalidateTimer();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void MainSearchViewController::viewDidLoad() {
    searchTextField->setAutocorrectionType(AutocorrectionType::no);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    cancelButton->addTarget(this, &MainSearchViewController::cancelButtonPressed, kTouchUpInside);
    backButton->addTarget(this, &MainSearchViewController::backButtonPressed, kTouchUpInside);

    pageViewController =
        std::make_shared<PageViewController>(PageTransitionStyle::scroll, PageNavigationOrientation::horizontal);
    // Both pages must exist before showStartPage below, which shows one and resets a flag on the
    // other. Without a page maker a blank controller stands in.
    startSearchTVC = services_.startPage ? services_.startPage->makeStartPage(services_, this, userPositionSelectable)
                                         : std::make_shared<ViewController>();
    listResultVC = std::make_shared<ListResultViewController>(services_, this);
    // A child, so its pages hear this screen's appearance (the start page's screen view, the list's
    // keyboard and chip set-up).
    addChild(pageViewController);
    pageViewController->view()->setFrame(pageViewContainer->bounds());
    pageViewController->view()->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    pageViewContainer->addSubview(pageViewController->view());
    pageViewController->didMove(this);
    showStartPage();
    searchTextField->setDelegate(this);
    // Comes last because it fills and shows the list, replacing the start page that was just set.
    if (cat) configureFromCat(cat);
}

// Registered at each appearance and removed in viewWillDisappear, so the screen follows the
// keyboard only while it is showing and does not pile up observers.
void MainSearchViewController::viewWillAppear(bool) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, [this](const platform::Notification& n) { keyboardWillShow(n); }, kKeyboardWillShowNotification);
}

void MainSearchViewController::viewDidAppear(bool) {
    // With VoiceOver running the keyboard is not raised, so the focus is not pulled into the field
    // as the screen opens.
    if (showKeyBoardInPresent && !Accessibility::isVoiceOverRunning()) searchTextField->becomeFirstResponder();
}

void MainSearchViewController::viewWillDisappear(bool) {
    searchTextField->resignFirstResponder();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void MainSearchViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    configureTraitCollection();
}

// The escape gesture acts as the back button; true tells the system that it was handled.
bool MainSearchViewController::accessibilityPerformEscape() {
    backButtonPressed();
    return true;
}

void MainSearchViewController::keyboardWillShow(const platform::Notification& notification) {
    const auto frame = Keyboard::frame(notification.userInfo, kKeyboardFrameEndUserInfoKey);
    // Stored as a negative offset from the safe area's bottom, so the inset is taken off the
    // keyboard's height: a height of 336 with an inset of 34 gives -302.
    if (frame) keyDimension = -(frame->size.height - view()->safeAreaInsets().bottom);
}

// Pages.

bool MainSearchViewController::startPageIsShown() const {
    const auto pages = pageViewController ? pageViewController->viewControllers() : std::vector<ViewController*>{};
    return !pages.empty() && pages.front() == startSearchTVC.get();
}

void MainSearchViewController::showStartPage() {
    // Callers ask for the start page freely, for instance on each emptying of the field; setting
    // the page again is skipped when it already shows.
    if (startPageIsShown()) return;
    // Ends the single-category mode that configureFromCat sets, so the next text search starts
    // with a normal list.
    listResultVC->isOneCategory = false;
    pageViewController->setViewControllers({startSearchTVC}, PageNavigationDirection::forward, false);
}

void MainSearchViewController::showList() {
    pageViewController->setViewControllers({listResultVC}, PageNavigationDirection::forward, false);
}

void MainSearchViewController::invalidateTimer() {
    if (timer) timer->invalidate();
    timer.reset();
}

// Searching.

void MainSearchViewController::configureFromSearch(const std::string& text) {
    auto& list = *listResultVC;
    const auto pages = pageViewController->viewControllers();
    // Only the switch to the list sets its keyboard offset and ends category mode; later searches
    // update the list in place. With keyDimension at -302 the offset is -310, 8 points above the
    // keyboard.
    if (pages.empty() || pages.front() != &list) {
        createInSubFeatured = false;
        list.keyStartDimension = keyDimension - 8;
        showList();
    }
    auto& context = *services_.dataManager->container().viewContext();
    const auto icao = services_.openIcao();
    // If the query yields no result object, the earlier results and filters stay. An empty result
    // is different: it does replace them.
    if (const auto pois = searchPois(context, icao, text)) {
        list.searchResuslt = groupedPois(*pois);
        list.cleanSubCategoriesFilters();
        list.refreshFilters(false);
        list.listTableView->reloadData();
        list.catCollecView->reloadData();
    }
    if (auto subcategories = searchSubcategories(context, icao, text)) list.subCategories = std::move(*subcategories);
    // Zero marks a text search; configureFromCat stores the category's id here and empties
    // textSearch instead.
    list.catID = 0;
    list.textSearch = text;
    list.listTableView->reloadData();
    list.catCollecView->reloadData();
    sendSearchEvent("palvexa_search", "buscar", text, 0, text, joined(list.catFilters, ", "),
                    static_cast<std::int64_t>(list.searchResuslt.size()));
}

// Shows one category's POIs as if it had been searched, with its name in the field.
// createInSubFeatured makes the next tap into the field clear that name and return to the start
// page.
void MainSearchViewController::configureFromCat(const std::shared_ptr<_AiCategory>& category) {
    createInSubFeatured = true;
    // Otherwise viewDidAppear would focus the field, and textFieldDidBeginEditing would at once
    // replace the category with the start page.
    showKeyBoardInPresent = false;
    searchTextField->resignFirstResponder();
    searchTextField->setText(category->name().value_or(""));

    auto& list = *listResultVC;
    list.isOneCategory = true;
    // The keyboard is down in this mode, so only the 8-point margin remains of the offset.
    list.keyStartDimension = -8;
    showList();
    auto found = categoryPois(*category, services_.openIcao(), services_.dataManager->airportBuilGeoForID());
    // Only the chips are moved out; found.pois is still needed for the grouping and for the count
    // in the event.
    list.subCategories = std::move(found.chips);
    list.searchResuslt = groupedPois(found.pois);
    list.cleanSubCategoriesFilters();
    list.refreshFilters(false);
    list.listTableView->reloadData();
    list.catCollecView->reloadData();
    list.catID = category->idCat();
    list.textSearch = "";
    sendSearchEvent("palvexa_search_category", "punto de interes", category->name().value_or(""), category->idCat(), "",
                    "", static_cast<std::int64_t>(found.pois.size()));
}

void MainSearchViewController::sendSearchEvent(const std::string& event, const std::string& action,
                                               const std::string& label, std::int64_t catID, const std::string& text,
                                               const std::string& subcategoryFilter, std::int64_t resultNumber) {
    const auto& list = *listResultVC;
    auto parameters = searchAnalyticsBase(action, label, services_.openIcao());
    parameters["catID"] = Value(catID);
    parameters["text"] = Value(text);
    // Only the first terminal filter is sent, and 0 when none is set.
    parameters["terminal_filter"] = Value(list.terminalFilters.empty() ? 0 : list.terminalFilters.front());
    parameters["subcategory_filter"] = Value(subcategoryFilter);
    parameters["result_number"] = Value(resultNumber);
    _IndoorAnalytics::sendAnalytics(event, parameters);
}

// Closing.

void MainSearchViewController::removeTopScreens(std::size_t count, bool animated) {
    auto* navigation = navigationController();
    if (!navigation) return;
    auto stack = navigation->viewControllers();
    const auto self = std::find_if(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
    if (self == stack.end()) return;
    // Never below the opener: the stack's first screen stays.
    const auto ownIndex = static_cast<std::size_t>(self - stack.begin());
    // In a stack of four with this screen on top (index 3), count 1 keeps 3 screens and count 3
    // keeps 1. The comparison comes before the subtraction because the values are unsigned: a
    // count of 5 gives 0, which max raises to 1.
    const auto keep = std::max<std::size_t>(1, ownIndex + 1 >= count ? ownIndex + 1 - count : 0);
    // True when this screen is the stack's first: index 0 with one screen kept leaves nothing to
    // remove.
    if (keep > ownIndex) return;
    std::vector<std::shared_ptr<ViewController>> removed(stack.begin() + static_cast<std::ptrdiff_t>(keep),
                                                         stack.end());
    stack.resize(keep);
    navigation->setViewControllers(std::move(stack), animated);
    keepUntilNextTurn(std::move(removed));
}

void MainSearchViewController::cancelButtonPressed() {
    // Opened from a subcategory, the search lies above two screens that belong to it, and
    // cancelling closes all three.
    if (createInSubcategory) {
        removeTopScreens(3, true);
    } else {
        removeTopScreens(1, false);
    }
}

// From a subcategory or with a selectionAction, back closes just this screen. Otherwise it goes in
// two steps: from the list to the start page, and from there out of the search.
void MainSearchViewController::backButtonPressed() {
    if (createInSubcategory) {
        removeTopScreens(1, false);
    } else if (selectionAction) {
        removeTopScreens(1, true);
    } else {
        searchTextField->setText("");
        // A search still waiting in the timer would bring the list back after the start page is
        // shown.
        invalidateTimer();
        if (startPageIsShown()) {
            removeTopScreens(1, false);
        } else {
            showStartPage();
        }
    }
}

void MainSearchViewController::pushOverSearch(std::shared_ptr<ViewController> screen) {
    if (auto* navigation = navigationController()) navigation->pushViewController(std::move(screen), true);
}

// False tells the caller that no action is set and the selection is still its own to handle.
bool MainSearchViewController::handToSelectionAction(const std::vector<std::string>& idPois) {
    if (!selectionAction) return false;
    selectionAction(idPois);
    return true;
}

// The text field.

void MainSearchViewController::textFieldDidBeginEditing(TextField& field) {
    // The cases are tested in order of priority. With a selectionAction the field gives up focus,
    // so it cannot be typed into.
    if (selectionAction) {
        field.resignFirstResponder();
    } else if (createInSubcategory) {
        // Removes this screen and the one under it, without animation, so the tap leads back to
        // the screen below them.
        removeTopScreens(2, false);
    } else if (createInSubFeatured) {
        field.setText("");
        showStartPage();
    }
}

// Called before the edit is applied, so the new text is worked out here from the old text, the
// range and the replacement.
bool MainSearchViewController::textField(TextField& field, TextRange range, const std::string& replacement) {
    invalidateTimer();
    auto text = field.text();
    // Start and length are clamped to the text, since replace throws for a start beyond the end.
    const auto start = std::min(range.location, text.size());
    text.replace(start, std::min(range.length, text.size() - start), replacement);
    if (text.empty()) {
        field.setText("");
        showStartPage();
        // The field has been emptied by hand, so the edit must not be applied a second time.
        return false;
    }
    // Each edit cancels the previous timer, so only the last text is searched, once typing pauses
    // for kDebounceSeconds. The weak reference keeps a late timer from reaching a destroyed
    // screen.
    timer = platform::Timer::scheduled(kDebounceSeconds, false,
                                       [weakSelf = WeakRef<MainSearchViewController>(this), text](platform::Timer&) {
                                           if (auto* self = weakSelf.get()) self->configureFromSearch(text);
                                       });
    return true;
}

void MainSearchViewController::textFieldDidEndEditing(TextField& field) {
    // Leaving the field with text in it keeps the list on screen; only an empty field returns to
    // the start page.
    if (!field.text().empty()) return;
    field.setText("");
    showStartPage();
}

bool MainSearchViewController::textFieldShouldReturn(TextField& field) {
    // An empty field keeps its focus and the keyboard. Otherwise the keyboard just closes, because
    // the search is already started by typing.
    if (field.text().empty()) return false;
    field.resignFirstResponder();
    return true;
}

bool MainSearchViewController::textFieldShouldClear(TextField&) {
    // Without this, a search waiting in the timer would run for the text just cleared and cover
    // the start page.
    invalidateTimer();
    showStartPage();
    return true;
}

}  // namespace palvexa
