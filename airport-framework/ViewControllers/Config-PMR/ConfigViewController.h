#pragma once
// The "PRM Route options" page: reduced-mobility routes on or off, escalators and mechanical ramps as
// alternative floor connectors while they are on, and the enriched voice instructions. It stores
// every change at once ("usePMR" through PMROption::saveValue, "voiceToPMR") and closes back to the map.
#include <memory>
#include <optional>

#include "Model/RouteModel/PMROption.h"
#include "ViewControllers/Config-PMR/ConfigCells.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "ViewControllers/Shared/SettingsMap.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

struct ConfigNeighbours {
    std::shared_ptr<const SettingsMap> map;  // names the airport and floor for the screen view
    // The stored option the page starts from; none starts from no option.
    std::shared_ptr<const RouteOptionSource> routeOption;
};

class ConfigViewController final : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
public:
    static constexpr const char* kScreenName = "pmr:opciones de ruta";

    // Reads the stored options now.
    explicit ConfigViewController(ConfigNeighbours neighbours);

    // A new page, full screen with a cross-dissolve, presented without animation over `presenter`.
    static std::shared_ptr<ConfigViewController> presentOver(platform::ui::ViewController& presenter,
                                                             ConfigNeighbours neighbours);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool accessibilityPerformEscape() override;

    int numberOfSections(platform::ui::TableView& table) override { return 2; }
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForHeader(platform::ui::TableView& table, int section) override { return 40; }
    std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

    void switchSelected();
    void switchVoiceSelected();
    void backButtonPressed();

    PMROption currentStatus;
    std::shared_ptr<platform::ui::Button> backButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::TableView> tableView =
        std::make_shared<platform::ui::TableView>(platform::ui::TableViewStyle::grouped);
    std::shared_ptr<ConfigMainCell> mainCell = std::make_shared<ConfigMainCell>(false);
    std::shared_ptr<ConfigMainCell> voiceCell = std::make_shared<ConfigMainCell>(true);

private:
    void saveAndReload();
    std::shared_ptr<TextConfigCell> connectorsText();
    std::shared_ptr<SelectorConfigCell> liftCell();  // always on, whatever the options
    std::shared_ptr<SelectorConfigCell> connectorCell(std::shared_ptr<SelectorConfigCell>& cell, const char* title);

    ConfigNeighbours neighbours_;
    std::shared_ptr<TextConfigCell> conectorsTextCell;
    std::shared_ptr<SelectorConfigCell> liftCheckCell;
    std::shared_ptr<SelectorConfigCell> stairsCheckCell;
    std::shared_ptr<SelectorConfigCell> rampCheckCell;
};

}  // namespace palvexa
