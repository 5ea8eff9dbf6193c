/*
 * Shows a card of actions at the bottom of the screen, over a clear area that closes it when
 * tapped. list_ holds the rows on show, first settings_ and later deleteOptions_ if the user asks
 * to delete the parking spot, and a Cancel row always follows them. Unavailable rows are dimmed
 * but still report taps, so sharing and the issue report check their conditions again. Actions
 * that lead to another screen dismiss this one first and continue in the completion callback,
 * which holds what it needs without relying on this screen.
 */
#include "ViewControllers/Settings/SettingsViewController.h"

#include "Common/Constants.h"
#include "Common/SharedPositionAddress.h"
#include "Model/Fonts.h"
#include "Model/Other Models/CustomLocation.h"
#include "Model/RouteModel/PMROption.h"
#include "Model/_Airport.h"
#include "Network/IndoorReachability.h"
#include "ViewControllers/Config-PMR/ConfigViewController.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Settings/CarparkForm.h"
#include "ViewControllers/Settings/IssueForm.h"
#include "ViewControllers/Settings/LocationFormViewController.h"
#include "ViewControllers/Shared/WrappedText.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;

namespace {

// Used both by the cells and by heightForRow, so that the measured text wraps as the displayed
// text does.
Font titleFont() { return FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()); }

// Changes just the look and what assistive technology announces; it does not block taps, so the
// tap handlers need their own checks.
void showAvailable(TableViewCell& cell, bool available) {
    cell.contentView().setAlpha(available ? 1.0 : 0.4);
    cell.contentView().setAccessibilityTraits(available ? kTraitButton : kTraitButton | kTraitNotEnabled);
}

}  // namespace

SettingsCell::SettingsCell() : TableViewCell(TableViewCellStyle::defaultStyle, "settingsCell") {
    setSelectionStyle(TableViewCellSelectionStyle::none);
    // The content view is one accessibility element for the whole row, so its label has to carry
    // the text of both labels; updateAccesibilityLabel builds it.
    contentView().setIsAccessibilityElement(true);
    contentView().setShouldGroupAccessibilityChildren(true);
    contentView().setAccessibilityTraits(kTraitButton);
    titleLabel->setTextColor(Constants::Color::blackCoorBlue);
    titleLabel->setFont(titleFont());
    titleLabel->setAdjustsFontForContentSizeCategory(true);
    titleLabel->setNumberOfLines(0);
    statusLabel->setTextAlignment(TextAlignment::right);
    icon->setContentMode(ContentMode::scaleAspectFit);
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{icon, titleLabel, statusLabel}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentView().addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{
        {"icon", icon}, {"titleLabel", titleLabel}, {"statusLabel", statusLabel}};
    // The title drives the row height: 15 + at least 36 + 15 gives 66 points, the minimum
    // heightForRow also uses. Change both together.
    LayoutConstraint::activateFormats(
        {"|-15-[icon(36)]-15-[titleLabel]-10-[statusLabel]-16-|", "V:|-15-[titleLabel(>=36)]-15-|"}, views);
    LayoutConstraint::activate({icon->centerYAnchor().constraintEqualTo(titleLabel->centerYAnchor()),
                                icon->heightAnchor().constraintEqualToConstant(36),
                                statusLabel->centerYAnchor().constraintEqualTo(titleLabel->centerYAnchor())});
    // The high hugging priority keeps the status as narrow as its text and leaves the remaining
    // width to the title.
    statusLabel->setContentHuggingPriority(751, LayoutAxis::horizontal);
}

// No value empties the text. Whether the label is visible is left to the caller, since this method
// never touches its hidden flag.
void SettingsCell::status(std::optional<bool> isOn) {
    if (!isOn) {
        statusLabel->setText("");
        return;
    }
    const auto metrics = FontMetrics::defaultMetrics();
    statusLabel->setTextColor(*isOn ? Constants::Color::greenTextAaa : Constants::Color::greyBlue);
    statusLabel->setFont(metrics.scaledFont(*isOn ? Fonts::sourceSansSemiBold16() : Fonts::sourceSansRegular16()));
    statusLabel->setAdjustsFontForContentSizeCategory(true);
    statusLabel->setText(localized(*isOn ? "On" : platform::textKey("Off")));
}

// Reads both labels as they stand, hidden or not, so it has to run after the title and the status
// are final.
void SettingsCell::updateAccesibilityLabel() {
    contentView().setAccessibilityLabel(titleLabel->text() + " " + statusLabel->text());
}

// The titles are localized here, so textKey holds text ready for display. The PMR state is read
// once, so the row shows the option as it stood when the screen was created: a stored 0 gives Off,
// any other number On.
SettingsViewController::SettingsViewController(SettingsNeighbours neighbours)
    : neighbours_(std::move(neighbours)),
      settings_{{Option::configPMR, "pmrT", localized("Routes without barriers (PRM)"),
                 platform::UserDefaults::standard().integer(PMROption::kDefaultsKey) != 0},
                {Option::sharePosition, "iconShare", localized("Share position"), std::nullopt},
                {Option::submitIssue, "iconIssue", localized("Submit an issue"), std::nullopt},
                {Option::saveParkingSpot, "iconosParkingPlaza", localized("Save your parking spot"), std::nullopt}},
      deleteOptions_{{Option::deleteParking, "", localized("Delete saved parking spot"), std::nullopt}} {}

void SettingsViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    tableView->setBackgroundColor(Color::white());
    // The table is made as tall as its content, so it has nothing to scroll.
    tableView->setScrollEnabled(false);
    tableView->setSeparatorInset({});
    tableView->layer().setCornerRadius(20);
    tableView->layer().setMaskedCorners(kMinXMinYCorner | kMaxXMinYCorner);
    tableView->setClipsToBounds(true);
    // Fills the strip between the safe area and the screen's bottom edge with white, so the card
    // seems to reach the edge.
    auto filler = std::make_shared<View>();
    filler->setBackgroundColor(Color::white());
    freeView->setBackgroundColor(Color::clear());
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{filler, freeView, tableView}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    const std::map<std::string, std::shared_ptr<View>> views{{"tv", tableView}, {"ac", filler}, {"f", freeView}};
    // From top to bottom: the clear area, the table, the filler. The table's bottom and height are
    // fixed below, so the clear area takes whatever height is left.
    LayoutConstraint::activateFormats({"|-0-[tv]-0-|", "|-0-[ac]-0-|", "|-0-[f]-0-|", "V:|-0-[f]-0-[tv]-0-[ac]-0-|"},
                                      views);
    // 100 is a starting value; the observer set in viewDidLoad replaces it with the real content
    // height.
    tableViewHeightConstraints_ = tableView->heightAnchor().constraintEqualToConstant(100);
    LayoutConstraint::activate({tableView->bottomAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor()),
                                tableViewHeightConstraints_});
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    tableView->reloadData();
    setView(root);
}

void SettingsViewController::viewDidLoad() {
    freeView->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(this, &SettingsViewController::close));
    // Sampled once, when the screen loads. The share row's look and the first check in share both
    // use this value, so they agree even if the user moves.
    startLocation_ = neighbours_.location ? neighbours_.location->userPosition() : std::nullopt;
    // Registered before the reload below, so that the height of the first full list is caught. It
    // also resizes the card when the delete list replaces the settings, and it needs the
    // constraint created in loadView.
    tableView->observeContentSize(
        [this](ScrollView& table) { tableViewHeightConstraints_->setConstant(table.contentSize().height); });
    list_ = settings_;
    tableView->reloadData();
}

// The extra row is Cancel: four settings give 5 rows, the delete list gives 2.
int SettingsViewController::numberOfRows(TableView&, int) { return static_cast<int>(list_.size()) + 1; }

std::optional<double> SettingsViewController::heightForRow(TableView& table, IndexPath indexPath) {
    if (indexPath.row() >= static_cast<int>(list_.size())) return 66;
    // Before the first layout the table has no width, so the screen's width stands in for it.
    const double width = table.bounds().size.width > 0 ? table.bounds().size.width : Screen::main().bounds().size.width;
    Label title;
    title.setFont(titleFont());
    title.setText(list_[static_cast<std::size_t>(indexPath.row())].textKey);
    // Takes off the margins, the icon and 80 points for the status: a width of 390 leaves 390 -
    // 172 = 218 for the title. The 30 is the margin of 15 above and below, so a text 46 high gives
    // a row of 76, while one of 20 gives 50 and is raised to 66.
    return std::max(66.0, 30 + wrappedTextHeight(title, width - 15 - 36 - 15 - 10 - 16 - 80));
}

std::shared_ptr<TableViewCell> SettingsViewController::cellForRow(TableView& table, IndexPath indexPath) {
    if (indexPath.row() >= static_cast<int>(list_.size())) {
        auto cancel = std::make_shared<TableViewCell>();
        cancel->setSelectionStyle(TableViewCellSelectionStyle::none);
        Label& label = cancel->textLabel();
        label.setFont(titleFont());
        label.setAccessibilityTraits(kTraitButton);
        label.setText(localized("Cancel"));
        // Among the settings Cancel is the red row; once the delete list is on show, red marks the
        // deletion and Cancel turns dark and centred like its neighbour.
        label.setTextColor(deleteStatus_ ? Constants::Color::blackCoorBlue : Constants::Color::redTextSecurity);
        label.setTextAlignment(deleteStatus_ ? TextAlignment::center : TextAlignment::natural);
        return cancel;
    }
    auto reused = std::dynamic_pointer_cast<SettingsCell>(table.dequeueReusableCell("settingsCell"));
    auto cell = reused ? reused : std::make_shared<SettingsCell>();
    const Row& row = list_[static_cast<std::size_t>(indexPath.row())];
    // A reused cell still has the look of its former row, so visibility, icon, title, colour and
    // alignment are reset before the switch adjusts them.
    cell->statusLabel->setHidden(true);
    cell->icon->setImage(row.iconKey.empty() ? nullptr : Image::named(row.iconKey, Constants::SDK_BUNDLE()));
    cell->titleLabel->setText(row.textKey);
    cell->titleLabel->setTextColor(Constants::Color::blackCoorBlue);
    cell->titleLabel->setTextAlignment(TextAlignment::natural);
    switch (row.option) {
        case Option::configPMR:
            cell->status(row.status.value_or(false));
            cell->statusLabel->setHidden(false);
            showAvailable(*cell, true);
            break;
        case Option::sharePosition:
            showAvailable(*cell, startLocation_ && startLocation_->isIndoor);
            break;
        case Option::submitIssue:
            // Reachability is read when the row is drawn and can change afterwards, which is why
            // didSelectRow asks again.
            showAvailable(*cell, IndoorReachability().isReachable());
            break;
        case Option::saveParkingSpot:
            configureParkingRow(*cell);
            break;
        case Option::deleteParking:
            cell->titleLabel->setTextColor(Constants::Color::redTextSecurity);
            cell->titleLabel->setTextAlignment(TextAlignment::center);
            cell->status(std::nullopt);
            showAvailable(*cell, true);
            break;
    }
    // Comes last because the cases above may have replaced the title or the status.
    cell->updateAccesibilityLabel();
    return cell;
}

void SettingsViewController::configureParkingRow(SettingsCell& cell) {
    const auto copy = Form::SavedLocationForm::stored(CarparkForm::kSavedKey);
    // The first stored text doubles as the status, so the row can show which spot was saved. A
    // copy with no texts, or with an empty first one, falls through to the save title.
    if (copy && !copy->texts.empty() && copy->texts.front()) {
        cell.titleLabel->setText(localized("See parking spot"));
        cell.statusLabel->setText(*copy->texts.front());
        cell.statusLabel->setHidden(false);
        showAvailable(cell, true);
        return;
    }
    cell.titleLabel->setText(localized("Save your parking spot"));
    // With VoiceOver off the row looks available wherever the user is; with it on, the live indoor
    // position must also be one the parking form accepts.
    if (!Accessibility::isVoiceOverRunning()) {
        showAvailable(cell, true);
        return;
    }
    const auto position = indoorPosition();
    const CarparkForm parking(neighbours_.map);
    // The form and the position are built for this check alone and then dropped; nothing is
    // stored.
    showAvailable(cell, position && parking.validPosition(Form::Position::startWithUserLocation(*position, 0)));
}

// Asks for the live position on every call, unlike startLocation_. The result is empty with no
// location source, no position or an outdoor one.
std::optional<InLocation> SettingsViewController::indoorPosition() const {
    auto live = neighbours_.location ? neighbours_.location->userPosition() : std::nullopt;
    if (live && live->isIndoor) return live;
    return std::nullopt;
}

void SettingsViewController::didSelectRow(TableView& table, IndexPath indexPath) {
    if (indexPath.row() >= static_cast<int>(list_.size())) {
        close();
        return;
    }
    switch (list_[static_cast<std::size_t>(indexPath.row())].option) {
        case Option::configPMR:
            // The callback runs after this screen is dismissed and possibly destroyed, so it
            // carries copies instead of this. The map controller is looked up at that moment and
            // presents the options; without one, nothing opens.
            dismiss(true,
                    [maps = neighbours_.maps, options = ConfigNeighbours{neighbours_.map, neighbours_.routeOption}] {
                        const auto presenter = maps ? maps->sharedMapController() : nullptr;
                        if (presenter) ConfigViewController::presentOver(*presenter, options);
                    });
            break;
        case Option::sharePosition:
            share(table.cellForRow(indexPath));
            break;
        case Option::submitIssue:
            if (IndoorReachability().isReachable()) openForm(std::make_shared<IssueForm>(neighbours_.map));
            break;
        case Option::saveParkingSpot:
            openParkingSpot();
            break;
        case Option::deleteParking:
            deleteParkingSpot();
            break;
    }
}

void SettingsViewController::close() { dismiss(true); }

void SettingsViewController::share(TableViewCell* cell) {
    if (!startLocation_ || !startLocation_->isIndoor) return;
    // Prefers where the user is now. If they have left the indoor area since the screen opened,
    // the indoor position from that time is shared instead.
    const InLocation place = indoorPosition().value_or(*startLocation_);
    const auto airport = neighbours_.map ? neighbours_.map->openAirport() : nullptr;
    // Missing parts do not stop the sharing: no open airport gives an empty code, and an unknown
    // floor or building becomes 0.
    const SharedPosition position{airport ? airport->icao().value_or("") : "",
                                  place.lon,
                                  place.lat,
                                  place.floorLevel.value_or(0),
                                  place.buildingID.value_or(0),
                                  platform::clock().secondsSince1970()};
    const auto address = sharedPositionAddress(position, platform::Bundle::main().identifier());
    if (!address) return;
    auto sheet = std::make_shared<ActivityViewController>(std::vector<std::string>{*address});
    // Ignores the result, so this screen closes whether the user shared or cancelled. The lifetime
    // token is tested before this is touched, because the sheet may outlast the screen.
    sheet->setCompletionWithItemsHandler([this, alive = lifetime()](auto, bool) {
        if (!alive.expired()) dismiss(false);
    });
    // On an iPad the sheet is a popover and needs a view to point at, here the tapped row.
    if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::pad) {
        sheet->setModalPresentationStyle(ModalPresentationStyle::popover);
        sheet->popoverPresentationController().sourceView = cell;
    }
    present(sheet, true);
}

void SettingsViewController::openForm(std::shared_ptr<LocationForm> form) {
    // Must be read before the dismissal, since afterwards this screen has no presenter. If the
    // presenter is not a navigation controller, the pointer is null and the form is not pushed.
    auto* navigation = dynamic_cast<NavigationController*>(presentingViewController());
    auto screen = std::make_shared<LocationFormViewController>(
        std::move(form),
        FormScreenNeighbours{neighbours_.location, neighbours_.picker, neighbours_.map, neighbours_.mapScreen});
    // The push waits until the dismissal has finished. The callback owns the new form screen but
    // holds the navigation controller weakly.
    dismiss(false, [navigation = platform::ui::WeakRef<NavigationController>(navigation), screen] {
        if (NavigationController* stack = navigation.get()) stack->pushViewController(screen, true);
    });
}

void SettingsViewController::openParkingSpot() {
    const auto copy = Form::SavedLocationForm::stored(CarparkForm::kSavedKey);
    // With no stored place there is nothing to show on the map, so the user gets the form to save
    // one.
    if (!copy || !copy->position) {
        openForm(std::make_shared<CarparkForm>(neighbours_.map));
        return;
    }
    const auto airport = neighbours_.map ? neighbours_.map->openAirport() : nullptr;
    const auto openIcao = airport ? airport->icao() : std::nullopt;
    // The spot is shown only if both codes are known and equal. With no airport open, for example,
    // even a complete copy leads to the offer to delete.
    if (!copy->icao || !openIcao || *copy->icao != *openIcao) {
        offerToDelete(*copy);
        return;
    }
    auto spot = std::make_shared<CustomLocation>(CustomLocation::withValues(copy->texts, *copy->position));
    // Captures the map screen and the finished spot, not this, because the callback runs after the
    // dismissal.
    dismiss(false, [mapScreen = neighbours_.mapScreen, spot] {
        if (mapScreen) mapScreen->openCustomLocation(spot);
    });
}

void SettingsViewController::offerToDelete(const Form::SavedLocationForm& copy) {
    // A copy without an airport name gets the general title.
    const std::string title = copy.airportName ? localized("Your vehicle is in") + " " + *copy.airportName
                                               : localized("Your vehicle is not in this airport");
    auto alert = std::make_shared<CustomAlertViewController>(
        title, localized("It's necessary to change airport in order to locate your parking spot"),
        Image::named("Parking-plaza", Constants::SDK_BUNDLE()));
    alert->addAction(std::make_shared<CustomAlertAction>(localized("OK"), CustomAlertAction::Style::bordered,
                                                         [this, alive = lifetime()](CustomAlertAction&) {
                                                             // The alert's actions may run after this screen is
                                                             // gone, so each tests the lifetime token before
                                                             // using it.
                                                             if (!alive.expired()) close();
                                                         }));
    alert->addAction(std::make_shared<CustomAlertAction>(localized("Delete parking spot"),
                                                         CustomAlertAction::Style::destructive,
                                                         [this, alive = lifetime()](CustomAlertAction&) {
                                                             if (alive.expired()) return;
                                                             // Nothing is deleted yet: the user still has to tap
                                                             // the delete row. The flag and the list change
                                                             // together before the reload because cellForRow
                                                             // reads both. The card then shrinks from at least 5
                                                             // x 66 = 330 points to at least 2 x 66 = 132.
                                                             deleteStatus_ = true;
                                                             list_ = deleteOptions_;
                                                             tableView->reloadData();
                                                         }));
    present(alert, true);
}

void SettingsViewController::deleteParkingSpot() {
    // The marker may be null when there is no map; the stored copy is deleted all the same.
    deleteSavedParkingSpot(neighbours_.parkingMarker.get());
    close();
}

}  // namespace palvexa
