#pragma once
// The search's result page: one row per group of like POIs, a header row of subcategory chips
// (with "All"), a footer row of building chips (with the airport's chip) and a caption naming the
// building filter, and an empty state. A row hands its POIs over; its detail button opens the
// paged detail screen over the search.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/MoreInfoPoiViewControllers/PoiDetailsOpener.h"
#include "ViewControllers/SearchViewControllers/Model/PoiSearch.h"
#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"
#include "ViewControllers/SearchViewControllers/SearchPageHost.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class _Building;
class _Subcategory;

class ListResultViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::CollectionViewDataSource,
                                 public platform::ui::CollectionViewDelegate,
                                 public PoiDetailsOpener {
public:
    static constexpr const char* rowReuseIdentifier = "poiResultIdentifier";
    static constexpr int kCategoryRowTag = 0;
    static constexpr int kBuildingRowTag = 1;

    ListResultViewController(SearchServices services, platform::ui::WeakRef<SearchPageHost> search);
    ~ListResultViewController() override;

    std::shared_ptr<platform::ui::CollectionView> catCollecView;
    std::shared_ptr<platform::ui::TableView> listTableView =
        std::make_shared<platform::ui::TableView>(platform::ui::TableViewStyle::plain);
    std::shared_ptr<platform::ui::Button> airportLabel = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::CollectionView> terminalCollectView;
    std::shared_ptr<platform::ui::Label> terminalSelectorLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Button> allCatLabel = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Label> label = std::make_shared<platform::ui::Label>();
    PoiGroups searchResuslt;
    PoiGroups searchFiltaredResult;
    std::vector<std::shared_ptr<_Building>> terminalList;
    std::vector<std::shared_ptr<_Subcategory>> subCategories;
    bool isOneCategory = false;
    std::string textSearch;
    std::int64_t catID = 0;
    std::vector<std::int64_t> terminalFilters;
    std::vector<std::int64_t> catFilters;
    std::shared_ptr<platform::ui::LayoutConstraint> withAllCatConstrain;
    std::shared_ptr<platform::ui::LayoutConstraint> withoutAllCatCons;
    std::shared_ptr<platform::ui::LayoutConstraint> bottonLayoutConstraint;
    double keyStartDimension = -8;
    std::string textTerFilterAll;
    std::shared_ptr<platform::ui::LayoutConstraint> categoriesHeightConstraint;
    std::shared_ptr<platform::ui::LayoutConstraint> headerHeightConstraint;
    std::shared_ptr<platform::ui::LayoutConstraint> terminalsHeightConstraint;
    std::shared_ptr<platform::ui::LayoutConstraint> footerHeightConstraint;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;
    void configureToCurrentTraitCollection();

    // Rows.
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    void accessoryButtonTapped(platform::ui::IndexPath indexPath);

    // Chips and filters.
    int numberOfItems(platform::ui::CollectionView& collection, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collection,
                                                                  platform::ui::IndexPath indexPath) override;
    void didSelectItem(platform::ui::CollectionView& collection, platform::ui::IndexPath indexPath) override;
    // Chips size to their text (subcategories) or square (buildings).
    std::optional<platform::ui::Size> sizeForItem(platform::ui::CollectionView& collection,
                                                  platform::ui::IndexPath indexPath) override;
    void cleanAllAirportFilters();
    void cleanSubCategoriesFilters();
    void refreshFilters(bool sendEvent);

    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);
    void gestureToClose();

    // PoiDetailsOpener: the list has no pages to turn; the route button hands the row's POIs over.
    std::size_t currentPoiCount() const override { return detailsGroup_.size(); }
    void showPoiAt(std::size_t, bool) override {}
    void routeChosen(RouteButton& pressed) override;

private:
    void buildHeader(platform::ui::View& header);
    void buildFooter(platform::ui::View& footer);
    void handOver(const PoiGroup& group);
    void tapBuilding(platform::ui::IndexPath indexPath);
    void tapSubcategory(platform::ui::IndexPath indexPath);
    void showAirportChipSelected(bool selected);
    void showAllChipSelected(bool selected);
    // The caption under the footer: the building filter in force, and whether the user is there.
    void showBuildingFilterCaption();
    void sendFilterEvent();
    void moveBottomEdge(double constant, double duration);

    SearchServices services_;
    platform::ui::WeakRef<SearchPageHost> search_;
    // The row whose detail screen is open.
    PoiGroup detailsGroup_;
};

}  // namespace palvexa
