#pragma once
// The pull-up sheet with the user's flight ticket over the map: a white card on the bottom edge
// with the flight summary on top and the ticket's rows below. It follows new flight data, tells
// the host when it has appeared and disappeared ("FlightTicketStateChanged"), closes on its close
// button or a downward swipe, and a walking-time button closes it and then opens that POI on the map.
// The flight and what its ticket reads come from its neighbours.
#include <memory>

#include "Module/Flight.h"
#include "ViewControllers/Flight/FlightNeighbours.h"
#include "ViewControllers/Flight/FlightTicket.h"
#include "ViewControllers/Flight/FlightTicketMap.h"
#include "ViewControllers/Flight/FlightVControllerTransitioning.h"
#include "ViewControllers/Views/FlightView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class FlightTViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
public:
    // Built around the current flight; without one the sheet has no rows. `map` opens the POI of a
    // tapped walking-time button; `transition`, when given, presents and dismisses the sheet.
    FlightTViewController(FlightSheetNeighbours neighbours, platform::ui::WeakRef<FlightTicketMap> map,
                          std::shared_ptr<FlightVControllerTransitioning> transition);
    ~FlightTViewController() override;

    // The card's height on the main screen for a ticket's height (ticketBaseHeight).
    static double cardHeight(double ticketHeight);

    const std::shared_ptr<FlightTicket>& flightTicket() const { return flightTicket_; }
    platform::ui::TableView& tableView() { return *tableView_; }
    platform::ui::Button& closeButton() { return *closeButton_; }
    FlightView& fligthView() { return *fligthView_; }
    const std::shared_ptr<platform::ui::LayoutConstraint>& heightConstraints() const { return heightConstraints_; }
    const std::shared_ptr<FlightVControllerTransitioning>& transition() const { return transition_; }

    // Observer of "flightUpdateInfoNotification", which arrives on the import context's queue:
    // schedules the refresh on the main queue and returns.
    void updateFlight();
    // Dismisses the sheet as a plain animation.
    void close();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

private:
    std::shared_ptr<const Flight> currentFlight() const;
    std::shared_ptr<FlightTicket> ticketFor(const std::shared_ptr<const Flight>& flight) const;
    double ticketHeight(const std::shared_ptr<const Flight>& flight) const;
    static void scheduleRefresh(platform::ui::WeakRef<FlightTViewController> sheet);
    void refresh();
    void installTicketAction();
    std::shared_ptr<platform::ui::View> makeCard(platform::ui::View& root);
    void styleCloseButton();

    FlightSheetNeighbours neighbours_;
    platform::ui::WeakRef<FlightTicketMap> indoorVC_;
    // Held strongly: it presents and dismisses this sheet.
    std::shared_ptr<FlightVControllerTransitioning> transition_;

    std::shared_ptr<platform::ui::TableView> tableView_;
    std::shared_ptr<platform::ui::Button> closeButton_;
    std::shared_ptr<FlightView> fligthView_;
    std::shared_ptr<FlightTicket> flightTicket_;
    std::shared_ptr<platform::ui::LayoutConstraint> heightConstraints_;
};

}  // namespace palvexa
