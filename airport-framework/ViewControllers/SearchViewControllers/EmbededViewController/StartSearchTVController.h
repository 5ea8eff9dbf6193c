#pragma once
// The search's first page: a header with the user's location or the airport's name, the featured
// categories as a grid, the row to all categories, the user's flight ticket when the module holds
// one, and the brand chains as the last section. Taps hand selections to the map through
// "searchSelectPoi" or turn the search to a category.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ViewControllers/Flight/FlightTicket.h"
#include "ViewControllers/SearchViewControllers/Model/ListCompanyController.h"
#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"
#include "ViewControllers/SearchViewControllers/Model/Views/AllCompaniesTVCell.h"
#include "ViewControllers/SearchViewControllers/Model/Views/ButtonsCollectionView.h"
#include "ViewControllers/SearchViewControllers/Model/Views/HeaderSearchCell.h"
#include "ViewControllers/SearchViewControllers/SearchPageHost.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class _AiCategory;

class StartSearchTVController : public platform::ui::ViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::CollectionViewDataSource,
                                public platform::ui::CollectionViewDelegate,
                                public ContentSizeFollower {
public:
    static constexpr int kFeaturedTag = 0;

    // With `userPositionSelectable` the header offers the user's location as a choice.
    StartSearchTVController(SearchServices services, platform::ui::WeakRef<SearchPageHost> search,
                            bool userPositionSelectable);
    ~StartSearchTVController() override;

    // Takes the module's flight, when it holds one, as the embedded ticket (on the main queue).
    void createOrUpdateFlightTicket();
    // Closes the search and hands the POI to the map.
    void openPoi(std::int64_t idPoi);

    // The brand chains' section: last, after the ticket when there is one.
    int brandChainSection() const { return flightTicket ? 2 : 1; }

    std::shared_ptr<platform::ui::TableView> tableView =
        std::make_shared<platform::ui::TableView>(platform::ui::TableViewStyle::plain);
    std::shared_ptr<HeaderSearchCell> headerCell;
    std::shared_ptr<platform::ui::TableViewCell> othersPoiCell = std::make_shared<platform::ui::TableViewCell>();
    std::shared_ptr<platform::ui::TableViewCell> cellContainerOne = std::make_shared<platform::ui::TableViewCell>();
    std::shared_ptr<ButtonsCollectionView> buttonsCollectionView;
    std::shared_ptr<platform::ui::LayoutConstraint> cellContainerOneHeightLayout;
    std::vector<std::shared_ptr<_AiCategory>> catList;
    std::shared_ptr<FlightTicket> flightTicket;
    std::shared_ptr<AllCompaniesTVCell> companyCell;
    std::optional<ListCompanyController> listCompanyController;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

    int numberOfSections(platform::ui::TableView& table) override;
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

    int numberOfItems(platform::ui::CollectionView& collection, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collection,
                                                                  platform::ui::IndexPath indexPath) override;
    void didSelectItem(platform::ui::CollectionView& collection, platform::ui::IndexPath indexPath) override;

    // The featured grid's row follows the grid's content height.
    void contentSizeChanged(platform::ui::Size size) override;

private:
    void loadFeaturedCategories();
    void buildFeaturedButtons();
    void cancelSearch();

    SearchServices services_;
    platform::ui::WeakRef<SearchPageHost> search_;
    bool userPositionSelectable_;
    platform::ObserverToken flightObserver_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The start page of a search screen, as `SearchServices::startPage` makes it.
class StartSearchPages final : public SearchStartPageMaker {
public:
    std::shared_ptr<platform::ui::ViewController> makeStartPage(const SearchServices& services,
                                                                platform::ui::WeakRef<SearchPageHost> search,
                                                                bool userPositionSelectable) const override;
};

}  // namespace palvexa
