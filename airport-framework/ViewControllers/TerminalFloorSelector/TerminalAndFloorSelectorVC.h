#pragma once
// The sheet in which the user picks a terminal of the open airport from a strip and one of its
// floors from a column like a lift's panel. Choosing a floor moves the map there and closes the
// sheet; choosing a building only changes the column. The map's building and floor, the user's
// building and floor and each floor's arrivals or departures sign are marked.
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ViewControllers/TerminalFloorSelector/SelectFloorCell.h"
#include "ViewControllers/TerminalFloorSelector/TerminalFloorSelectorHost.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class _Building;
class _Level;

class TerminalAndFloorSelectorVC : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::CollectionViewDataSource,
                                   public platform::ui::CollectionViewDelegate,
                                   public SelectFloorCellDelegate {
public:
    explicit TerminalAndFloorSelectorVC(TerminalFloorSelectorHost& map);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool accessibilityPerformEscape() override;

    int numberOfItems(platform::ui::CollectionView& collection, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItem(platform::ui::CollectionView& collection,
                                                                  platform::ui::IndexPath indexPath) override;
    void didSelectItem(platform::ui::CollectionView& collection, platform::ui::IndexPath indexPath) override;
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

    void buildingSelected(const std::shared_ptr<_Building>& building);
    void selectFloorCellButtonPress(platform::ui::Button& button) override;
    void closeMe();

    const std::shared_ptr<platform::ui::View> opacityView = std::make_shared<platform::ui::View>();
    const std::shared_ptr<platform::ui::TableView> tableView = std::make_shared<platform::ui::TableView>();
    const std::shared_ptr<platform::ui::Button> closeButton = std::make_shared<platform::ui::Button>();
    const std::shared_ptr<platform::ui::Label> selectTitleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::CollectionView> terminalCollectionView;
    const std::shared_ptr<platform::ui::Label> airportLabel = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::Label> terminalLabel = std::make_shared<platform::ui::Label>();
    std::vector<std::shared_ptr<_Level>> floors;
    std::optional<std::pair<std::int64_t, int>> inCurrentBuildingselectFloorIndex;
    std::vector<std::shared_ptr<_Building>> buildings;
    std::optional<std::int64_t> selectBuildingID;
    std::optional<int> selectCellIndex;
    std::shared_ptr<platform::ui::LayoutConstraint> terminalCVWithLayout;

private:
    // The sheet's rounded top with its title and close button.
    std::shared_ptr<platform::ui::View> buildHeader();
    // The airport's and terminal's names over the strip of terminals.
    std::shared_ptr<platform::ui::View> buildFooter();
    std::optional<int> rowOf(std::int64_t buildingID) const;
    void centreStripOn(std::int64_t buildingID, bool animated);
    void sendFloorAnalytics(const _Level& level);

    platform::ui::WeakRef<TerminalFloorSelectorHost> map_;
};

}  // namespace palvexa
