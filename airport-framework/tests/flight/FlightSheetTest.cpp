// The flight card on the stand-in map screen and the ticket sheet it opens: the card's forms, a
// tap or a drag pulling the sheet up, the host told when the sheet appears and disappears, the
// refresh on the main queue, a ticket button opening its POI on the map, and the pictures.
#include <gtest/gtest.h>

#include "Common/Constants.h"
#include "FlightScreensFixture.h"
#include "ViewControllers/Flight/FlightTViewController.h"
#include "ViewControllers/Flight/Views_Cells/ButtonFlightCell.h"
#include "ViewControllers/Flight/Views_Cells/FlightBottonCell.h"
#include "Module/FlightStatus.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::ui::ContentSizeCategory;
using platform::ui::Point;
using platform::ui::ShownViews;
using platform::ui::SimulatedUser;

// A flight handed to the card instead of the module's.
class GivenFlight final : public HostFlightSource {
public:
    explicit GivenFlight(std::shared_ptr<Flight> flight) : flight_(std::move(flight)) {}
    // The pointer handed in is answered as it is, null included; the tests use a null one to stand
    // for a source that holds no flight.
    std::shared_ptr<Flight> flight() const override { return flight_; }

private:
    std::shared_ptr<Flight> flight_;
};

// Reports itself as set, so a card without a flight takes its compact form instead of hiding. The
// count tells one run from several.
class CountedHostAction final : public HostFlightAction {
public:
    bool isSet() const override { return true; }
    void run() override { ++runs; }
    int runs = 0;
};

class FlightSheet : public testing::FlightScreensTest {
protected:
    // Null both when nothing is presented and when the presented screen is of another type. The
    // pointer does not own the sheet, so use it only while the sheet is presented.
    FlightTViewController* sheetOf(testing::CardHostScreen& map) {
        return dynamic_cast<FlightTViewController*>(map.presentedViewController());
    }

    // Drags the card up by `distance` points and lets go; answers the transition it drove.
    std::shared_ptr<FlightVControllerTransitioning> drag(testing::CardHostScreen& map, double distance) {
        // Screen y grows downwards, so dragging up subtracts: a distance of 149 from y 30 passes
        // -44.5 and lets go at -119.
        const Point start{100, 30};
        auto pan = SimulatedUser::startPan(*map.card, start);
        EXPECT_TRUE(pan.isValid());
        pan.moveTo({100, start.y - distance / 2});
        // Taken while the finger is still down, so callers can tell whether the drag built a
        // sheet, even if that sheet has gone again by the time they look. It is null when no
        // transition was made, as on the compact card.
        const auto transition = map.presenter->transition();
        pan.moveTo({100, start.y - distance});
        pan.end({100, start.y - distance});
        // One virtual second is longer than the longest travel of 0.7 seconds, so the sheet has
        // settled, open or returned, when the helper answers.
        executor.advanceBy(1);
        return transition;
    }

    // Changes one trait on a copy of the main screen's traits and puts the whole set back. The
    // screen is shared, so the size stays in force until it is set again; a test that goes on to
    // other checks has to restore it itself.
    void useTextSize(ContentSizeCategory category) {
        auto traits = platform::ui::Screen::main().traitCollection();
        traits.preferredContentSizeCategory = category;
        platform::ui::Screen::main().setTraitCollection(traits);
    }
};

TEST_F(FlightSheet, CardShowsTheFlightOrTheCompactFormOrNothing) {
    setFlight(testing::SampleFlights::get().departure);
    auto map = showMap();
    const auto& card = *map->card;
    EXPECT_FALSE(card.isHidden());
    EXPECT_EQ(card.timeLabel().text(), "15:45") << "the estimated departure";
    EXPECT_EQ(card.flightNumberLabel().text(), "PX1234");
    EXPECT_EQ(card.originIata().text(), "TST");
    EXPECT_EQ(card.destinationIata().text(), "BCN");
    EXPECT_EQ(card.rightLabel().textColor(), Constants::Color::blackCoorBlue) << "HOR, the flight's own state";
    EXPECT_EQ(card.accessibilityLabel(), "flight PX1234. 15 hr, 45 min");
    platform::ui::checkedPicture(*window, picturePath("card"));

    const int announced = flightAnnouncements;
    // With no announcement nothing tells the visible card to read the module again, which is why
    // its labels outlive the flight. Only a card made afterwards finds the module empty.
    setFlight(std::nullopt);
    EXPECT_EQ(flightAnnouncements, announced) << "clearing is not announced";
    EXPECT_EQ(card.flightNumberLabel().text(), "PX1234") << "the card keeps what it shows";

    EXPECT_TRUE(showMap()->card->isHidden()) << "no flight and no host action";
    int hostActions = 0;
    // The action must be set before the next card is made: the card shown just above found neither
    // a flight nor an action and hid itself.
    IndoorModule::shared().action = [&] { ++hostActions; };
    auto compact = showMap();
    EXPECT_TRUE(compact->card->isOld());
    EXPECT_EQ(compact->card->button().currentTitle(), "Mi vuelo");
    platform::ui::checkedPicture(*window, picturePath("card-compact"));
    EXPECT_TRUE(SimulatedUser::tap(*compact->card));
    EXPECT_EQ(hostActions, 1) << "a tap on the compact card runs the host's action";
    // The helper also checks that the pan itself is valid, so the finger does reach the compact
    // card; what is missing is the transition, and with it the sheet.
    EXPECT_FALSE(drag(*compact, 200)) << "and a drag builds no sheet";
    EXPECT_FALSE(compact->presentedViewController());
}

TEST_F(FlightSheet, CardAndSheetShowTheFlightAndRunTheActionTheirNeighboursGive) {
    // The module holds no flight and the host set no action on it.
    auto given = std::get<Flight>(Flight::fromDict(testing::SampleFlights::get().departure));
    // The leading zeros matter: the number is text and must reach the screen as PX0042, not as
    // PX42. Both this value and the state differ from the sample flight, so finding them proves
    // that the given source was read.
    given.number = "0042";
    given.state = rawValue(FlightStatus::CAN);
    auto neighbours = processFlightCardNeighbours();
    neighbours.flight = std::make_shared<GivenFlight>(std::make_shared<Flight>(given));
    auto map = showMap(neighbours);
    EXPECT_FALSE(map->card->isHidden());
    EXPECT_TRUE(ShownViews::withText(*window, "PX0042"));
    EXPECT_TRUE(ShownViews::withText(*window, platform::uppercased(text(FlightStatus::CAN))))
        << ::testing::PrintToString(ShownViews::texts(*window));
    EXPECT_TRUE(SimulatedUser::tap(*map->card));
    executor.advanceBy(1);
    ASSERT_TRUE(sheetOf(*map));
    EXPECT_TRUE(ShownViews::withText(*window, "PX0042")) << "the ticket's number row";
    EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, "close"));
    // Lets the closing travel finish before another map screen is put in the same window.
    executor.advanceBy(1);

    // No flight together with an action that is set selects the compact card, this time from the
    // neighbours alone, without touching the module.
    neighbours.flight = std::make_shared<GivenFlight>(nullptr);
    const auto action = std::make_shared<CountedHostAction>();
    neighbours.hostAction = action;
    showMap(neighbours);
    EXPECT_TRUE(ShownViews::tapText(*window, "Mi vuelo"));
    EXPECT_EQ(action->runs, 1);
}

TEST_F(FlightSheet, CardArrangementFollowsTheTextSize) {
    setFlight(testing::SampleFlights::get().departure);
    auto map = showMap();
    const auto& card = *map->card;
    // The labels give way in steps: at large everything shows, here the status goes first, and at
    // the accessibility size the flight number goes too while the side margins shrink from 16 to 8
    // points.
    useTextSize(ContentSizeCategory::extraExtraLarge);
    // The new arrangement is read from frames and hidden flags, so layout has to run after each
    // change of text size.
    map->view()->layoutIfNeeded();
    EXPECT_FALSE(card.flightNumberLabel().isHidden());
    EXPECT_TRUE(card.rightLabel().isHidden()) << "no room for the status";
    useTextSize(ContentSizeCategory::accessibilityExtraLarge);
    map->view()->layoutIfNeeded();
    EXPECT_TRUE(card.flightNumberLabel().isHidden());
    EXPECT_TRUE(card.rightLabel().isHidden());
    EXPECT_DOUBLE_EQ(card.timeLabel().frame().minX(), 8);
    EXPECT_DOUBLE_EQ(card.destinationIata().frame().maxX(), card.frame().size.width - 8);
    // Going back to the smaller size shows that the arrangement is worked out afresh each time:
    // the status returns and the margin is 16 again.
    useTextSize(ContentSizeCategory::large);
    map->view()->layoutIfNeeded();
    EXPECT_FALSE(card.rightLabel().isHidden());
    EXPECT_DOUBLE_EQ(card.timeLabel().frame().minX(), 16);
}

TEST_F(FlightSheet, ADragOpensTheSheetFromOneHundredFiftyPoints) {
    setFlight(testing::SampleFlights::get().departure);
    auto map = showMap();
    const auto returned = drag(*map, 149);
    ASSERT_TRUE(returned);
    EXPECT_FALSE(map->presentedViewController()) << "149 points return it";
    EXPECT_EQ(ticketStates, std::vector<std::string>{"close"}) << "it never appeared, it disappeared";
    // Drops the lone close of the returned drag, so the states checked below belong to the second
    // drag.
    ticketStates.clear();

    // Done step by step instead of through the helper, because the sheet's position has to be
    // checked while the finger is still down.
    auto pan = SimulatedUser::startPan(*map->card, {100, 30});
    pan.moveTo({100, 30 - 100});
    auto* sheet = sheetOf(*map);
    ASSERT_TRUE(sheet);
    const double closed = map->presenter->transition()->yPositionTicketClosed;
    EXPECT_DOUBLE_EQ(sheet->view()->frame().minY(), closed - 100) << "the sheet follows the finger";
    pan.end({100, 30 - 150});
    executor.advanceBy(1);
    EXPECT_EQ(sheetOf(*map), sheet) << "150 points complete it";
    EXPECT_DOUBLE_EQ(sheet->view()->frame().minY(), 0);
    EXPECT_EQ(ticketStates, std::vector<std::string>{"open"});
    EXPECT_DOUBLE_EQ(sheet->fligthView().alpha(), 0);
    EXPECT_DOUBLE_EQ(sheet->closeButton().alpha(), 1);

    // A downward swipe on the sheet itself is another way to close it, and the host hears of it
    // just as it does after a returned drag.
    EXPECT_TRUE(SimulatedUser::swipe(*sheet->view(), platform::ui::kSwipeDown));
    executor.advanceBy(1);
    EXPECT_FALSE(map->presentedViewController());
    EXPECT_EQ(ticketStates, (std::vector<std::string>{"open", "close"}));

    // The flight dropped while the card still shows it: a drag does nothing, a tap opens the
    // sheet at the no-flight height and without rows.
    setFlight(std::nullopt);
    EXPECT_FALSE(drag(*map, 200));
    EXPECT_FALSE(map->presentedViewController());
    EXPECT_TRUE(SimulatedUser::tap(*map->card));
    executor.advanceBy(1);
    ASSERT_TRUE(sheetOf(*map));
    // The no-flight height is 705 plus 20 points, so it differs from the 678 of a departure with
    // two button rows.
    EXPECT_DOUBLE_EQ(sheetOf(*map)->heightConstraints()->constant(), 725);
    EXPECT_EQ(sheetOf(*map)->tableView().numberOfRows(0), 0);
}

TEST_F(FlightSheet, ANewFlightRefreshesTheOpenSheetOnTheMainQueue) {
    setFlight(testing::SampleFlights::get().departure);
    auto map = showMap();
    EXPECT_TRUE(SimulatedUser::tap(*map->card));
    executor.advanceBy(1);
    auto* sheet = sheetOf(*map);
    ASSERT_TRUE(sheet);
    const auto first = sheet->flightTicket();
    // The base of 448, 105 for each of the departure's two button rows and 20 more give 678. The
    // arrival that follows has one button row, which makes 573.
    EXPECT_DOUBLE_EQ(sheet->heightConstraints()->constant(), 448 + 2 * 105 + 20);

    // Calls the module directly, since the fixture's helper would also run the completion and the
    // announcement, and the steps in between could not be watched.
    EXPECT_FALSE(IndoorModule::shared().setFlight(testing::SampleFlights::get().arrival));
    // The announcement arrives on the import context's queue; nothing on screen changes there.
    importContext->queue().async([] {});
    while (executor.pendingTaskCount() > 0 && sheet->flightTicket() == first) executor.runUntilIdle();
    // The loop above also ends when no tasks are left, so this check is what proves that the
    // ticket was really replaced.
    EXPECT_NE(sheet->flightTicket(), first);
    EXPECT_EQ(sheet->flightTicket()->flight().number, "5678");
    EXPECT_EQ(map->card->flightNumberLabel().text(), "PX5678");
    EXPECT_EQ(sheet->fligthView().flightNumberLabel().text(), "PX5678");
    EXPECT_DOUBLE_EQ(sheet->heightConstraints()->constant(), 448 + 105 + 20);
    // The resting position has to follow the new height too, or the sheet would later close to the
    // place that suited the departure. It is computed from 553, without the 20 points that the
    // height constraint adds.
    EXPECT_DOUBLE_EQ(sheet->transition()->yPositionTicketClosed,
                     FlightVControllerTransitioning::closedPosition(sheet->transition()->startYpos, 448 + 105));
}

TEST_F(FlightSheet, ObserversReachTheScreensOnlyOnTheMainQueue) {
    setFlight(testing::SampleFlights::get().departure);
    auto map = showMap();
    EXPECT_TRUE(SimulatedUser::tap(*map->card));
    executor.advanceBy(1);
    auto* sheet = sheetOf(*map);
    ASSERT_TRUE(sheet);
    const auto before = sheet->flightTicket();
    // Clearing is not announced, so the sheet still holds its old ticket here and the notification
    // posted by hand below is the only thing that can make it refresh.
    setFlight(std::nullopt);
    // Posted from another queue: neither the sheet nor the card is touched until the main queue runs.
    importContext->performAndWait(
        [] { platform::NotificationCenter::defaultCenter().post(IndoorModule::FlightUpdateInfoNotification); });
    // The post has returned by now, so its observers have been called. An unchanged ticket means
    // that they only queued their work for the main queue.
    EXPECT_EQ(sheet->flightTicket(), before);
    executor.runUntilIdle();
    EXPECT_FALSE(sheet->flightTicket()) << "the flight was dropped: no rows";
    EXPECT_EQ(sheet->tableView().numberOfRows(0), 0);
    EXPECT_DOUBLE_EQ(sheet->heightConstraints()->constant(), 725);
}

TEST_F(FlightSheet, ATicketButtonClosesTheSheetAndThenOpensItsPoi) {
    setFlight(testing::SampleFlights::get().departure);
    const auto gate = *IndoorModule::shared().flight()->gatePoi;
    // The fix must come before the sheet opens, because the ticket works out its walking times
    // from the user's position when it is made.
    kitFixAt(*IndoorModule::shared().flight()->checkPoi);
    auto map = showMap();
    EXPECT_TRUE(SimulatedUser::tap(*map->card));
    executor.advanceBy(1);
    auto* sheet = sheetOf(*map);
    ASSERT_TRUE(sheet);
    // Gives the rows their frames, without which the tap on the gate button further down would
    // have no place to land.
    sheet->view()->layoutIfNeeded();
    ButtonFlightCell* gateRow = nullptr;
    for (const auto& cell : sheet->flightTicket()->cells()) {
        // The departure has a desk button and a gate button of the same class, so the kind is what
        // tells them apart.
        if (auto* row = dynamic_cast<ButtonFlightCell*>(cell.get()); row && row->kind() == FlightKindCell::boarding)
            gateRow = row;
    }
    ASSERT_TRUE(gateRow);
    const auto walk = routeTo(*userPosition(), gate);
    ASSERT_TRUE(walk);
    EXPECT_EQ(gateRow->button().detailLabelText(), walk->timeText(true)) << "the walk from the desk";
    EXPECT_TRUE(SimulatedUser::tap(gateRow->button()));
    EXPECT_TRUE(map->openedPois.empty()) << "only once the sheet is gone";
    // Stops just short of the 0.7 second closing travel. The next step reaches 0.79 seconds, and
    // by then the sheet is gone and the POI has been sent exactly once.
    executor.advanceBy(0.69);
    EXPECT_TRUE(map->openedPois.empty());
    executor.advanceBy(0.1);
    EXPECT_FALSE(map->presentedViewController());
    EXPECT_EQ(map->openedPois, std::vector<std::int64_t>{gate});
}

TEST_F(FlightSheet, TransitionGeometryAndFades) {
    // Fixes the screen size, because the expected numbers depend on its height: 700 - (812 - 600)
    // = 488. A height of 800 is held to 812 - 20 = 792, which gives 700 - 20 = 680.
    platform::ui::Screen::main().setBounds({0, 0, 375, 812});
    EXPECT_DOUBLE_EQ(FlightVControllerTransitioning::closedPosition(700, 600), 488);
    EXPECT_DOUBLE_EQ(FlightVControllerTransitioning::closedPosition(700, 800), 680);
    const double withoutFlight = ticketBaseHeight(nullptr, nullptr);
    EXPECT_DOUBLE_EQ(FlightTViewController::cardHeight(withoutFlight), 725);
    auto map = showMap();
    // Without a flight the base height is 705, so the closed position is 700 - 107 = 593. The 20
    // points of the card height are not part of it.
    FlightVControllerTransitioning transition(*map, 700, withoutFlight);
    EXPECT_DOUBLE_EQ(transition.yPositionTicketClosed, 700 - (812 - 705)) << "no flight at creation";
    // On a screen 700 points high the card's 725 no longer fit, and the height is held to 700 - 20
    // = 680.
    platform::ui::Screen::main().setBounds({0, 0, 375, 700});
    EXPECT_DOUBLE_EQ(FlightTViewController::cardHeight(withoutFlight), 680);
    // The rest of the test uses a real map screen and measures against its own closed position, so
    // it no longer needs the fixed size.
    platform::ui::Screen::main().reset();

    setFlight(testing::SampleFlights::get().departure);
    map = showMap();
    // Starting the pan is enough to present the sheet and create the transition; no movement is
    // needed before the exact distances are fed in.
    auto pan = SimulatedUser::startPan(*map->card, {100, 30});
    auto* sheet = sheetOf(*map);
    ASSERT_TRUE(sheet);
    auto& moving = *map->presenter->transition();
    const double closed = moving.yPositionTicketClosed;
    // Exact distances, as the map screen reports the finger's drag to the transition.
    moving.update(-5);
    // A drag below the starting point counts as no opening: the sheet stays at its closed position
    // instead of sinking further.
    EXPECT_DOUBLE_EQ(sheet->view()->frame().minY(), closed);
    struct Case {
        double openness, summary, ticket;
    };
    // The values fit a summary that fades as 1 - 4 x openness and ticket rows that appear as 4 x
    // (openness - 0.25), both held between 0 and 1. At 0.1 the summary is 0.6, at 0.3 it is gone
    // and the ticket is at 0.2, and from 0.5 the ticket is fully visible. The two do not overlap.
    for (const Case& c : {Case{0.1, 0.6, 0}, Case{0.3, 0, 0.2}, Case{0.5, 0, 1}, Case{1, 0, 1}}) {
        moving.update(closed * c.openness);
        EXPECT_NEAR(sheet->view()->frame().minY(), closed * (1 - c.openness), 1e-9) << c.openness;
        EXPECT_NEAR(sheet->fligthView().alpha(), c.summary, 1e-6) << c.openness;
        EXPECT_NEAR(sheet->closeButton().alpha(), c.ticket, 1e-6) << c.openness;
        EXPECT_NEAR(sheet->flightTicket()->cells().front()->alpha(), c.ticket, 1e-6) << c.openness;
    }
    moving.update(closed + 1);
    EXPECT_DOUBLE_EQ(sheet->view()->frame().minY(), 0) << "beyond the top: nothing moves";
    // The sheet stands fully open at this moment, so it is the cancel and not the distance that
    // decides its return.
    pan.cancel();
    executor.advanceBy(1);
    EXPECT_FALSE(map->presentedViewController()) << "a cancelled drag returns the sheet";
}

TEST_F(FlightSheet, TravelsTakeTheirShareOfSevenTenthsOfASecond) {
    setFlight(testing::SampleFlights::get().departure);
    auto map = showMap();
    EXPECT_TRUE(SimulatedUser::tap(*map->card));
    // Time is virtual, so 0.69 and then 0.02 more seconds bracket the 0.7 exactly, without
    // depending on the machine's speed.
    executor.advanceBy(0.69);
    EXPECT_TRUE(ticketStates.empty()) << "a tap opens the sheet in 0.7 seconds";
    executor.advanceBy(0.02);
    EXPECT_EQ(ticketStates, std::vector<std::string>{"open"});
    auto* sheet = sheetOf(*map);
    ASSERT_TRUE(sheet);
    for (auto* cell : sheet->tableView().visibleCells()) {
        const bool strip = dynamic_cast<FlightBottonCell*>(cell) != nullptr;
        EXPECT_EQ(cell->accessibilityElementsHidden(), strip) << "only the strips are never read out";
    }
    EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, "close"));
    executor.advanceBy(0.69);
    EXPECT_TRUE(map->presentedViewController());
    executor.advanceBy(0.02);
    EXPECT_FALSE(map->presentedViewController());

    // Released at 40 % of the way: opening takes the remaining 0.42 s, returning the 0.28 s back.
    struct Case {
        bool opens;
        double duration;
    };
    // The time left is the share of the way left: 0.6 x 0.7 = 0.42 seconds to open and 0.4 x 0.7 =
    // 0.28 to return.
    for (const Case c : {Case{true, 0.42}, Case{false, 0.28}}) {
        const auto pan = SimulatedUser::startPan(*map->card, {100, 30});
        ASSERT_TRUE(pan.isValid()) << "a finger drags the card";
        const auto transition = map->presenter->transition();
        ASSERT_TRUE(transition);
        transition->update(transition->yPositionTicketClosed * 0.4);  // exactly 40 %, as the drag reports it
        c.opens ? transition->finish() : transition->cancel();
        executor.advanceBy(c.duration - 0.01);
        // Here the last state is still the close of the sheet before, since the new one has not
        // arrived. For the returning case it reads the same afterwards, so the presented screen is
        // what shows the end of the travel.
        EXPECT_EQ(ticketStates.back(), "close") << c.duration;
        executor.advanceBy(0.02);
        EXPECT_EQ(map->presentedViewController() != nullptr, c.opens) << c.duration;
        if (c.opens) {
            EXPECT_EQ(ticketStates.back(), "open");
            EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, "close"));
        }
        // Lets the close tapped in the opening case finish, so that the next drag starts from a
        // card with no sheet over it.
        executor.advanceBy(1);
    }
}

TEST_F(FlightSheet, PicturesOfTheDepartureAndArrivalSheets) {
    for (const auto& [name, flight] : {std::pair{"departure", testing::SampleFlights::get().departure},
                                       std::pair{"arrival", testing::SampleFlights::get().arrival}}) {
        // The flight and the position are set before the map is shown, so the pictured ticket has
        // its rows and can work out its walking times.
        setFlight(flight);
        kitFixAt(testing::SampleFlights::get().places.places.at(0)->idPoi());
        for (const auto size : {ContentSizeCategory::large, ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
            useTextSize(size);
            // Each text size gets a new map screen and a new sheet, so these pictures show sheets
            // built at that size, not ones adjusted to it while open.
            auto map = showMap();
            EXPECT_TRUE(SimulatedUser::tap(*map->card));
            executor.advanceBy(1);
            ASSERT_TRUE(sheetOf(*map));
            const bool largest = size != ContentSizeCategory::large;
            platform::ui::checkedPicture(*window,
                                         picturePath(std::string("sheet-") + name + (largest ? "-largest-text" : "")));
            EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, "close"));
            executor.advanceBy(1);
        }
        // The inner loop ends at the largest size; without this the shared screen would keep it
        // for whatever follows.
        useTextSize(ContentSizeCategory::large);
    }
}

}  // namespace
}  // namespace palvexa
