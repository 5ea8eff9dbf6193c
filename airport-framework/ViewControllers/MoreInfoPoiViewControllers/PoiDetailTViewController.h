#pragma once
// One page of the POI detail screen: a fixed list of rows built once when the view loads (main
// row, subcategories, contact links, opening hours, the control's waiting time, location).
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class DataManager;
class InfoTVCell;
class _Poi;

class PoiDetailTViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
public:
    static constexpr double kEstimatedRowHeight = 320;

    // Brand images and pages given as relative texts lie on `operatorSite`.
    PoiDetailTViewController(std::shared_ptr<DataManager> dataManager, std::string operatorSite);

    // The whole minutes of a waiting time, when they are a finite count an integer holds.
    static std::optional<std::int64_t> waitingMinutes(double seconds);

    std::shared_ptr<_Poi> poi;
    std::vector<std::shared_ptr<platform::ui::TableViewCell>> cells;
    std::shared_ptr<platform::ui::TableView> tableView =
        std::make_shared<platform::ui::TableView>(platform::ui::TableViewStyle::plain);

    std::shared_ptr<InfoTVCell> phoneCell() const;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    // The interface kit's tables do not size rows to their content: each row says its height.
    std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

private:
    void addSubcategoryRow(std::int64_t idSubcat);
    std::shared_ptr<platform::ui::TableViewCell> separator() const;
    void addOpeningHours();
    void addWaitingTime();
    void addLocation();

    std::shared_ptr<DataManager> dataManager_;
    std::string operatorSite_;
};

}  // namespace palvexa
