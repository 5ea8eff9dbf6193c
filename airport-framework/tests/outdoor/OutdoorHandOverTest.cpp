// The hand-over from the outdoor leg to the indoor route on the map screen of the airport.
#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/OutdoorRoute/OutdoorTransitionHandOver.h"
#include "Model/_Poi.h"
#include "platform/notifications/UserNotificationCenter.h"

namespace palvexa {
namespace {

using Names = std::vector<std::string>;

// Writes down what the hand-over shows.
class RecordingScreens : public TransitionScreens {
public:
    // One line of text for each call that changes the screen, in call order, so a test can check
    // both what was shown and that nothing was repeated.
    Names shown;
    // Empty until an invitation or a route has been shown. invitationState() dereferences it, so
    // asking for the state before that is undefined behaviour.
    std::optional<InvitationState> state;
    std::function<void()> button;

    void presentInvitation(InvitationState s, double hidden, std::function<void()> action) override {
        // Both values are cast to int, so the log holds enum numbers and whole units: state 1 with
        // 5.0 reads "invitation 1 hidden 5". Reordering InvitationState would change the expected
        // texts.
        shown.push_back("invitation " + std::to_string(static_cast<int>(s)) + " hidden " +
                        std::to_string(static_cast<int>(hidden)));
        state = s;
        button = std::move(action);
    }
    InvitationState invitationState() const override { return *state; }
    void setInvitationState(InvitationState s) override {
        shown.push_back("state " + std::to_string(static_cast<int>(s)));
        state = s;
    }
    // Sets the state directly instead of through setInvitationState, so a route leaves one entry
    // in the log and no extra "state" line.
    void offerRoute(const std::shared_ptr<_Poi>& lastPoi, std::function<void()> resume) override {
        shown.push_back("route to " + lastPoi->pat_nombre().value_or(""));
        state = InvitationState::locationIndoor;
        button = std::move(resume);
    }
};

class OutdoorHandOver : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    std::shared_ptr<RecordingScreens> screens = std::make_shared<RecordingScreens>();
    std::optional<PositionStatus> position;
    bool routeFound = true;
    std::vector<Names> routedTo;
    int opened = 0;
    OutdoorTransitionManager transition{{"A12", "1"}, "QXYZ", 0, 11.1, 60.2, 100, ""};

    void SetUp() override {
        // The airports are inserted and saved in the import context, and the executor then runs
        // dry, so that work queued by the save is done before a test reads through the view
        // context.
        importContext->performAndWait([&] {
            testing::insertFixtureAirports(*importContext);
            ASSERT_TRUE(importContext->save());
        });
        executor.runUntilIdle();
        EXPECT_TRUE(transition.save());
    }

    OutdoorTransitionHandOver::Services services() {
        // Position and route result are read from the fixture at each call, so a test can change
        // them between two reports without starting a new hand-over.
        return {view, [this] { return position; },
                [this](const std::vector<std::shared_ptr<_Poi>>& pois, auto completion) {
                    Names names;
                    for (const auto& poi : pois) names.push_back(*poi->idPoiText());
                    routedTo.push_back(names);
                    // Answers within the call itself. A null function stands for "no route found";
                    // otherwise running the function counts one opening.
                    completion(routeFound ? std::function<void()>([this] { ++opened; }) : nullptr);
                }};
    }

    std::shared_ptr<OutdoorTransitionHandOver> start(const std::string& icao = "QXYZ") {
        std::shared_ptr<OutdoorTransitionHandOver> handOver;
        // The start runs inside the view context, and a failure it throws has to pass out through
        // performAndWait, because the tests catch it around this helper.
        view->performAndWait(
            [&] { handOver = OutdoorTransitionHandOver::start(transition, screens, icao, services()); });
        executor.runUntilIdle();
        return handOver;
    }

    void report(OutdoorTransitionHandOver& handOver, PositioningState state) {
        handOver.positioningStateChanged(state);
        executor.runUntilIdle();
    }
};

TEST_F(OutdoorHandOver, ArrivingIndoorsTurnsTheWaitingScreenIntoTheRouteOnlyOnceTheRouteIsReady) {
    position = PositionStatus::outdoor;
    const auto handOver = start();
    EXPECT_EQ(screens->shown, Names{"invitation 1 hidden 5"});

    // Four reports leave just two "state" entries, so a report that brings no new state must not
    // write to the screen again.
    report(*handOver, PositioningState::localizingInSideAirport);
    report(*handOver, PositioningState::localizingInSideAirport);
    report(*handOver, PositioningState::inSideLowQuality);
    report(*handOver, PositioningState::localizing);
    // High quality alone is not enough to go on: with no position the destinations are not looked
    // up and the log stays at three entries.
    position.reset();
    report(*handOver, PositioningState::inSideHighQuality);  // no position yet: goes on waiting
    EXPECT_EQ(screens->shown, (Names{"invitation 1 hidden 5", "state 2", "state 1"}));
    EXPECT_TRUE(routedTo.empty());

    position = PositionStatus::indoor;
    routeFound = false;
    report(*handOver, PositioningState::inSideHighQuality);
    EXPECT_EQ(routedTo, (std::vector<Names>{{"A12", "1"}})) << "destinations in route order";
    EXPECT_TRUE(OutdoorTransitionManager::currentSaved()) << "no route: the transition is kept";
    // After the failed route search this hand-over is over, so a further report adds no fourth
    // entry even though the object is still held.
    report(*handOver, PositioningState::notInAirport);
    EXPECT_EQ(screens->shown.size(), 3u) << "the hand-over has ended";

    // The map screen opens again and this time the route is found.
    routeFound = true;
    // The position is already indoor, so the route is offered during the start, without a
    // positioning report. The saved transition is gone before the button is pressed.
    const auto again = start();
    EXPECT_EQ(screens->shown.back(), "route to Café Central");
    EXPECT_FALSE(OutdoorTransitionManager::currentSaved());
    screens->button();
    EXPECT_EQ(opened, 1);
}

TEST_F(OutdoorHandOver, AnotherAirportOrUnknownDestinationsShowNothingAndKeepTheTransition) {
    try {
        start("QABC");
        FAIL() << "another airport";
    } catch (const OutdoorTransitionFailure& failure) {
        EXPECT_EQ(failure.error, OutdoorTransitionError::WrongAirport);
    }
    // Changes the record handed to start(), not the one SetUp saved, which is why a saved
    // transition can still be expected at the end.
    transition.poiDestinationID = {"nope", "999"};
    try {
        start();
        FAIL() << "unknown destinations";
    } catch (const OutdoorTransitionFailure& failure) {
        EXPECT_EQ(failure.error, OutdoorTransitionError::PoisCantBeReach);
    }
    EXPECT_TRUE(screens->shown.empty());
    EXPECT_TRUE(OutdoorTransitionManager::currentSaved());
}

TEST_F(OutdoorHandOver, TheWaitingScreensButtonCancelsTheTransition) {
    // No position is set here, which gives state 0 and 10, where the outdoor position of the first
    // test gives state 1 and 5.
    const auto handOver = start();
    EXPECT_EQ(screens->shown, Names{"invitation 0 hidden 10"});
    screens->button();
    EXPECT_FALSE(OutdoorTransitionManager::currentSaved());
    // The hand-over object outlives the cancellation, so it has to ignore later reports itself;
    // the log stays at the one invitation.
    report(*handOver, PositioningState::localizingInSideAirport);
    EXPECT_EQ(screens->shown.size(), 1u);
}

}  // namespace
}  // namespace palvexa
