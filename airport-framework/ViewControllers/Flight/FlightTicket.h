#pragma once
// One flight as the ordered rows of its ticket, and the ticket's walking-time buttons: each shows
// how long the walk from the user's indoor position to the check-in desk, the gate or the baggage
// carousel takes, and a tap hands that place's POI id to whoever shows the ticket. The open
// airport decides which rows carry a button: desk and gate at the departure airport, the carousel
// at the arrival airport. The open airport, position, route option and store are its neighbours'.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/RouteModel/RouteCalculator.h"
#include "Module/Flight.h"
#include "ViewControllers/Flight/FlightNeighbours.h"
#include "ViewControllers/Flight/Views_Cells/FlightKindCell.h"
#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"
#include "ViewControllers/Views/RouteButton.h"

namespace palvexa {

class FlightTicket : public std::enable_shared_from_this<FlightTicket> {
public:
    // `embeded`: inside the search start screen (true) or in the pull-up sheet (false). Builds
    // the rows, wires the buttons and asks the walking times. Main queue.
    static std::shared_ptr<FlightTicket> make(std::shared_ptr<const Flight> flight, bool embeded,
                                              FlightTicketNeighbours neighbours);
    FlightTicket(const FlightTicket&) = delete;
    FlightTicket& operator=(const FlightTicket&) = delete;

    const std::vector<std::shared_ptr<FlightTicketCell>>& cells() const { return cells_; }
    const Flight& flight() const { return *flight_; }

    // Run with the POI id of a tapped button's place; taps do nothing without it.
    std::function<void(std::int64_t idPoi)> action;

    // The button actions: each sends the place of this ticket's own flight.
    void checkingButton();
    void bordingButton();
    void baggageButton();

    // Writes the walking time to the place on the button later, when the airport is the open one,
    // the user is indoors and a route is found; otherwise leaves the button as it is.
    void calculateTimeRoute(const std::shared_ptr<RouteButton>& button, std::optional<std::int64_t> idPoi,
                            const std::string& icao);

private:
    FlightTicket(std::shared_ptr<const Flight> flight, bool embeded, FlightTicketNeighbours neighbours);
    void buildCells();
    // A row with a walking-time button where the place has a POI at the open airport, else a plain
    // information row.
    void addPlaceRow(bool withButton, bool isFirst, FlightKindCell kind, const std::string& suffix,
                     const std::optional<std::string>& hall, std::optional<double> time,
                     std::shared_ptr<RouteButton>& button);
    void wireButtons();
    std::shared_ptr<platform::ManagedObjectContext> backMoc();
    void send(std::optional<std::int64_t> idPoi) const;

    std::shared_ptr<const Flight> flight_;
    bool embeded_;
    FlightTicketNeighbours neighbours_;
    std::vector<std::shared_ptr<FlightTicketCell>> cells_;
    std::shared_ptr<RouteButton> checkInButton_, gateButton_, baggageButton_;
    std::shared_ptr<RouteCalculator> routeCalculator_;  // used on the background context only
    std::shared_ptr<platform::ManagedObjectContext> backMoc_;
};

// The ICAO code of the open airport, or the placeholder when none is open or it has none.
std::string openAirportCode(const OpenAirportSource* airport, const std::string& placeholder);
// The height of the flight's ticket at the open airport, or 705 without a flight.
double ticketBaseHeight(const std::shared_ptr<const Flight>& flight, const OpenAirportSource* airport);

}  // namespace palvexa
