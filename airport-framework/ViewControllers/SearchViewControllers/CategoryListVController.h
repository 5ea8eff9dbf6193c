/*
 * Declares a view controller that is also the data source and delegate of a table, so the table
 * can ask it for its row count and cells and report taps back to it. The button and the table are
 * created together with the object, so both exist before loadView runs. The search services arrive
 * through the constructor and are kept for the life of the screen.
 */
#pragma once
// Every POI category of the store by name, each with its icon; a row opens a search screen on that
// category, pushed over this list.
#include <memory>
#include <vector>

#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class _AiCategory;

class CategoryListVController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
public:
    static constexpr const char* rowReuseIdentifier = "catNameCell";

    explicit CategoryListVController(SearchServices services);

    std::shared_ptr<platform::ui::Button> backButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::TableView> catTableView =
        std::make_shared<platform::ui::TableView>(platform::ui::TableViewStyle::plain);
    // The element type is only forward-declared here, so a source file that reads an entry must
    // include its header.
    std::vector<std::shared_ptr<_AiCategory>> catList;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    bool accessibilityPerformEscape() override;
    void backButtonPressed();
    void configureTraitCollerction();

    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

private:
    SearchServices services_;
};

}  // namespace palvexa
