/*
 * Builds the ticket sheet's views and serves its table from the rows of one FlightTicket, made in
 * the constructor and replaced whenever flight data changes. An announcement may arrive on another
 * queue, so it is passed on as a weak reference and ends in refresh() on the main queue, which
 * reads the flight again, makes a new ticket and reloads the rows. The button and swipe close the
 * sheet directly, while a tap in a ticket row goes through the ticket's action, which must be
 * installed again on each new ticket.
 */
#include "ViewControllers/Flight/FlightTViewController.h"

#include "Common/Constants.h"
#include "Common/ModuleNotifications.h"
#include "ViewControllers/Shared/FlightTimeTexts.h"
#include "ViewControllers/Flight/Views_Cells/FlightBottonCell.h"
#include "ViewControllers/Views/ShadowLooks.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using platform::ui::LayoutConstraint;
using platform::ui::View;

namespace {

// The grab handle at the card's top.
std::shared_ptr<View> makeHandle() {
    auto line = std::make_shared<View>();
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    line->setBackgroundColor(platform::ui::Color::black().withAlpha(0.2));
    // Half of the 5-point height set in loadView, which makes the ends fully round.
    line->layer().setCornerRadius(2.5);
    line->setClipsToBounds(true);
    return line;
}

}  // namespace

// neighbours_ is declared before the other members, so it is already filled when fligthView_ takes
// its flight source and ticketFor() reads the current flight.
FlightTViewController::FlightTViewController(FlightSheetNeighbours neighbours,
                                             platform::ui::WeakRef<FlightTicketMap> map,
                                             std::shared_ptr<FlightVControllerTransitioning> transition)
    : neighbours_(std::move(neighbours)),
      indoorVC_(std::move(map)),
      transition_(std::move(transition)),
      tableView_(std::make_shared<platform::ui::TableView>(platform::ui::TableViewStyle::plain)),
      closeButton_(std::make_shared<platform::ui::Button>()),
      fligthView_(std::make_shared<FlightView>(FlightViewNeighbours{neighbours_.flight})),
      flightTicket_(ticketFor(currentFlight())) {
    if (!transition_) return;
    // Only a raw pointer is handed over here, so transition_ has to stay set for as long as the
    // sheet can be presented or dismissed.
    setTransitioningDelegate(transition_.get());
    setModalPresentationStyle(platform::ui::ModalPresentationStyle::custom);
}

// Observers are keyed by the raw `this`. Removing them here covers a sheet destroyed without
// viewWillDisappear having run.
FlightTViewController::~FlightTViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Null both when there is no flight source and when the source holds no flight, so callers treat
// the two alike.
std::shared_ptr<const Flight> FlightTViewController::currentFlight() const {
    return neighbours_.flight ? neighbours_.flight->flight() : nullptr;
}

std::shared_ptr<FlightTicket> FlightTViewController::ticketFor(const std::shared_ptr<const Flight>& flight) const {
    // The flight may be dropped between an announcement and the refresh: then no rows.
    return flight ? FlightTicket::make(flight, false, neighbours_.ticket) : nullptr;
}

double FlightTViewController::ticketHeight(const std::shared_ptr<const Flight>& flight) const {
    return ticketBaseHeight(flight, neighbours_.ticket.airport.get());
}

// On a screen 800 points high the limit is 780: a ticket of 600 gives a card of 620, and one of
// 900 gives 780, leaving its last rows to scrolling.
double FlightTViewController::cardHeight(double ticketHeight) {
    const double limit = platform::ui::Screen::main().bounds().size.height - 20;
    return ticketHeight < limit ? ticketHeight + 20 : limit;
}

void FlightTViewController::loadView() {
    // Screen-sized from the start, so the rows are first laid out at their real width.
    auto root = std::make_shared<View>(platform::ui::Screen::main().bounds());
    shadowLooks::bottomCard(root->layer());
    const auto card = makeCard(*root);
    const auto line = makeHandle();
    fligthView_->layer().setShadowColor(platform::ui::Color::clear());
    fligthView_->layer().setShadowOpacity(0);
    fligthView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    styleCloseButton();
    tableView_->setTranslatesAutoresizingMaskIntoConstraints(false);

    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{line, tableView_, closeButton_, fligthView_})
        card->addSubview(view);
    // The table starts 15 points down, the handle's offset of 10 plus its height of 5. No height
    // is set for fligthView, so that has to come from the view's own content.
    LayoutConstraint::activateFormats(
        {"|-0-[tableView]-0-|", "[closeButton(40)]-3-|", "[line(33)]", "|-0-[fligthView]-0-|",
         "V:|-10-[line(5)]-0-[tableView]-0-|", "V:|-0-[fligthView]", "V:|-3-[closeButton(40)]"},
        {{"line", line}, {"tableView", tableView_}, {"closeButton", closeButton_}, {"fligthView", fligthView_}});
    // The formats fix the handle's size and top but not its horizontal place, which would be
    // ambiguous without this.
    line->centerXAnchor().constraintEqualTo(card->centerXAnchor())->setActive(true);

    tableView_->setDelegate(this);
    tableView_->setDataSource(this);
    tableView_->setSeparatorStyle(platform::ui::TableViewSeparatorStyle::none);
    // Set last, once the tree is complete. Until then view() has nothing to give, which is why
    // makeCard takes the root as a parameter.
    setView(root);
}

// The white card along the bottom edge, as high as the ticket allows.
std::shared_ptr<View> FlightTViewController::makeCard(View& root) {
    auto card = std::make_shared<View>();
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->setBackgroundColor(platform::ui::Color::white());
    card->layer().setCornerRadius(20);
    card->layer().setMaskedCorners(platform::ui::kMinXMinYCorner | platform::ui::kMaxXMinYCorner);
    root.addSubview(card);
    const std::map<std::string, std::shared_ptr<View>> inRoot{{"c", card}};
    auto constraints = LayoutConstraint::constraints("|-0-[c]-0-|", 0, {}, inRoot);
    for (const auto& c : LayoutConstraint::constraints("V:[c]-0-|", 0, {}, inRoot)) constraints.push_back(c);
    // The formats pin the card's sides and bottom, so this constraint alone decides where its top
    // edge lies. It is kept in a member so that refresh() can change the constant for another
    // flight without rebuilding the views.
    heightConstraints_ = card->heightAnchor().constraintEqualToConstant(cardHeight(ticketHeight(currentFlight())));
    constraints.push_back(heightConstraints_);
    root.addConstraints(constraints);
    return card;
}

void FlightTViewController::styleCloseButton() {
    closeButton_->setImage(platform::ui::Image::named("Cerrar_ICO_VQ", Constants::SDK_BUNDLE()));
    // In the 40-point button these insets leave 30 points for the image, and the radius of 20
    // below makes the background a circle.
    closeButton_->setImageEdgeInsets({5, 5, 5, 5});
    closeButton_->setBackgroundColor(platform::ui::Color::white().withAlpha(0.8));
    closeButton_->layer().setCornerRadius(20);
    closeButton_->setAccessibilityLabel(flightText("close"));
    closeButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
}

void FlightTViewController::viewDidLoad() {
    // Resolves the constraints first, so the table has its real size when reloadData asks for
    // rows.
    view()->layoutIfNeeded();
    tableView_->reloadData();
    fligthView_->putCurrentInfoFlight();
    closeButton_->addTarget(this, &FlightTViewController::close, platform::ui::kTouchUpInside);
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::kSwipeDown);
    swipe->addTarget(this, &FlightTViewController::close);
    view()->addGestureRecognizer(swipe);
    installTicketAction();
}

// The action lives in the ticket, not in the sheet, so viewDidLoad installs it for the first
// ticket and refresh() for each later one.
void FlightTViewController::installTicketAction() {
    if (!flightTicket_) return;
    // The sheet owns the ticket and the ticket owns this closure, so a strong reference back would
    // keep both alive for good.
    flightTicket_->action = [sheet = platform::ui::WeakRef<FlightTViewController>(this)](std::int64_t idPoi) {
        FlightTViewController* self = sheet.get();
        if (!self) return;
        if (self->transition_) self->transition_->isInteractive = false;
        // The POI opens in the completion, after the sheet has gone. The map reference and the id
        // are copied in, so this step no longer needs the sheet.
        self->dismiss(true, [map = self->indoorVC_, idPoi] {
            // A POI the map does not hold leaves the map as it is.
            if (FlightTicketMap* indoor = map.get()) indoor->_openPoi(idPoi);
        });
    };
}

void FlightTViewController::updateFlight() { scheduleRefresh(this); }

// Static and given a weak reference, so a caller on another queue never touches the sheet itself.
// A sheet destroyed before the block runs is simply not refreshed.
void FlightTViewController::scheduleRefresh(platform::ui::WeakRef<FlightTViewController> sheet) {
    platform::DispatchQueue::main().async([sheet] {
        if (FlightTViewController* self = sheet.get()) self->refresh();
    });
}

// The flight is read once so that rows and height describe the same one. The ticket must be
// replaced before reloadData, because the table's callbacks read flightTicket_.
void FlightTViewController::refresh() {
    const auto flight = currentFlight();
    flightTicket_ = ticketFor(flight);
    // Null until loadView has run; makeCard then works out the height itself.
    if (heightConstraints_) heightConstraints_->setConstant(cardHeight(ticketHeight(flight)));
    installTicketAction();
    tableView_->reloadData();
    fligthView_->putCurrentInfoFlight();
    if (transition_) {
        // The transition stores its own closed position, derived from the ticket's height, so it
        // would stay at the old flight's value without this.
        transition_->yPositionTicketClosed =
            FlightVControllerTransitioning::closedPosition(transition_->startYpos, ticketHeight(flight));
    }
}

void FlightTViewController::close() {
    if (transition_) transition_->isInteractive = false;
    dismiss(true);
}

void FlightTViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Posted on the import context's queue: the sheet is reached again only on the main queue.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, [sheet = platform::ui::WeakRef<FlightTViewController>(this)](const auto&) { scheduleRefresh(sheet); },
        IndoorModuleNotifications::FlightUpdateInfoNotification);
}

void FlightTViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    FlightTicketStateNotification::post(FlightTicketState::open);
}

void FlightTViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void FlightTViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    FlightTicketStateNotification::post(FlightTicketState::close);
}

// Zero rows without a ticket is what keeps cellForRow and heightForRow from being called, as both
// use flightTicket_ unchecked.
int FlightTViewController::numberOfRows(platform::ui::TableView&, int) {
    return flightTicket_ ? static_cast<int>(flightTicket_->cells().size()) : 0;
}

std::shared_ptr<platform::ui::TableViewCell> FlightTViewController::cellForRow(platform::ui::TableView&,
                                                                               platform::ui::IndexPath indexPath) {
    // The ticket keeps its finished cells, and the same object is returned each time instead of a
    // reused one. The text a route button receives later therefore survives scrolling.
    const auto& cell = flightTicket_->cells().at(static_cast<std::size_t>(indexPath.row()));
    if (dynamic_cast<FlightBottonCell*>(cell.get())) {
        cell->setIsAccessibilityElement(false);
        cell->setAccessibilityElementsHidden(true);
    }
    return cell;
}

std::optional<double> FlightTViewController::heightForRow(platform::ui::TableView&, platform::ui::IndexPath indexPath) {
    return flightTicket_->cells().at(static_cast<std::size_t>(indexPath.row()))->preferredHeight();
}

}  // namespace palvexa
