/*
 * Turns one flight into a finished list of table rows and adds walking times to the buttons among
 * them. make() first constructs the ticket, which builds the rows, and then wires the buttons, a
 * step that needs a shared owner to exist. Each walking time starts on the main queue, is fetched
 * and routed on a background context, and returns to the main queue as plain text. Rows are not
 * rebuilt for new flight data: that takes a new ticket.
 */
#include "ViewControllers/Flight/FlightTicket.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "Module/FlightStatus.h"
#include "ViewControllers/Flight/Views_Cells/ButtonFlightCell.h"
#include "ViewControllers/Flight/Views_Cells/FlightBottonCell.h"
#include "ViewControllers/Flight/Views_Cells/FlightNumberCell.h"
#include "ViewControllers/Flight/Views_Cells/FlightTerminalCell.h"
#include "ViewControllers/Flight/Views_Cells/InfoFlightCell.h"
#include "ViewControllers/Flight/Views_Cells/MyFlightCell.h"
#include "ViewControllers/Flight/Views_Cells/TakeOffLandCell.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/store/Predicate.h"

namespace palvexa {

namespace {

// The IATA code in bold and, when there is a terminal name, " - " and the name.
platform::ui::AttributedString terminalLine(const std::string& iata, const std::optional<std::string>& terminal) {
    // Both fonts go through the font metrics, so the whole line follows the user's text size.
    const auto metrics = platform::ui::FontMetrics::defaultMetrics();
    platform::ui::TextAttributes bold;
    bold.font = metrics.scaledFont(Fonts::sourceSansBold16());
    platform::ui::AttributedString line(iata, bold);
    if (terminal) {
        platform::ui::TextAttributes regular;
        regular.font = metrics.scaledFont(Fonts::sourceSansRegular16());
        line.append(" - " + *terminal, regular);
    }
    return line;
}

// The arrival's status when it names one, else the departure's.
std::optional<FlightStatus> ticketStatus(const Flight& flight) {
    if (flight.arrivalState) {
        // A state that flightStatusFromRaw does not recognise falls through to the departure's
        // instead of leaving the ticket without a status.
        if (const auto status = flightStatusFromRaw(*flight.arrivalState)) return status;
    }
    if (flight.departureState) return flightStatusFromRaw(*flight.departureState);
    return std::nullopt;
}

std::shared_ptr<FlightTerminalCell> terminalCell(bool embeded, const std::string& airportName, const std::string& iata,
                                                 const std::optional<std::string>& terminal) {
    auto cell = std::make_shared<FlightTerminalCell>(embeded, std::nullopt);
    cell->airportNameLabel().setText(platform::uppercased(airportName));
    cell->iataTerminalLabel().setAttributedText(terminalLine(iata, terminal));
    return cell;
}

std::shared_ptr<TakeOffLandCell> takeOffLandCell(bool embeded, bool takeOff, std::optional<double> program,
                                                 std::optional<double> estimate) {
    auto cell = std::make_shared<TakeOffLandCell>(embeded, std::nullopt);
    cell->isTakeOff(takeOff);
    cell->programTime(program, estimate);
    return cell;
}

}  // namespace

// A missing source, no open airport, and a missing or empty code all give the placeholder. Callers
// that compare codes pass a single letter, which cannot equal a four-letter ICAO code; an empty
// string could match a flight whose code is empty.
std::string openAirportCode(const OpenAirportSource* airport, const std::string& placeholder) {
    const auto open = airport ? airport->openAirport() : nullptr;
    const auto icao = open ? open->icao() : std::nullopt;
    return icao && !icao->empty() ? *icao : placeholder;
}

// Uses the same placeholder as buildCells, so the height and the rows judge alike whether the
// flight touches the open airport.
double ticketBaseHeight(const std::shared_ptr<const Flight>& flight, const OpenAirportSource* airport) {
    constexpr double withoutFlight = 705;
    return flight ? flight->ticketHeight(openAirportCode(airport, "A")) : withoutFlight;
}

std::shared_ptr<FlightTicket> FlightTicket::make(std::shared_ptr<const Flight> flight, bool embeded,
                                                 FlightTicketNeighbours neighbours) {
    std::shared_ptr<FlightTicket> ticket(new FlightTicket(std::move(flight), embeded, std::move(neighbours)));
    // Cannot move into the constructor: weak_from_this() is empty until a shared_ptr owns the
    // ticket, and the button actions would then find no ticket to call.
    ticket->wireButtons();
    return ticket;
}

// The flight must not be null, since buildCells dereferences it at once.
FlightTicket::FlightTicket(std::shared_ptr<const Flight> flight, bool embeded, FlightTicketNeighbours neighbours)
    : flight_(std::move(flight)), embeded_(embeded), neighbours_(std::move(neighbours)) {
    // Both read here on the main queue: the router reads them later on the background context.
    const auto openAirport = neighbours_.airport ? neighbours_.airport->openAirport() : nullptr;
    const auto controls = neighbours_.store ? neighbours_.store->openAirportControls() : std::nullopt;
    // The sources return the values captured here, so an airport opened later does not reach this
    // ticket's router.
    RouteCalculator::Sources sources;
    sources.openAirport = [openAirport] { return openAirport; };
    sources.openAirportControls = [controls] { return controls; };
    routeCalculator_ =
        std::make_shared<RouteCalculator>(openAirportCode(neighbours_.airport.get(), ""), std::move(sources));
    buildCells();
}

// Builds the rows top to bottom in display order, departure first and then arrival. With LEBL
// open, a flight from LEMD to LEBL has `departure` false and `arrival` true: its check-in and gate
// rows are plain, and only the baggage row can carry a button.
void FlightTicket::buildCells() {
    const Flight& flight = *flight_;
    const std::string openIcao = openAirportCode(neighbours_.airport.get(), "A");
    const bool departure = flight.icaoOrigin == openIcao;
    const bool arrival = flight.icaoDestination == openIcao;

    cells_.push_back(std::make_shared<MyFlightCell>());

    auto number = std::make_shared<FlightNumberCell>(embeded_, std::nullopt);
    number->numberLabel().setText(flight.companyCode + flight.number);
    number->companyLabel().setText(flight.company ? platform::capitalized(*flight.company) : "");
    if (const auto status = ticketStatus(flight)) {
        number->lastCallLabel().setText(platform::uppercased(text(*status)));
        number->lastCallLabel().setTextColor(ticketColour(*status, embeded_));
    }
    cells_.push_back(number);

    cells_.push_back(takeOffLandCell(embeded_, true, flight.exitProgamDate, flight.exitEstimateDate));
    // When both terminal values are missing, the line shows the IATA code alone.
    cells_.push_back(terminalCell(embeded_, flight.airportNameOrigin, flight.iataOrigin,
                                  flight.origenTermName ? flight.origenTermName : flight.terminalOrigin));

    // The name decides whether the row exists, while the airport and the POI only decide whether
    // it has a button. The gate and baggage rows follow the same split.
    if (flight.checkingStartName) {
        addPlaceRow(departure && flight.checkPoi, flight.gatePoi.has_value(), FlightKindCell::cheking,
                    flight.checkingString(), std::nullopt, std::nullopt, checkInButton_);
    }
    if (flight.gateName) {
        addPlaceRow(departure && flight.gatePoi, false, FlightKindCell::boarding, *flight.gateName, std::nullopt,
                    flight.boardingProgramDate, gateButton_);
    }
    cells_.push_back(std::make_shared<FlightBottonCell>(embeded_, std::nullopt, false));

    cells_.push_back(takeOffLandCell(embeded_, false, flight.arrivalProgramDate, flight.arrivalEstimateDate));
    cells_.push_back(
        terminalCell(embeded_, flight.airportNameDestination, flight.iataDestination,
                     flight.destinationTermName ? flight.destinationTermName : flight.terminalDestination));
    // Both names are needed, because the row shows the hall as well as the carousels; with either
    // one missing it is left out.
    if (flight.hallDestinationName && flight.carrouselsName) {
        addPlaceRow(arrival && flight.baggagePoi, false, FlightKindCell::baggage, *flight.carrouselsName,
                    flight.hallDestinationName, std::nullopt, baggageButton_);
    }
    cells_.push_back(std::make_shared<FlightBottonCell>(embeded_, std::nullopt, true));
}

// `button` is an output, set only for a row with a button. Otherwise it stays null, which
// wireButtons and calculateTimeRoute take as nothing to do.
void FlightTicket::addPlaceRow(bool withButton, bool isFirst, FlightKindCell kind, const std::string& suffix,
                               const std::optional<std::string>& hall, std::optional<double> time,
                               std::shared_ptr<RouteButton>& button) {
    if (withButton) {
        auto cell = std::make_shared<ButtonFlightCell>(embeded_, std::nullopt, isFirst);
        cell->setKind(kind, suffix, hall, time);
        // Points at the button but shares ownership of the whole cell, so the button cannot
        // outlive the cell it is part of. A weak_ptr made from it expires when the last owner of
        // the cell lets go.
        button = std::shared_ptr<RouteButton>(cell, &cell->button());
        cells_.push_back(cell);
    } else {
        auto cell = std::make_shared<InfoFlightCell>(embeded_, std::nullopt);
        cell->setKind(kind, suffix, hall, time);
        cells_.push_back(cell);
    }
}

void FlightTicket::wireButtons() {
    // The ticket owns the cells, which own the buttons and these actions, so a strong pointer here
    // would close a cycle. Locking it during a tap also keeps the ticket alive until the handler
    // returns.
    const std::weak_ptr<FlightTicket> weak = weak_from_this();
    const auto wire = [&](const std::shared_ptr<RouteButton>& button, void (FlightTicket::*tap)()) {
        if (!button) return;
        button->addAction(
            [weak, tap](platform::ui::Control&) {
                if (const auto ticket = weak.lock()) ((*ticket).*tap)();
            },
            platform::ui::kTouchUpInside);
    };
    wire(checkInButton_, &FlightTicket::checkingButton);
    wire(gateButton_, &FlightTicket::bordingButton);
    wire(baggageButton_, &FlightTicket::baggageButton);
    // Check-in and gate lie at the origin, baggage at the destination, so each call passes the
    // airport its POI belongs to.
    calculateTimeRoute(checkInButton_, flight_->checkPoi, flight_->icaoOrigin);
    calculateTimeRoute(gateButton_, flight_->gatePoi, flight_->icaoOrigin);
    calculateTimeRoute(baggageButton_, flight_->baggagePoi, flight_->icaoDestination);
}

// The owner sets `action` after make() returns; until then a tap does nothing.
void FlightTicket::send(std::optional<std::int64_t> idPoi) const {
    if (action && idPoi) action(*idPoi);
}

void FlightTicket::checkingButton() { send(flight_->checkPoi); }
void FlightTicket::bordingButton() { send(flight_->gatePoi); }
void FlightTicket::baggageButton() { send(flight_->baggagePoi); }

// Created on first use and then shared by the ticket's buttons, so a ticket with no walk to
// compute opens no context.
std::shared_ptr<platform::ManagedObjectContext> FlightTicket::backMoc() {
    if (!backMoc_ && neighbours_.store) backMoc_ = neighbours_.store->newBackgroundContext();
    return backMoc_;
}

// Every missing input ends the call early, and the button then stays usable without a walking
// time. The position is read once, so the time does not follow the user as they move.
void FlightTicket::calculateTimeRoute(const std::shared_ptr<RouteButton>& button, std::optional<std::int64_t> idPoi,
                                      const std::string& icao) {
    if (!button || !idPoi) return;
    if (icao != openAirportCode(neighbours_.airport.get(), "C")) return;
    const auto position = neighbours_.position ? neighbours_.position->userPosition() : std::nullopt;
    if (!position || !position->isIndoor) return;
    const auto context = backMoc();
    if (!context) return;
    const std::int64_t id = *idPoi;
    const PMROption option = neighbours_.routeOption ? neighbours_.routeOption->routeOption() : PMROption{};
    // The queued work holds the router, not the ticket: the rows are views, released on the main queue only.
    const std::weak_ptr<RouteButton> target = button;
    // The block captures the context too, so it lives until the work is done even if the ticket
    // has already been replaced. Everything else is copied in, and nothing here reads the ticket
    // from the background queue.
    context->perform([router = routeCalculator_, context, target, id, option, origin = *position] {
        auto request = _Poi::fetchRequest();
        request.predicate = platform::key("idPoi") == platform::Value(id);
        const auto pois = context->fetch(request);
        // A failed fetch and an id the store does not hold both leave the button as it was.
        if (!pois || pois->empty()) return;
        // The router answers an indoor origin on this queue before the call returns.
        router->routeFrom(origin, {pointToVisit(pois->front())}, option,
                          [target](bool ok, std::optional<Route> route, bool) {
                              if (!ok || !route) return;
                              // The text is made before the hop, so only a string and a weak
                              // pointer cross to the main queue.
                              platform::DispatchQueue::main().async([target, time = route->timeText(true)] {
                                  const auto button = target.lock();
                                  // The rows may have been replaced while the route was being
                                  // computed; the result is then dropped.
                                  if (!button) return;
                                  button->setDetailLabelText(time);
                                  button->configureTraitCollection();
                                  button->layoutIfNeeded();
                              });
                          });
    });
}

}  // namespace palvexa
