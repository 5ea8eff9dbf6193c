/*
 * Runs a two-section settings table whose rows follow the stored options. currentStatus is the
 * shared state: while it is empty, section 0 shows just its switch, and any option set opens the
 * connector rows. Switch changes and row taps alter it and pass it through saveAndReload, which
 * stores it, takes back what was kept and redraws. The voice switch in section 1 has its own
 * stored flag and path. Row cells are kept in members, so height and cell requests work on the
 * same objects.
 */
#include "ViewControllers/Config-PMR/ConfigViewController.h"

#include "ViewControllers/Views/BackButtonHeader.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Accessibility.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;

namespace {

// Positions within section 0, in screen order. numberOfRows has to return one more than the last
// value, 4 + 1 = 5, for the ramp row to appear.
enum Row { mainRow = 0, connectorsRow = 1, liftRow = 2, stairsRow = 3, rampRow = 4 };

}  // namespace

// currentStatus has to be initialized before neighbours_, as the declaration order in the header
// ensures: the move empties the parameter's routeOption, and reading it afterwards would start the
// page with no options.
ConfigViewController::ConfigViewController(ConfigNeighbours neighbours)
    : currentStatus(neighbours.routeOption ? neighbours.routeOption->routeOption() : PMROption{}),
      neighbours_(std::move(neighbours)) {}

std::shared_ptr<ConfigViewController> ConfigViewController::presentOver(ViewController& presenter,
                                                                        ConfigNeighbours neighbours) {
    auto page = std::make_shared<ConfigViewController>(std::move(neighbours));
    page->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    page->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
    presenter.present(page, false);
    return page;
}

void ConfigViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::white());
    tableView->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(tableView);
    // Added over the table, so its shadow falls on the rows.
    BackButtonHeader::addTo(*root, backButton, localized("PRM Route options"), {4, 44, 18, 16, 8},
                            BackButtonHeader::TitleSize::followsTextSize, {tableView});
    setView(root);
}

void ConfigViewController::viewDidLoad() {
    tableView->setSeparatorStyle(TableViewSeparatorStyle::none);
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    mainCell->switchPRM->setOn(!currentStatus.isEmpty());
    voiceCell->switchPRM->setOn(platform::UserDefaults::standard().boolValue(PMROption::kVoiceDefaultsKey));
    mainCell->showSwitchState();
    voiceCell->showSwitchState();
    // The actions capture a plain this: the page owns these controls, and a shared pointer held in
    // them would keep the page alive through its own members.
    backButton->addAction([this](platform::ui::Control&) { backButtonPressed(); }, kTouchUpInside);
    mainCell->switchPRM->addAction([this](platform::ui::Control&) { switchSelected(); }, kValueChanged);
    voiceCell->switchPRM->addAction([this](platform::ui::Control&) { switchVoiceSelected(); }, kValueChanged);
}

void ConfigViewController::viewWillAppear(bool) { sendScreenView(kScreenName, neighbours_.map.get()); }

// Section 1 has its voice row in either case. Section 0 has five rows while some option is set and
// just the main switch otherwise, so currentStatus must be up to date before a reload.
int ConfigViewController::numberOfRows(TableView&, int section) {
    return section == 0 && !currentStatus.isEmpty() ? 5 : 1;
}

std::shared_ptr<TextConfigCell> ConfigViewController::connectorsText() {
    if (!conectorsTextCell) {
        conectorsTextCell = std::make_shared<TextConfigCell>();
        conectorsTextCell->label->setText(localized("Floor connectors"));
        conectorsTextCell->textDescLabel->setText(
            localized("PRM routes preferably use the Elevator as a connector between floors and always avoid "
                      "conventional stairs. Despite this basic configuration, you can also include other "
                      "connectors as an alternative option."));
    }
    return conectorsTextCell;
}

// The slot is taken by reference, so a new cell lands in the caller's member and later calls
// return it. The title is set on creation only; status and subtitle are left to the caller.
std::shared_ptr<SelectorConfigCell> ConfigViewController::connectorCell(std::shared_ptr<SelectorConfigCell>& cell,
                                                                        const char* title) {
    if (!cell) {
        cell = std::make_shared<SelectorConfigCell>();
        cell->titleLabel->setText(localized(title));
    }
    return cell;
}

// Status and labels are set once, since no option changes this row; a tap on it is ignored in
// didSelectRow.
std::shared_ptr<SelectorConfigCell> ConfigViewController::liftCell() {
    if (!liftCheckCell) {
        connectorCell(liftCheckCell, "Elevators");
        liftCheckCell->subtitleLabel->setText(localized("Pref."));
        liftCheckCell->setStatus(SelectorConfigCell::CheckStatus::selectDisable);
        liftCheckCell->contentView().setAccessibilityLabel(localized("Elevators") + ". " + localized("predefined"));
    }
    return liftCheckCell;
}

std::shared_ptr<TableViewCell> ConfigViewController::cellForRow(TableView&, IndexPath indexPath) {
    if (indexPath.section == 1 && indexPath.row() == 0) return voiceCell;
    if (indexPath.section != 0) return std::make_shared<TableViewCell>();
    // Escalators and ramps follow the options on every request; the elevator is always on.
    const auto alternative = [&](std::shared_ptr<SelectorConfigCell>& slot, const char* title, PMROption member) {
        // The kept cell may still show the previous choice, so status, subtitle and spoken label
        // are all rewritten, also when the option is off.
        auto cell = connectorCell(slot, title);
        const bool chosen = currentStatus.contains(member);
        cell->setStatus(chosen ? SelectorConfigCell::CheckStatus::selected
                               : SelectorConfigCell::CheckStatus::unSelected);
        cell->subtitleLabel->setText(chosen ? localized("Alt.") : "");
        cell->contentView().setAccessibilityLabel(chosen ? localized(title) + ". " + localized("alternative")
                                                         : localized(title));
        return cell;
    };
    switch (indexPath.row()) {
        case mainRow:
            return mainCell;
        case connectorsRow:
            return connectorsText();
        case liftRow:
            return liftCell();
        case stairsRow:
            return alternative(stairsCheckCell, "Escalators", PMROption::allowEscalators);
        case rampRow: {
            auto cell = alternative(rampCheckCell, "Mechanical ramps", PMROption::allowMechanicalRamps);
            cell->downLine->setHidden(true);
            return cell;
        }
        default:
            return std::make_shared<TableViewCell>();
    }
}

std::optional<double> ConfigViewController::heightForRow(TableView& table, IndexPath indexPath) {
    // Before layout the table's width can be 0, and wrapped labels can't be measured at that
    // width; the screen's width stands in.
    const double width = table.bounds().size.width > 0 ? table.bounds().size.width : Screen::main().bounds().size.width;
    if (indexPath.section == 1) return voiceCell->heightFor(width);
    switch (indexPath.row()) {
        case mainRow:
            return mainCell->heightFor(width);
        case connectorsRow:
            return connectorsText()->heightFor(width);
        case liftRow:
            return liftCell()->heightFor(width);
        case stairsRow:
            return connectorCell(stairsCheckCell, "Escalators")->heightFor(width);
        case rampRow:
            return connectorCell(rampCheckCell, "Mechanical ramps")->heightFor(width);
        default:
            return std::nullopt;
    }
}

// The switch rows act here only under VoiceOver, where activating the row flips the switch and
// then calls its handler directly; otherwise the switches' own value-changed actions do the work.
// The connector text and elevator rows return before the reload.
void ConfigViewController::didSelectRow(TableView& table, IndexPath indexPath) {
    const bool voiceOver = Accessibility::isVoiceOverRunning();
    if (indexPath.section == 1 && indexPath.row() == 0) {
        if (voiceOver) {
            voiceCell->switchPRM->setOn(!voiceCell->switchPRM->isOn());
            switchVoiceSelected();
        }
    } else if (indexPath.section == 0 && indexPath.row() == mainRow) {
        if (voiceOver) {
            mainCell->switchPRM->setOn(!mainCell->switchPRM->isOn());
            switchSelected();
        }
    } else if (indexPath.section == 0 && indexPath.row() == stairsRow) {
        // Flips one member and leaves the rest: elevators alone becomes elevators with escalators,
        // and a second tap returns to elevators alone.
        currentStatus = currentStatus ^ PMROption::allowEscalators;
        saveAndReload();
    } else if (indexPath.section == 0 && indexPath.row() == rampRow) {
        currentStatus = currentStatus ^ PMROption::allowMechanicalRamps;
        saveAndReload();
    } else {
        return;
    }
    table.reloadData();
}

void ConfigViewController::switchSelected() {
    // Switching on starts again from the elevator alone: connectors chosen before are dropped.
    currentStatus = mainCell->switchPRM->isOn() ? PMROption::allowElevators : PMROption{};
    saveAndReload();
}

void ConfigViewController::saveAndReload() {
    // The page shows what is stored: a change the store refused springs back.
    currentStatus = PMROption::saveValue(currentStatus);
    // currentStatus is replaced before the reload because numberOfRows and cellForRow read it; the
    // switch is set from the same stored result, so it agrees with the rows.
    mainCell->switchPRM->setOn(!currentStatus.isEmpty());
    mainCell->showSwitchState();
    tableView->reloadData();
}

void ConfigViewController::switchVoiceSelected() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(PMROption::kVoiceDefaultsKey, voiceCell->switchPRM->isOn());
    // Read back from the store, so the switch shows what was kept and not what was asked for.
    voiceCell->switchPRM->setOn(defaults.boolValue(PMROption::kVoiceDefaultsKey));
    voiceCell->showSwitchState();
}

void ConfigViewController::backButtonPressed() { dismiss(true); }

// Lets the screen reader's escape gesture close the page as the back button does; true reports the
// gesture as handled.
bool ConfigViewController::accessibilityPerformEscape() {
    dismiss(true);
    return true;
}

}  // namespace palvexa
