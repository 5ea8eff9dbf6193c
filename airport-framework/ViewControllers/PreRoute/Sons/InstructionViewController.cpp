/*
 * Shows a route as a sectioned list of instructions, with total time and distance above it and a
 * start button below. The creator hands over the route with setRoute and, for a route under way,
 * the progress with setProgress; neither reloads the table, so they take effect when the totals
 * and cells are next filled. The table's section count copies the route into shownRoute_, and
 * sectionContent maps each section of that copy to the origin, an outdoor leg or a stretch. Row
 * counts, cells and heights go through that mapping, so a change to the section order belongs
 * there and in the section count. Starting guidance is left to the opener, called after this
 * screen is dismissed.
 */
#include "ViewControllers/PreRoute/Sons/InstructionViewController.h"

#include <cmath>

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "ViewControllers/PreRoute/Sons/Views/InstructionCell.h"
#include "ViewControllers/Shared/RouteTimeTexts.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

namespace palvexa {

using namespace platform::ui;

namespace {

// Scales the font with the text size the user has chosen, at the rate of the title1 style.
Font titleFont(const Font& font) { return FontMetrics(TextStyle::title1).scaledFont(font); }

// The hugging priority decides which label stretches when the header row has width to spare: the
// lowest one gives way first.
std::shared_ptr<Label> headerLabel(const Font& font, LayoutPriority hugging) {
    auto label = std::make_shared<Label>();
    label->setFont(titleFont(font));
    label->setTextColor(Constants::Color::blackCoorBlue);
    label->setContentHuggingPriority(hugging, LayoutAxis::horizontal);
    return label;
}

}  // namespace

InstructionViewController::InstructionViewController(InstructionListNeighbours neighbours)
    : neighbours_(std::move(neighbours)),
      routeButton_(std::make_shared<RouteButton>(Rect{}, false, Constants::Color::greenCoor)) {}

std::shared_ptr<_Airport> InstructionViewController::openAirport() const {
    return neighbours_.airport ? neighbours_.airport->openAirport() : nullptr;
}

void InstructionViewController::setProgress(int currentStep, std::optional<double> pendingMetres) {
    currentInexStep_ = currentStep;
    pendingDistance_ = pendingMetres;
}

// The outdoor flag is derived from the stored member because the parameter has already been moved
// from. An empty route clears the flag.
void InstructionViewController::setRoute(std::optional<Route> route) {
    route_ = std::move(route);
    hasOutDoor_ = route_ && route_->outdoorRoute != nullptr;
}

// Each view joins the root before its constraints are activated, since a constraint needs a common
// ancestor. The table is added first, so the footer is drawn over the table's last 12 points,
// where the two overlap.
void InstructionViewController::loadView() {
    auto root = std::make_shared<View>();
    root->setBackgroundColor(Color::white());
    headerView_->setBackgroundColor(Color::white());
    instrucTableView_->setClipsToBounds(true);
    for (const auto& view : std::vector<std::shared_ptr<View>>{instrucTableView_, headerView_, footerView_}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
        LayoutConstraint::activate({view->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                    view->trailingAnchor().constraintEqualTo(root->trailingAnchor())});
    }
    // The 92 points hold the 12-point spacer, a gap of 4, the 60-point button and 16 points left
    // above the safe area's edge. The constraint is kept in a member because viewWillAppear
    // changes its constant to hide the footer.
    footerLayout_ = footerView_->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor(), -92);
    // While the footer is hidden its top moves below the safe area, which may pass the root's bottom.
    auto footerBottom = footerView_->bottomAnchor().constraintEqualTo(root->bottomAnchor());
    // Below the required priority, so this constraint can give way. With no bottom inset, a hidden
    // footer starts 12 points under the root's bottom edge, and pinning both edges would conflict.
    footerBottom->setPriority(750);
    LayoutConstraint::activate({
        headerView_->topAnchor().constraintEqualTo(root->topAnchor()),
        headerView_->bottomAnchor().constraintEqualTo(root->safeAreaLayoutGuide().topAnchor(), 61),
        instrucTableView_->topAnchor().constraintEqualTo(headerView_->bottomAnchor()),
        footerView_->topAnchor().constraintEqualTo(instrucTableView_->bottomAnchor(), -12),
        footerLayout_,
        footerBottom,
    });
    buildHeader();
    buildFooter();
    setView(root);
}

// Close, total time, a separating dot, total distance; a thin line at the bottom edge.
void InstructionViewController::buildHeader() {
    auto separator = headerLabel(Fonts::sourceSansBold23(), 750);
    separator->setText("\uFF65");
    // The dot is decoration, so screen readers pass over it.
    separator->setIsAccessibilityElement(false);
    minLabel_ = headerLabel(Fonts::sourceSansBold23(), 750);
    // With hugging at 250 against 750 for its neighbours, this label takes the spare width and
    // keeps the button, time and dot packed at the leading side.
    distLabel_ = headerLabel(Fonts::sourceSansRegular23(), 250);
    backButton_->setImage(Image::named("arrowDown", Constants::SDK_BUNDLE()));
    backButton_->setAccessibilityLabel(platform::localized("close"));
    backButton_->setContentEdgeInsets({0, 6, 8, 10});
    backButton_->setContentHorizontalAlignment(ContentHorizontalAlignment::trailing);
    backButton_->setContentHuggingPriority(750, LayoutAxis::horizontal);
    auto stack =
        std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{backButton_, minLabel_, separator, distLabel_});
    stack->setAlignment(StackAlignment::center);
    auto line = std::make_shared<View>();
    line->setBackgroundColor(Constants::Color::blackCoorBlue02);
    for (const auto& view : std::vector<std::shared_ptr<View>>{stack, line}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        headerView_->addSubview(view);
    }
    LayoutConstraint::activate({
        stack->leadingAnchor().constraintEqualTo(headerView_->leadingAnchor(), 8),
        stack->trailingAnchor().constraintEqualTo(headerView_->trailingAnchor(), -8),
        stack->heightAnchor().constraintEqualToConstant(40),
        line->topAnchor().constraintEqualTo(stack->bottomAnchor(), 8),
        line->heightAnchor().constraintEqualToConstant(1),
        line->leadingAnchor().constraintEqualTo(headerView_->leadingAnchor()),
        line->trailingAnchor().constraintEqualTo(headerView_->trailingAnchor()),
        line->bottomAnchor().constraintEqualTo(headerView_->bottomAnchor()),
    });
}

// The start button below a 12-point spacer.
void InstructionViewController::buildFooter() {
    routeButton_->setMainLabelText(platform::localized("Start"));
    routeButton_->configureTraitCollection();
    routeButton_->layoutIfNeeded();
    routeButton_->configureAccessibleLabel();
    routeButton_->setSecondLabelText(std::string());
    routeButton_->configureTraitCollection();
    routeButton_->layoutIfNeeded();
    auto spacer = std::make_shared<View>();
    spacer->setBackgroundColor(std::nullopt);
    for (const auto& view : std::vector<std::shared_ptr<View>>{spacer, routeButton_}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        footerView_->addSubview(view);
    }
    LayoutConstraint::activate({
        spacer->topAnchor().constraintEqualTo(footerView_->topAnchor()),
        spacer->heightAnchor().constraintEqualToConstant(12),
        spacer->leadingAnchor().constraintEqualTo(footerView_->leadingAnchor()),
        spacer->trailingAnchor().constraintEqualTo(footerView_->trailingAnchor()),
        routeButton_->topAnchor().constraintEqualTo(spacer->bottomAnchor(), 4),
        routeButton_->leadingAnchor().constraintEqualTo(footerView_->leadingAnchor(), 16),
        routeButton_->trailingAnchor().constraintEqualTo(footerView_->trailingAnchor(), -16),
        routeButton_->heightAnchor().constraintEqualToConstant(60),
    });
}

// Reads the views that loadView has built. Rows can't be selected: the list is for reading, and
// the screen's actions are its two buttons.
void InstructionViewController::viewDidLoad() {
    routeButton_->addTarget(this, &InstructionViewController::routeButtonPressed, kTouchUpInside);
    backButton_->addTarget(this, &InstructionViewController::closeButton, kTouchUpInside);
    instrucTableView_->registerCell<InstructionCell>(cellReuseIdentifier);
    instrucTableView_->setDataSource(this);
    instrucTableView_->setDelegate(this);
    instrucTableView_->setAllowsSelection(false);
    instrucTableView_->setSeparatorInset({0, 16, 0, 16});
    instrucTableView_->setSeparatorColor(Constants::Color::blueCoor02);
}

// Refreshes the totals and the footer at each appearance. Without a route it leaves both as they
// are.
void InstructionViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!route_) return;
    // The waiting times are applied to a copy, so the update for the current moment is not called
    // on the stored route. Without an airport or its controls, the totals come from the route as
    // it was given.
    Route totals = *route_;
    if (const auto airport = openAirport()) {
        if (const auto controls = airport->airportControls()) {
            totals.updateTimeControls(controls->controls, platform::clock().secondsSince1970());
        }
    }
    // Starting is offered if the route begins at the user's position and its last point can be
    // routed to. The emptiness test must come before back(), which is undefined on an empty list.
    const bool startsHere = totals.isUserOrigin && !totals.pois.empty() && totals.pois.back()->routable();
    footerView_->setHidden(!startsHere);
    // With 12, the footer's top lies 12 points below the safe area and the table, tied to it,
    // reaches 24 points below, so the list fills the space of the hidden button.
    footerLayout_->setConstant(startsHere ? -92 : 12);
    minLabel_->setText(totals.timeText(true));
    distLabel_->setText(totals.distanteText());
}

// Handles the screen reader's escape gesture like the close button; returning true reports it as
// handled.
bool InstructionViewController::accessibilityPerformEscape() {
    dismiss(true);
    return true;
}

void InstructionViewController::routeButtonPressed() {
    // The closure captures the weak opener rather than this controller, which may be gone once the
    // dismissal completes. If the opener has gone too, nothing starts.
    dismiss(true, [opener = neighbours_.opener] {
        if (const auto open = opener.lock()) open->startFromInstructions();
    });
}

void InstructionViewController::closeButton() { dismiss(true); }

// Empty for a negative section, one past the last stretch, or before the table has counted its
// sections. The returned row points into shownRoute_, so it must not be kept after the next
// section count.
std::optional<InstructionViewController::Row> InstructionViewController::sectionContent(int section) const {
    if (!shownRoute_ || section < 0) return std::nullopt;
    if (section == 0) return Row{RowKind::origin};
    if (hasOutDoor_ && section == 1) return Row{RowKind::outdoorLeg};
    // Skips the sections before the stretches. Section 3 is stretch 1 when there is an outdoor
    // leg, and stretch 2 when there is none.
    const auto index = static_cast<size_t>(section - (hasOutDoor_ ? 2 : 1));
    if (index >= shownRoute_->stretchs.size()) return std::nullopt;
    return Row{RowKind::step, &shownRoute_->stretchs[index], static_cast<int>(index)};
}

int InstructionViewController::numberOfSections(TableView&) {
    if (!route_) return 0;
    // Keeps the stretches and points behind later row and cell queries those of the route counted
    // here, even if setRoute replaces route_ before the next reload. Two stretches and an outdoor
    // leg give 4 sections.
    shownRoute_ = route_;
    return static_cast<int>(shownRoute_->stretchs.size()) + 1 + (hasOutDoor_ ? 1 : 0);
}

int InstructionViewController::numberOfRows(TableView&, int section) {
    const auto content = sectionContent(section);
    if (!content) return 0;
    switch (content->kind) {
        case RowKind::origin:
            // The origin row needs something to show: the user's position or a first point.
            return shownRoute_->isUserOrigin || !shownRoute_->pois.empty() ? 1 : 0;
        case RowKind::outdoorLeg:
            return 1;
        default: {
            // A route short of places for its stretches lists the stretch's steps without a destination.
            const bool hasDestination = shownRoute_->destinationOfStretch(content->stretchIndex) != nullptr;
            return static_cast<int>(content->stretch->stepsToShow().size()) + (hasDestination ? 1 : 0);
        }
    }
}

// The wait at a security or passport control is stored on the step that follows it, so the minutes
// come from there. The lookup uses the stretch's full step list, not the shown steps, because
// step.index counts in the full list. A control that is the last step gives 0.
int InstructionViewController::waitMinutesAfter(const Stretch& stretch, const Step& step) const {
    const bool control = step.specialStep.contains(SpecialStep::securityControl) ||
                         step.specialStep.contains(SpecialStep::passportControl);
    const auto next = static_cast<size_t>(step.index) + 1;
    // The negative test is needed besides the bound: an index of -1 wraps round to a next of 0,
    // which would pass the size check and read the first step.
    if (!control || step.index < 0 || next >= stretch.steps.size()) return 0;
    return wholeMinutes(stretch.steps[next].waitEnter + stretch.steps[next].waitExit).value_or(0);
}

std::shared_ptr<TableViewCell> InstructionViewController::cellForRow(TableView& table, IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<InstructionCell>(table.dequeueReusableCell(cellReuseIdentifier));
    if (!cell) cell = std::make_shared<InstructionCell>(TableViewCellStyle::defaultStyle, cellReuseIdentifier);
    configure(*cell, indexPath);
    return cell;
}

// Fills an off-screen cell through the same configure as the visible ones, so the measured height
// matches the content shown. The cell is kept and refilled for each row.
std::optional<double> InstructionViewController::heightForRow(TableView& table, IndexPath indexPath) {
    if (!sizingCell_) sizingCell_ = std::make_shared<InstructionCell>(TableViewCellStyle::defaultStyle, "");
    configure(*sizingCell_, indexPath);
    // Before layout the table has no width, so the screen's width stands in for it.
    const double width = table.bounds().size.width > 0 ? table.bounds().size.width : Screen::main().bounds().size.width;
    return sizingCell_->fittingHeight(width);
}

void InstructionViewController::configure(InstructionCell& cell, IndexPath indexPath) const {
    // Cells are reused, and one faded for a passed step would stay faded in the branches below
    // that return early.
    cell.contentView().layer().setOpacity(1);
    const auto content = sectionContent(indexPath.section);
    if (!content) return;
    // Safe to dereference here, because sectionContent gives no row without a shown route.
    const auto& route = *shownRoute_;
    // Held in a local so that the airport outlives the raw pointers passed to the cell; it may be
    // null.
    const auto airport = openAirport();
    switch (content->kind) {
        case RowKind::origin:
            if (route.isUserOrigin) {
                cell.setCurrentPosition(route.firstPointInRoute(), airport.get());
            } else {
                cell.setPoi(route.pois.empty() ? nullptr : route.pois.front(), airport.get());
            }
            return;
        case RowKind::outdoorLeg:
            if (route.outdoorRoute) cell.setOutdoorRoute(*route.outdoorRoute, airport.get());
            return;
        default:
            break;
    }
    const auto shown = content->stretch->stepsToShow();
    const auto row = static_cast<size_t>(indexPath.row());
    // The row after the shown steps is the stretch's destination. With 3 shown steps, rows 0 to 2
    // are steps and row 3 is the place reached.
    if (row >= shown.size()) {
        cell.setPoi(route.destinationOfStretch(content->stretchIndex), airport.get());
        return;
    }
    const Step& step = shown[row];
    const int minutes = waitMinutesAfter(*content->stretch, step);
    if (row + 1 < shown.size()) {
        cell.setStep(step, shown[row + 1], minutes, airport.get());
    } else {
        // The last shown step has no successor, so its text and icon are replaced by where the
        // destination lies. This must follow setStep, which fills the same cell.
        cell.setStep(step, std::nullopt, minutes, airport.get());
        const auto [text, image] = route.relativeDestinationPos(step.stretchIndex);
        cell.instLabel().setText(text);
        cell.icon().setImage(image.empty() ? nullptr : Image::named(image, Constants::SDK_BUNDLE()));
    }
    if (currentInexStep_) {
        // With a current step of 2, rows 0 and 1 fade to 0.4 and later ones stay opaque.
        cell.contentView().layer().setOpacity(indexPath.row() < *currentInexStep_ ? 0.4f : 1.0f);
        if (indexPath.row() == *currentInexStep_ && pendingDistance_) {
            // The current row shows the distance still to go, rounded to whole metres: 37.6
            // becomes "38 m". It is written last so that it replaces the step's own distance.
            cell.distLabel().setText(std::to_string(std::llround(*pendingDistance_)) + " m");
        }
    }
}

}  // namespace palvexa
