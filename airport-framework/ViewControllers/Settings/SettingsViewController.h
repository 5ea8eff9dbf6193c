#pragma once
// The settings list over the map: a sheet as tall as its rows with the reduced-mobility routes and
// their status, sharing the user's position, reporting an issue and the parking spot, then "Cancel".
// Each row closes the sheet and opens what it stands for; a spot saved in another airport can only
// be deleted.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/InLocation.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "ViewControllers/Settings/FormScreenNeighbours.h"
#include "ViewControllers/Settings/ParkingSpotDeletion.h"
#include "ViewControllers/Shared/SettingsMap.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

struct SettingsNeighbours {
    std::shared_ptr<const SettingsMap> map;
    std::shared_ptr<const UserPositionSource> location;
    std::shared_ptr<SharedMapControllerSource> maps;  // presents the options page
    std::shared_ptr<ParkingSpotMarker> parkingMarker;
    std::shared_ptr<PlacePicker> picker;  // for the forms
    // The stored option the options page starts from.
    std::shared_ptr<const RouteOptionSource> routeOption;
    std::shared_ptr<CustomLocationOpener> mapScreen;  // opens the parking spot
};

class SettingsCell final : public platform::ui::TableViewCell {
public:
    SettingsCell();
    // "On" in green, "Off" in grey-blue, or no status.
    void status(std::optional<bool> isOn);
    void updateAccesibilityLabel();

    std::shared_ptr<platform::ui::ImageView> icon = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::Label> titleLabel = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> statusLabel = std::make_shared<platform::ui::Label>();
};

class SettingsViewController final : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
public:
    enum class Option { configPMR, sharePosition, submitIssue, saveParkingSpot, deleteParking };
    struct Row {
        Option option;
        std::string iconKey;
        std::string textKey;
        std::optional<bool> status;
    };

    explicit SettingsViewController(SettingsNeighbours neighbours);

    void loadView() override;
    void viewDidLoad() override;

    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    void close();

    std::shared_ptr<platform::ui::TableView> tableView = std::make_shared<platform::ui::TableView>();
    std::shared_ptr<platform::ui::View> freeView = std::make_shared<platform::ui::View>();
    const std::vector<Row>& list() const { return list_; }
    bool deleteStatus() const { return deleteStatus_; }

private:
    void configureParkingRow(SettingsCell& cell);
    void share(platform::ui::TableViewCell* cell);
    void openForm(std::shared_ptr<LocationForm> form);
    void openParkingSpot();
    void offerToDelete(const Form::SavedLocationForm& copy);
    void deleteParkingSpot();
    std::optional<InLocation> indoorPosition() const;

    SettingsNeighbours neighbours_;
    std::vector<Row> settings_;
    std::vector<Row> deleteOptions_;
    std::vector<Row> list_;
    std::optional<InLocation> startLocation_;
    bool deleteStatus_ = false;
    std::shared_ptr<platform::ui::LayoutConstraint> tableViewHeightConstraints_;
};

}  // namespace palvexa
