// The outdoor transition's record and its notifications, followed on virtual time from the road to
// the terminal entrance.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "Position/MultisourceLocation.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/testing/HardwareSandbox.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using platform::CircularRegion;
using platform::LocationCoordinate2D;
using Names = std::vector<std::string>;

// An airport whose terminal entrance lies 1.1 km north of its centre.
constexpr LocationCoordinate2D kAirportCentre{60.19, 11.10};
constexpr LocationCoordinate2D kEntrance{60.20, 11.10};
// Identifiers count seconds from this moment rather than from 1970: with the clock at this value
// plus 787622400, an identifier starts with "787622400.0".
constexpr double kReferenceDate = 978307200.0;

// A fix with 10 m accuracy, small against the 150 m and 3000 m radii used in these tests.
platform::Location at(LocationCoordinate2D coordinate) {
    platform::Location location;
    location.coordinate = coordinate;
    location.horizontalAccuracy = 10;
    return location;
}

// Keeps every presented notification as "identifier: body", so one comparison covers both which
// notice came and what it said.
class Notices : public platform::UserNotificationCenterDelegate {
public:
    Names presented;
    void willPresent(platform::UserNotificationCenter&, const platform::DeliveredNotification& delivered) override {
        presented.push_back(delivered.request.identifier + ": " + delivered.request.content.body);
    }
};

class OutdoorTransitionTest : public ::testing::Test {
protected:
    platform::testing::ScratchFolder scratch;
    platform::ManualExecutor executor;
    platform::testing::HardwareSandbox sandbox;
    platform::LocationHardware& hardware = platform::LocationHardware::shared();
    platform::UserNotificationCenter& center = platform::UserNotificationCenter::current();
    std::shared_ptr<Notices> notices = std::make_shared<Notices>();

    void SetUp() override {
        // Fixes the virtual clock before any transition is created, because the creation time
        // becomes part of the identifier that the tests compare as text.
        executor.clock().setSecondsSince1970(kReferenceDate + 787622400.0);
        hardware.setAuthorization(platform::AuthorizationStatus::authorizedAlways);
        center.setDelegate(notices);
    }

    // Builds, registers and saves a transition in the state most tests start from. Its time value
    // lies 1800 seconds after the clock's start. Passing no area leaves out the notice for the
    // airport area.
    OutdoorTransitionManager registered(const std::optional<AirportArea>& area = AirportArea{kAirportCentre, 3000}) {
        OutdoorTransitionManager transition({"1", "A12"}, "QXYZ", 787624200.0, kEntrance.longitude, kEntrance.latitude,
                                            100, "F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
        // The point takes longitude before latitude, unlike kEntrance itself, which is why its
        // fields are passed by name.
        transition.registerNotifications({kEntrance.longitude, kEntrance.latitude, 100}, area);
        transition.state = OutdoorTransitionManager::State::registered;
        // The state is set before saving, so that the stored record already says "registered" when
        // region events look it up.
        EXPECT_TRUE(transition.save());
        // Lets the queued additions finish; the callers read the pending notifications directly
        // afterwards.
        executor.runUntilIdle();
        return transition;
    }

    // Keeps the centre's order, and the comparisons with these lists depend on that order.
    Names pendingIds() const {
        Names ids;
        for (const auto& request : center.pendingNotificationRequests()) ids.push_back(request.identifier);
        return ids;
    }
    Names deliveredIds() const {
        Names ids;
        for (const auto& delivered : center.deliveredNotifications()) ids.push_back(delivered.request.identifier);
        return ids;
    }
};

TEST_F(OutdoorTransitionTest, TheRecordIsNamedAfterItsTimeAndLastDestinationAndSurvivesInUserDefaults) {
    const auto transition = registered();
    // Creation time, an underscore and the last destination: {"1", "A12"} gives "A12". Whole
    // seconds keep the ".0".
    EXPECT_EQ(transition.identifier, "787622400.0_A12");
    // With no destination the word "error" takes the place of the id, so the identifier still has
    // both parts.
    EXPECT_EQ(OutdoorTransitionManager({}, "QXYZ", 0, 0, 0, 0, "").identifier, "787622400.0_error");
    // A quarter of a second shows up as ".25", so two transitions to the same destination differ
    // when created at different fractions of a second.
    executor.clock().advance(0.25);
    EXPECT_EQ(OutdoorTransitionManager({"7"}, "QXYZ", 0, 0, 0, 0, "").identifier, "787622400.25_7");

    const auto saved = OutdoorTransitionManager::currentSaved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->identifier, transition.identifier);
    EXPECT_EQ(saved->state, OutdoorTransitionManager::State::registered);
    EXPECT_EQ(saved->poiDestinationID, (Names{"1", "A12"}));
    EXPECT_EQ(saved->level, 100);
    EXPECT_DOUBLE_EQ(saved->lat, kEntrance.latitude);
    EXPECT_FALSE(saved->uuid);
    const auto stored = platform::UserDefaults::standard().data(OutdoorTransitionManager::savedKey);
    const auto json = nlohmann::json::parse(stored->begin(), stored->end());
    EXPECT_FALSE(json.contains("uuid")) << "empty beacon fields are left out";
    // The state is stored as a number, so renumbering the enum would change the meaning of records
    // already saved.
    EXPECT_EQ(json.at("state"), 1);

    // A record that parses but holds an unknown state is treated like text that is not JSON: both
    // give an empty result rather than an exception or a half-filled transition.
    auto badState = json;
    badState["state"] = 5;
    for (const std::string& edited : {badState.dump(), std::string("not json")}) {
        platform::UserDefaults::standard().setData(OutdoorTransitionManager::savedKey,
                                                   platform::Value::Data(edited.begin(), edited.end()));
        EXPECT_FALSE(OutdoorTransitionManager::currentSaved()) << edited;
    }
}

TEST_F(OutdoorTransitionTest, ASaveThatFailsSaysSoAndLeavesTheSavedTransition) {
    const auto transition = registered();
    // These two bytes do not occur in valid UTF-8, so the JSON encoder refuses them. save() has to
    // turn that into false and leave the earlier record in place.
    OutdoorTransitionManager notText({"\xff\xfe"}, "QXYZ", 0, 0, 0, 0, "");
    EXPECT_FALSE(notText.save()) << "a destination id that is not UTF-8 cannot be encoded";
    EXPECT_EQ(OutdoorTransitionManager::currentSaved()->identifier, transition.identifier);

    // The defaults file's folder turned into a file: the write cannot reach it.
    const auto folder = platform::UserDefaults::standard().file().parent_path();
    // The folder must go before a file can take its name. The temporary stream closes at the end
    // of its statement, so the obstacle is on disk before the save is tried.
    std::filesystem::remove_all(folder);
    std::ofstream(folder.string()) << "in the way";
    EXPECT_FALSE(OutdoorTransitionManager({"7"}, "QXYZ", 0, 0, 0, 0, "").save());
    // The old record still comes back although its file went with the folder, so a failed write
    // must not leave the new value in memory.
    EXPECT_EQ(OutdoorTransitionManager::currentSaved()->identifier, transition.identifier);
    // Removes the obstacle so that the folder can be created again by whatever saves next.
    std::filesystem::remove(folder);
}

TEST_F(OutdoorTransitionTest, TheRoadToTheTerminalTriggersTheAirportAreaThenTheEntranceNotification) {
    const auto transition = registered();
    const std::string area = "787622400.0_A12_GPS-GA";
    const std::string entrance = "787622400.0_A12_GPS-TP";
    // The order matters below, where index 0 is read as the airport area and index 1 as the
    // entrance. The assertion stops the test before those accesses if one is missing.
    ASSERT_EQ(pendingIds(), (Names{area, entrance}));
    const auto requests = center.pendingNotificationRequests();
    for (const auto& request : requests) {
        EXPECT_EQ(request.content.title, "You are at the Airport");
        EXPECT_FALSE(request.content.playsDefaultSound);
        // Compares the whole dictionary, so a surplus key fails as well. "ID" repeats the
        // request's own identifier, which transitionAnswering() later compares.
        EXPECT_EQ(request.content.userInfo, (platform::Value::Dictionary{{"IndoorM", platform::Value(true)},
                                                                         {"ID", platform::Value(request.identifier)},
                                                                         {"icao", platform::Value("QXYZ")}}));
    }
    EXPECT_EQ(requests[0].content.body, "Get closer to the terminal to be able to continue the indoor route.");
    EXPECT_EQ(requests[1].content.body, "Continue with indoor navigation");
    // std::get throws if the trigger is of another kind, so this line also checks that both
    // requests wait for a place and not for a time.
    const auto& areaRegion = std::get<platform::LocationTrigger>(*requests[0].trigger).region;
    const auto& entranceRegion = std::get<platform::LocationTrigger>(*requests[1].trigger).region;
    // The area's radius is the one passed in with the AirportArea, while the 150 m around the
    // entrance are chosen by the transition itself.
    EXPECT_DOUBLE_EQ(areaRegion.radius, 3000);
    EXPECT_DOUBLE_EQ(entranceRegion.radius, 150);
    EXPECT_DOUBLE_EQ(entranceRegion.center.latitude, kEntrance.latitude);
    EXPECT_FALSE(entranceRegion.notifyOnExit);

    // Starts outside both regions, so that the next fixes count as entries.
    hardware.updateLocations({at({60.0, 11.10})});  // 21 km south
    executor.advanceBy(60);
    EXPECT_TRUE(notices->presented.empty());
    // 0.02 degrees of latitude is about 2.2 km, inside the 3 km area. The entrance is 0.03 degrees
    // or about 3.3 km away, so its notice must not come yet.
    hardware.updateLocations({at({60.17, 11.10})});  // 2.2 km from the centre
    executor.advanceBy(60);
    EXPECT_EQ(notices->presented,
              Names{area + ": Get closer to the terminal to be able to continue the indoor route."});
    hardware.updateLocations({at({60.1995, 11.10})});  // 56 m from the entrance
    executor.advanceBy(60);
    EXPECT_EQ(notices->presented.back(), entrance + ": Continue with indoor navigation");
    // Both requests are used up by their first delivery; neither waits for a second visit.
    EXPECT_TRUE(pendingIds().empty());
}

TEST_F(OutdoorTransitionTest, WithoutAnAirportAreaOnlyTheEntranceIsAnnouncedAndAForcedPointMovesBoth) {
    registered(std::nullopt);
    EXPECT_EQ(pendingIds(), Names{"787622400.0_A12_GPS-TP"});

    // Clears the first transition's request, whose region is centred on the entrance and would
    // fail the checks in the loop.
    center.reset();
    OutdoorTransitionManager transition({"9"}, "QXYZ", 0, 0, 0, 0, "");
    // The forced coordinate replaces the centre of both regions, the airport area's as well as the
    // entrance's. It is given latitude first, so latitude 1 and longitude 2 are expected.
    transition.registerNotifications({11.10, 60.20, 0}, AirportArea{kAirportCentre, 3000}, LocationCoordinate2D{1, 2});
    for (const auto& request : center.pendingNotificationRequests()) {
        const auto& region = std::get<platform::LocationTrigger>(*request.trigger).region;
        EXPECT_DOUBLE_EQ(region.center.latitude, 1);
        EXPECT_DOUBLE_EQ(region.center.longitude, 2);
    }
}

TEST_F(OutdoorTransitionTest, EntryIntoTheTransitionsRegionsSchedulesTheNextStepAndStopsWhatItMakesMoot) {
    const auto transition = registered();
    const std::string id = transition.identifier;
    // Here a location manager delivers region entries to the location service, which passes them
    // on to the saved transition, in addition to the notification centre's own triggers.
    auto manager = platform::LocationManager::make();
    auto handler = MultisourceLocation::make({});  // region events reach the location service
    manager->setDelegate(handler);
    // The regions carry the same identifiers as the transition's notifications; this shared name
    // is how an entry is matched to its transition.
    const CircularRegion areaRegion{kAirportCentre, 3000, id + "_GPS-GA", true, false};
    const CircularRegion entranceRegion{kEntrance, 150, id + "_GPS-TP", true, false};
    // The same circle as the entrance, but under a name that does not start with this transition's
    // identifier.
    const CircularRegion hostRegion{kEntrance, 150, "host_GPS-TP", true, false};
    for (const auto& region : {areaRegion, entranceRegion, hostRegion}) manager->startMonitoring(region);
    // Stands for a beacon notice that is still an hour away, so it can disappear in this test only
    // by being removed.
    center.add({id + "_GAB", {}, platform::TimeIntervalTrigger{3600, false}});
    executor.runUntilIdle();

    // About 2.2 km from the centre but 3.3 km from the entrance: just the area is entered.
    hardware.updateLocations({at({60.17, 11.10})});
    executor.runUntilIdle();
    EXPECT_EQ(manager->monitoredCircularRegions(), (std::vector<CircularRegion>{entranceRegion, hostRegion}))
        << "only the area's region stops";
    // The follow-up notice is due 120 seconds after the entry. Counting at 119 seconds sets aside
    // whatever was presented earlier, so exactly one new notice has to come in the last second.
    executor.advanceBy(119);
    const auto presentedBefore = notices->presented.size();
    executor.advanceBy(1);
    ASSERT_EQ(notices->presented.size(), presentedBefore + 1);
    EXPECT_EQ(notices->presented.back(),
              id + "_GPS-GA: Get closer to the terminal to be able to continue the indoor route.");

    // About 56 m from the entrance, which enters both 150 m circles.
    hardware.updateLocations({at({60.1995, 11.10})});
    executor.runUntilIdle();
    EXPECT_TRUE(manager->monitoredCircularRegions().empty()) << "the entrance stops every region";
    // The same identifier is expected as pending here and as delivered in the next check: the
    // notice bound to the place has already come, and a timed one with the same name is still
    // waiting.
    EXPECT_EQ(pendingIds(), Names{id + "_GPS-TP"}) << "the beacons' notice is gone";
    EXPECT_EQ(deliveredIds(), Names{id + "_GPS-TP"}) << "the delivered area notice is gone";
    const auto beforeEntranceNotice = notices->presented.size();
    // The timed notice is due two seconds after the entry: none at 1.9 seconds, one at 2.0.
    executor.advanceBy(1.9);
    EXPECT_EQ(notices->presented.size(), beforeEntranceNotice);
    executor.advanceBy(0.1);
    ASSERT_EQ(notices->presented.size(), beforeEntranceNotice + 1);
    EXPECT_EQ(notices->presented.back(), id + "_GPS-TP: Continue with indoor navigation");
}

TEST_F(OutdoorTransitionTest, RegionsAndResponsesOfOtherSendersOrWithoutASavedTransitionAreLeftAlone) {
    auto manager = platform::LocationManager::make();
    auto handler = MultisourceLocation::make({});
    manager->setDelegate(handler);
    // The identifier has the form of a transition's, a time, a destination and the suffix, but no
    // such transition is saved.
    const CircularRegion region{kEntrance, 150, "123.5_77_GPS-TP", true, false};
    manager->startMonitoring(region);
    hardware.updateLocations({at(kEntrance)});
    executor.advanceBy(10);
    EXPECT_EQ(manager->monitoredCircularRegions().size(), 1u) << "no saved transition: it stays monitored";
    EXPECT_TRUE(notices->presented.empty());

    const auto transition = registered();
    // Moves more than 20 km away first, because a region that is already occupied reports no entry
    // until it has been left.
    hardware.updateLocations({at({60.0, 11.10})});
    hardware.updateLocations({at(kEntrance)});
    executor.advanceBy(10);
    EXPECT_EQ(manager->monitoredCircularRegions().size(), 1u) << "another transition's region stays";

    // The request's identifier and the "ID" in its user info are set separately, so the cases
    // below can make them disagree.
    const auto response = [](std::string identifier, std::string id, platform::Value indoor) {
        platform::NotificationResponse answer;
        answer.notification.request.identifier = std::move(identifier);
        answer.notification.request.content.userInfo = {
            {"IndoorM", std::move(indoor)}, {"ID", platform::Value(std::move(id))}, {"icao", platform::Value("QXYZ")}};
        return answer;
    };
    const std::string own = transition.identifier + "_GPS-TP";
    // Of the four responses just this one is accepted: both identifiers belong to the saved
    // transition and "IndoorM" is true. The others change both identifiers, the "ID" alone, and
    // the flag alone.
    EXPECT_TRUE(OutdoorTransitionManager::transitionAnswering(response(own, own, platform::Value(true))));
    EXPECT_FALSE(
        OutdoorTransitionManager::transitionAnswering(response("1.0_9_GPS-TP", "1.0_9_GPS-TP", platform::Value(true))));
    EXPECT_FALSE(OutdoorTransitionManager::transitionAnswering(response(own, "1.0_9_GPS-TP", platform::Value(true))));
    EXPECT_FALSE(OutdoorTransitionManager::transitionAnswering(response(own, own, platform::Value(false))));
}

TEST_F(OutdoorTransitionTest, EndingTheTransitionRemovesOnlyItsOwnNotifications) {
    const auto transition = registered();
    // Two notifications of the host app: one is still waiting for its timer, the other has no
    // trigger and is delivered once the queue runs. This covers both lists that the clean-up
    // touches.
    center.add({"boarding-reminder", {}, platform::TimeIntervalTrigger{600, false}});
    center.add({"welcome", {}, std::nullopt});
    executor.runUntilIdle();
    // Takes away the transition's pending notices and its saved record together; the host's
    // pending and delivered notices remain.
    transition.delete_();
    EXPECT_EQ(pendingIds(), Names{"boarding-reminder"});
    EXPECT_EQ(deliveredIds(), Names{"welcome"});
    EXPECT_FALSE(OutdoorTransitionManager::currentSaved());
}

}  // namespace
}  // namespace palvexa
