#pragma once
// The screen on which the user fills in a location form (the issue report or the parking spot): the
// place row, one row per text entry, and the send button, enabled only while the form is complete
// and valid and no sending is under way. It starts from the form's stored copy, or from the user's
// indoor position, and pushes the sent confirmation once the form answers.
#include <memory>
#include <optional>
#include <vector>

#include "ViewControllers/Settings/FieldEntryCell.h"
#include "ViewControllers/Settings/FormScreenNeighbours.h"
#include "ViewControllers/Settings/LocationForm.h"
#include "ViewControllers/Views/CustomActivityIndicator.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class LocationFormViewController final : public platform::ui::ViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public platform::ui::TextFieldDelegate,
                                         public platform::ui::TextViewDelegate,
                                         public FormPlaceReceiver,
                                         public std::enable_shared_from_this<LocationFormViewController> {
public:
    LocationFormViewController(std::shared_ptr<LocationForm> form, FormScreenNeighbours neighbours);
    ~LocationFormViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Every assignment refreshes the place row on the main queue; the picker assigns its choice here.
    void setPosition(std::optional<Form::Position> position) override;
    const std::optional<Form::Position>& position() const { return position_; }

    // Enabled exactly when a required place is set, every required entry has a value and every value
    // matches its pattern, and no sending is under way.
    void checkButtonEnabled();
    // Ends any editing first, so what is on screen is what is sent.
    void sendButtonPressed();
    void backButtonPressed();
    bool isSending() const { return sending_; }

    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
    void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    void textViewDidBeginEditing(platform::ui::TextView& view) override;
    void textViewDidChange(platform::ui::TextView& view) override;
    void textViewDidEndEditing(platform::ui::TextView& view) override;

    const std::shared_ptr<LocationForm> locationForm;
    std::shared_ptr<platform::ui::Button> backButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::Button> sendButton = std::make_shared<platform::ui::Button>();
    std::shared_ptr<CustomActivityIndicator> activityIndicator = std::make_shared<CustomActivityIndicator>();
    std::shared_ptr<platform::ui::TableView> issueTableView = std::make_shared<platform::ui::TableView>();
    std::shared_ptr<platform::ui::TableViewCell> placeCell =
        std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::subtitle);
    std::vector<std::shared_ptr<FieldEntryCell>> textEntryCells;
    LocationForm::Values valuesInForm;  // one per entry, absent while the entry is empty

private:
    // One entry cell per text the form asks for, each with its placeholder.
    void buildEntryCells();
    void refreshPosition(const std::optional<Form::Position>& position);
    std::optional<Form::Position> currentIndoorPlace() const;
    void prefillFromStoredCopy();
    // The entry's value as the screen shows it, taken into valuesInForm.
    void takeValue(int index, std::optional<std::string> value);
    void fieldChanged(platform::ui::TextField& field);
    void showSendEnabled(bool enabled);
    void finishSending(bool success);
    int entryIndex(const platform::ui::View& view) const;

    FormScreenNeighbours neighbours_;
    std::optional<Form::Position> position_;
    std::vector<bool> showsPlaceholder_;
    bool sending_ = false;
    std::vector<platform::ObserverToken> keyboardTokens_;
};

}  // namespace palvexa
