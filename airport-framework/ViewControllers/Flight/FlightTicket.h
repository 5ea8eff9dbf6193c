#pragma once
// One flight as the ordered rows of its ticket, and the ticket's walking-time buttons: each shows
// how long the walk from the user's indoor position to the check-in desk, the gate or the baggage
// carousel takes, and a tap hands that place's POI id to whoever shows the ticket. The open
// airport decides which rows carry a button: desk and gate at the departure airport, the carousel
// at the arrival airport.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/RouteModel/RouteCalculator.h"
#include "Module/Flight.h"
#include "ViewControllers/Flight/Views_Cells/TicketCellParts.h"
#include "ViewControllers/Views/RouteButton.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

class FlightTicket : public std::enable_shared_from_this<FlightTicket> {
public:
    // `embeded`: inside the search start screen (true) or in the pull-up sheet (false). Builds
    // the rows, wires the buttons and asks the walking times. Main queue.
    static std::shared_ptr<FlightTicket> make(std::shared_ptr<const Flight> flight, bool embeded);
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
    FlightTicket(std::shared_ptr<const Flight> flight, bool embeded);
    void buildCells();
    void wireButtons();
    std::shared_ptr<platform::ManagedObjectContext> backMoc();
    void send(std::optional<std::int64_t> idPoi) const;

    std::shared_ptr<const Flight> flight_;
    bool embeded_;
    std::vector<std::shared_ptr<FlightTicketCell>> cells_;
    std::shared_ptr<RouteButton> checkInButton_, gateButton_, baggageButton_;
    std::unique_ptr<RouteCalculator> routeCalculator_;
    std::shared_ptr<platform::ManagedObjectContext> backMoc_;
};

// The ICAO code of the airport open in the map, or the placeholder when none is open or it has none.
std::string openAirportCode(const std::string& placeholder);
// The height of the flight's ticket at the open airport, or 705 without a flight.
double ticketBaseHeight(const std::shared_ptr<const Flight>& flight);

}  // namespace palvexa
