// The flight ticket through the module on the sample airport: its rows at the departure and the
// arrival airport, the walking times from the user's indoor position, and the POI each button sends.
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Common/Constants.h"
#include "FlightScreensFixture.h"
#include "Module/FlightStatus.h"
#include "SamplePoiRows.h"
#include "ViewControllers/Flight/FlightTicket.h"
#include "ViewControllers/Flight/Views_Cells/ButtonFlightCell.h"
#include "ViewControllers/Flight/Views_Cells/FlightBottonCell.h"
#include "ViewControllers/Flight/Views_Cells/FlightNumberCell.h"
#include "ViewControllers/Flight/Views_Cells/FlightTerminalCell.h"
#include "ViewControllers/Flight/Views_Cells/InfoFlightCell.h"
#include "ViewControllers/Flight/Views_Cells/MyFlightCell.h"
#include "ViewControllers/Flight/Views_Cells/TakeOffLandCell.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::ui::SimulatedUser;

class GivenPosition final : public UserPositionSource {
public:
    // Holds a copy of one position and gives it at every call, whatever fixes the kit delivers
    // later.
    explicit GivenPosition(InLocation position) : position_(std::move(position)) {}
    std::optional<InLocation> userPosition() const override { return position_; }

private:
    InLocation position_;
};

class Tickets : public testing::FlightScreensTest {
protected:
    std::shared_ptr<FlightTicket> ticketOf(const platform::Value::Dictionary& flight) {
        // The helper runs the completion first, so the flight read from the module below already
        // has what the store adds to it, such as terminal names.
        setFlight(flight);
        // A non-fatal check, since the fatal kind returns without a value and cannot be used in a
        // function that answers one.
        EXPECT_TRUE(IndoorModule::shared().flight());
        return FlightTicket::make(IndoorModule::shared().flight(), false, processFlightTicketNeighbours());
    }

    // The kinds of rows, top to bottom: M(y flight), N(umber), T(ake-off/landing), A(irport),
    // B(utton), I(nfo), E(nd strip).
    static std::string rowKinds(const FlightTicket& ticket) {
        std::string kinds;
        for (const auto& cell : ticket.cells()) {
            const auto* row = cell.get();
            // An unknown row becomes a question mark instead of being skipped, so a new kind of
            // row makes the expected strings fail rather than pass unnoticed.
            kinds += dynamic_cast<const MyFlightCell*>(row)         ? 'M'
                     : dynamic_cast<const FlightNumberCell*>(row)   ? 'N'
                     : dynamic_cast<const TakeOffLandCell*>(row)    ? 'T'
                     : dynamic_cast<const FlightTerminalCell*>(row) ? 'A'
                     : dynamic_cast<const ButtonFlightCell*>(row)   ? 'B'
                     : dynamic_cast<const InfoFlightCell*>(row)     ? 'I'
                     : dynamic_cast<const FlightBottonCell*>(row)   ? 'E'
                                                                    : '?';
        }
        return kinds;
    }

    // The order is that of the ticket from top to bottom: for the sample departure index 0 is the
    // desk and 1 the gate. The pointers do not own the rows, so the ticket must outlive them.
    static std::vector<ButtonFlightCell*> buttonRows(const FlightTicket& ticket) {
        std::vector<ButtonFlightCell*> rows;
        for (const auto& cell : ticket.cells()) {
            if (auto* row = dynamic_cast<ButtonFlightCell*>(cell.get())) rows.push_back(row);
        }
        return rows;
    }

    // A place at the end of the passport control's edge, on its level (the graph's height / 5).
    static PlainPointToVisit placePastTheControls() {
        const auto graph = nlohmann::json::parse(testing::SampleFlights::get().places.graph);
        for (const auto& edge : graph["features"]) {
            // The empty default lets edges that carry no type be passed over instead of raising an
            // error.
            if (edge["properties"].value("type", "") != "passport_control") continue;
            // A point is longitude, latitude and height, in that order, and the last one is where
            // the walker has left the control behind.
            const auto& end = edge["geometry"]["coordinates"].back();
            PlainPointToVisit place;
            place.idValue = 99001;
            place.lonValue = end[0].get<double>();
            place.latValue = end[1].get<double>();
            // Rounds to the nearest level instead of cutting off, so a quotient just under a whole
            // number, such as 1.9999, still gives 2.
            place.levelValue = std::llround(end[2].get<double>() / 5);
            place.buildingValue = std::stoll(edge["properties"]["building_id"].get<std::string>());
            return place;
        }
        throw std::runtime_error("the sample graph has no passport control");
    }

    template <class Row>
    static Row& rowAt(const FlightTicket& ticket, std::size_t index) {
        // A wrong index or a row of another kind throws here and fails the test at once, instead
        // of leaving a bad reference to be read later.
        return dynamic_cast<Row&>(*ticket.cells().at(index));
    }

    // Puts the ticket's rows on screen, so taps reach its buttons.
    void showRows(const FlightTicket& ticket) {
        // Rows are stacked by their preferred heights so that none covers another, and the buttons
        // must be in a window for a simulated tap to find them.
        double y = 0;
        for (const auto& cell : ticket.cells()) {
            cell->setFrame({0, y, 390, cell->preferredHeight()});
            window->addSubview(cell);
            y += cell->preferredHeight();
        }
        window->layoutIfNeeded();
    }
};

TEST_F(Tickets, RowsFollowWhetherTheOpenAirportIsTheDepartureOrTheArrival) {
    const auto departure = ticketOf(testing::SampleFlights::get().departure);
    // The letters double as the indexes used below: N is row 1, T row 2 and the origin airport's A
    // row 3. Both buttons come before the first end strip, in the departure airport's half.
    EXPECT_EQ(rowKinds(*departure), "MNTABBETAE") << "desk and gate buttons, no baggage row";
    const auto& flight = departure->flight();
    // Two button rows of 105 on a base of 448 make 658.
    EXPECT_DOUBLE_EQ(flight.ticketHeight("TEST"), 448 + 2 * 105);
    auto& number = rowAt<FlightNumberCell>(*departure, 1);
    EXPECT_EQ(number.numberLabel().text(), "PX1234");
    EXPECT_EQ(number.companyLabel().text(), "Pruebas Air");
    EXPECT_EQ(number.lastCallLabel().text(), platform::uppercased(palvexa::text(FlightStatus::EMB)))
        << "the departure's";
    EXPECT_EQ(number.lastCallLabel().textColor(), Constants::Color::greenText);
    auto& origin = rowAt<FlightTerminalCell>(*departure, 3);
    EXPECT_EQ(origin.airportNameLabel().text(), "AEROPUERTO DE PRUEBAS");
    EXPECT_EQ(origin.iataTerminalLabel().text(), "TST - " + *flight.origenTermName) << "completed from the store";
    const auto buttons = buttonRows(*departure);
    EXPECT_EQ(buttons[0]->button().backgroundColor(), platform::ui::Color::white()) << "a gate POI follows";
    EXPECT_EQ(buttons[1]->timeLabel().text(), "14:50");
    EXPECT_EQ(rowAt<TakeOffLandCell>(*departure, 2).timeLabel().text(), "15:45") << "late: the estimate";

    const auto arrival = ticketOf(testing::SampleFlights::get().arrival);
    // The single button now stands in the second half, under the arrival airport, since that is
    // the airport that is open.
    EXPECT_EQ(rowKinds(*arrival), "MNTAETABE") << "a baggage button at the arrival airport";
    EXPECT_EQ(rowAt<FlightNumberCell>(*arrival, 1).lastCallLabel().textColor(), Constants::Color::blackCoorBlue);
    EXPECT_EQ(buttonRows(*arrival)[0]->button().mainLabelText(), "Hall B  Carousel 7");

    const auto bare = ticketOf(testing::SampleFlights::get().bare);
    // With neither desk, gate nor baggage buttons the two halves keep only their fixed rows.
    EXPECT_EQ(rowKinds(*bare), "MNTAETAE");
    EXPECT_EQ(rowAt<FlightNumberCell>(*bare, 1).companyLabel().text(), "");
}

TEST_F(Tickets, WalkingTimesComeFromTheKitsIndoorFixOnTheTicketsOwnContext) {
    setFlight(testing::SampleFlights::get().departure);
    const auto flight = IndoorModule::shared().flight();
    const auto expectTitlesAlone = [&](const char* where) {
        const auto ticket = FlightTicket::make(flight, false, processFlightTicketNeighbours());
        // Any walking time on its way would arrive during this run, so the labels still being
        // empty afterwards means that none is coming, not that it is late.
        executor.runUntilIdle();
        ASSERT_EQ(buttonRows(*ticket).size(), 2u);
        for (auto* row : buttonRows(*ticket)) {
            EXPECT_FALSE(row->button().detailLabelText()) << where;
            EXPECT_TRUE(row->button().detailLabel().isHidden()) << where;
        }
    };
    // Guards the first case: a position left from elsewhere would make it test something other
    // than a missing position.
    ASSERT_FALSE(userPosition());
    expectTitlesAlone("without position");
    kitFixOutdoors();
    ASSERT_TRUE(userPosition());
    ASSERT_EQ(userPosition()->status, InLocation::Status::outdoor);
    expectTitlesAlone("outdoors");

    // The kit places the user in the first terminal, at the security control's place.
    kitFixAt(testing::SampleFlights::get().places.places.at(0)->idPoi());
    // Keeps the position the ticket will start from, so the expected routes are computed from
    // exactly the same place.
    const auto origin = userPosition();
    ASSERT_TRUE(origin && origin->isIndoor);
    ASSERT_EQ(origin->status, InLocation::Status::indoor);
    const auto ticket = FlightTicket::make(flight, false, processFlightTicketNeighbours());
    const auto buttons = buttonRows(*ticket);
    ASSERT_EQ(buttons.size(), 2u);
    // Must be checked before the queues run. The ticket is complete without its times, and they
    // are filled in afterwards.
    EXPECT_FALSE(buttons[0]->button().detailLabelText()) << "answered later, on the main queue";

    executor.runUntilIdle();
    // The expected times come from a separate calculator over the same data, so the test does not
    // hold fixed minutes that would change with the sample airport.
    const auto toDesk = routeTo(*origin, *flight->checkPoi);
    const auto toGate = routeTo(*origin, *flight->gatePoi);
    ASSERT_TRUE(toDesk && toGate);
    EXPECT_EQ(buttons[0]->button().detailLabelText(), toDesk->timeText(true));
    EXPECT_EQ(buttons[1]->button().detailLabelText(), toGate->timeText(true));
    EXPECT_FALSE(buttons[0]->button().detailLabel().isHidden());
}

TEST_F(Tickets, WalkingTimesStartFromThePositionTheTicketIsGiven) {
    setFlight(testing::SampleFlights::get().departure);
    const auto flight = IndoorModule::shared().flight();
    kitFixAt(*flight->checkPoi);
    // Captures the indoor position by value before the next fix moves the module's user outdoors.
    const auto atTheDesk = userPosition();
    ASSERT_TRUE(atTheDesk && atTheDesk->isIndoor);
    kitFixOutdoors();
    ASSERT_FALSE(userPosition()->isIndoor) << "the module's position: no walking times from there";

    auto neighbours = processFlightTicketNeighbours();
    // Only the position source is replaced. If the ticket still asked the module, the outdoor fix
    // would leave the button without a time and the last check would fail.
    neighbours.position = std::make_shared<GivenPosition>(*atTheDesk);
    const auto ticket = FlightTicket::make(flight, false, neighbours);
    executor.runUntilIdle();
    const auto toGate = routeTo(*atTheDesk, *flight->gatePoi);
    ASSERT_TRUE(toGate);
    EXPECT_EQ(buttonRows(*ticket).at(1)->button().detailLabelText(), toGate->timeText(true));
}

TEST_F(Tickets, WalkingTimesIncludeTheOpenAirportsControlWaits) {
    // A gate past both controls: where the passport control ends in the routing graph.
    const auto gate = std::make_shared<PlainPointToVisit>(placePastTheControls());
    // The new gate has to be saved before the flight is set, because the flight refers to it by id
    // and the store is where that id is looked up.
    view->performAndWait([&] {
        testing::insertPoiRows(*view, {gate});
        ASSERT_TRUE(view->save());
    });
    // Works on a copy, as the sample dictionaries are made once and shared by the tests of the
    // process.
    auto departure = testing::SampleFlights::get().departure;
    departure["puertaPrimeraPoi"] = platform::Value(std::to_string(gate->idPoi()));
    setFlight(departure);
    airportControls = AirportControls{};
    for (const auto& id : testing::SampleFlights::get().places.controlIds) {
        // Half an hour at each control is far more than rounding to minutes could hide, so the
        // waits must show in the text.
        airportControls->controls.push_back(Control{.default_wait_s = 1800, .id = id});
    }

    kitFixAt(*IndoorModule::shared().flight()->checkPoi);
    const auto origin = userPosition();
    ASSERT_TRUE(origin && origin->isIndoor);
    const auto ticket = FlightTicket::make(IndoorModule::shared().flight(), false, processFlightTicketNeighbours());
    executor.runUntilIdle();
    const auto withWaits = routeTo(*origin, gate, airportControls);
    const auto plainWalk = routeTo(*origin, gate);
    ASSERT_TRUE(withWaits && plainWalk);
    // Shows that the case means something: on a way around the controls both times would be equal,
    // and the last check would pass even if the waits were ignored.
    ASSERT_NE(withWaits->timeText(true), plainWalk->timeText(true)) << "the walk passes both controls";
    EXPECT_EQ(buttonRows(*ticket).at(1)->button().detailLabelText(), withWaits->timeText(true));
}

TEST_F(Tickets, EachButtonSendsItsOwnFlightsPlaceWhateverTheModuleHoldsNow) {
    const auto departure = ticketOf(testing::SampleFlights::get().departure);
    // The ids are copied before the module's flight changes, so the expectation cannot follow that
    // change.
    const auto ids = std::make_pair(*departure->flight().checkPoi, *departure->flight().gatePoi);
    std::vector<std::int64_t> sent;
    departure->action = [&](std::int64_t id) { sent.push_back(id); };
    showRows(*departure);
    const auto buttons = buttonRows(*departure);

    // The module moves on to another flight and then to none while the old ticket stays on screen.
    // Both buttons must still answer from the flight the ticket was made with.
    setFlight(testing::SampleFlights::get().arrival);
    EXPECT_TRUE(SimulatedUser::tap(buttons[0]->button()));
    setFlight(std::nullopt);
    EXPECT_TRUE(SimulatedUser::tap(buttons[1]->button()));
    EXPECT_EQ(sent, (std::vector<std::int64_t>{ids.first, ids.second})) << "never another flight's, never 0";

    // The button still accepts the tap, hence the true result, but the ticket has nobody to tell
    // and the list stays at two ids.
    departure->action = nullptr;
    EXPECT_TRUE(SimulatedUser::tap(buttons[0]->button())) << "no action: nothing is sent";
    EXPECT_EQ(sent.size(), 2u);
}

}  // namespace
}  // namespace palvexa
