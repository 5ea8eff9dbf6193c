/*
 * Joins the text field's delegate calls, two buttons and a page container in one screen, and
 * offers itself to its pages as a SearchPageHost, so a page can close the search, list a category
 * or open a screen without knowing this class. Most host calls are thin: closing goes through
 * cancelButtonPressed(), listing through configureFromCat(), and the typing calls ask or change
 * the text field's focus. The services given at construction are handed out read-only by
 * services().
 */
#pragma once
// The airport search: a header with the text field and the cancel button over a page that shows
// either the start page or the result list. It searches the open airport's POIs by text, one
// query per pause in typing, or lists one category's POIs, and hands the user's choice to the
// opener's selection action or through "searchSelectPoi".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"
#include "ViewControllers/SearchViewControllers/SearchPageHost.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

// Both types are used here only through shared_ptr, so declaring them is enough; code that makes
// or dereferences one needs its full header.
class ListResultViewController;
class _AiCategory;

class MainSearchViewController : public platform::ui::ViewController,
                                 public platform::ui::TextFieldDelegate,
                                 public SearchPageHost {
public:
    static constexpr double kDebounceSeconds = 0.5;
    using SelectionAction = std::function<void(const std::vector<std::string>& idPois)>;

    explicit MainSearchViewController(SearchServices services);
    ~MainSearchViewController() override;

    // The field, the buttons and the container exist from construction on, so isTyping() and
    // endTyping() can dereference searchTextField before the view is loaded. Setting it to null
    // would break both.
    std::shared_ptr<platform::ui::TextField> searchTextField = std::make_shared<platform::ui::TextField>();
    std::shared_ptr<platform::ui::Button> cancelButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Button> backButton =
        std::make_shared<platform::ui::Button>(platform::ui::Rect{0, 0, 44, 44});
    std::shared_ptr<platform::ui::View> pageViewContainer = std::make_shared<platform::ui::View>();
    // Null until assigned, as are the start page, the result list, the timer and the category
    // below, so code that can run early has to check them.
    std::shared_ptr<platform::ui::PageViewController> pageViewController;
    // The start page (SearchServices::startPage).
    std::shared_ptr<platform::ui::ViewController> startSearchTVC;
    std::shared_ptr<ListResultViewController> listResultVC;
    bool showKeyBoardInPresent = true;
    std::shared_ptr<platform::Timer> timer;
    std::shared_ptr<_AiCategory> cat;
    // This flag and the two after it start false, while showKeyBoardInPresent starts true; an
    // opener that wants anything else has to set them itself.
    bool createInSubcategory = false;
    bool userPositionSelectable = false;
    bool createInSubFeatured = false;
    // Empty unless the opener sets it, and calling an empty std::function throws, so it has to be
    // tested before a call.
    SelectionAction selectionAction;
    double keyDimension = 0;
    std::shared_ptr<platform::ui::LayoutConstraint> backHeightLayout;
    std::shared_ptr<platform::ui::LayoutConstraint> textFiledHeight;
    platform::ui::Constraints accessibilityCancelLayout;
    std::string cancelButonText;

    // The reference lasts only as long as this controller; copy the struct to keep it longer.
    const SearchServices& services() const { return services_; }

    void configureFromSearch(const std::string& text);
    void configureFromCat(const std::shared_ptr<_AiCategory>& category);
    void cancelButtonPressed();
    void backButtonPressed();
    void keyboardWillShow(const platform::Notification& notification);
    void configureTraitCollection();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    bool accessibilityPerformEscape() override;

    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    bool textField(platform::ui::TextField& field, platform::ui::TextRange range,
                   const std::string& replacement) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    bool textFieldShouldClear(platform::ui::TextField& field) override;

    bool startPageIsShown() const;

    // SearchPageHost
    void closeSearch() override { cancelButtonPressed(); }
    void listCategory(const std::shared_ptr<_AiCategory>& category) override { configureFromCat(category); }
    void pushOverSearch(std::shared_ptr<platform::ui::ViewController> screen) override;
    void presentOverSearch(std::shared_ptr<platform::ui::ViewController> screen) override { present(screen, true); }
    // Typing means that the field has the focus, whether or not it holds any text.
    bool isTyping() const override { return searchTextField->isFirstResponder(); }
    void endTyping() override { searchTextField->resignFirstResponder(); }
    bool handToSelectionAction(const std::vector<std::string>& idPois) override;

private:
    void showStartPage();
    void showList();
    void invalidateTimer();
    // Removes this screen and up to count - 1 screens under it, never the stack's first one.
    void removeTopScreens(std::size_t count, bool animated);
    // Event, action and label are all strings, and so are text and subcategoryFilter, so swapped
    // arguments compile without a warning; keep to the order given here.
    void sendSearchEvent(const std::string& event, const std::string& action, const std::string& label,
                         std::int64_t catID, const std::string& text, const std::string& subcategoryFilter,
                         std::int64_t resultNumber);

    // The struct is held by value, but its shared_ptr members still share their objects with
    // whoever passed it in.
    SearchServices services_;
};

}  // namespace palvexa
