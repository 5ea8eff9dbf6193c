// The route preview hands a route with an outdoor leg to a maps app: from an outdoor position with
// the test's directions and geocoding services, "Start" opens the chooser with the apps the URL
// opener can open; a choice saves the registered transition, schedules its two notifications,
// opens the app's link and closes the preview; "Cancel" changes nothing; a transition that cannot
// be saved schedules nothing.
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Common/Console.h"
#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/_Airport.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "PreviewOnStoredAirport.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"
#include "ViewControllers/PreRoute/MapsAppLinks.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/URLOpener.h"
#include "platform/network/URLComponents.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/sensors/Geocoder.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/OutdoorDirections.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa::testing {
namespace {

using platform::ui::SimulatedUser;
using Names = std::vector<std::string>;

// Travel time in seconds that the directions service below gives for any request. The first test
// adds it to the clock reading taken before "Start" to check the saved arrival estimate, so both
// places must use this one value.
constexpr double kOutdoorSeconds = 1800;

// Counts the requests to stop region monitoring instead of acting on them. The count tells a
// hand-off that replaces a registered transition (1 in the last test) from one that finds none (0
// in the first).
struct CountingRegionStops : RegionMonitoring {
    void stopAllRegionMonitoring() override { ++stops; }
    int stops = 0;
};

class OutdoorHandOffTest : public PreviewOnStoredAirportTest {
protected:
    void SetUp() override {
        PreviewOnStoredAirportTest::SetUp();
        storeEntrances();
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
        // Answers within the call, with the same address for any coordinate; only the coordinate
        // is taken from the request. The links are checked against name, postal code and locality
        // joined by spaces: "Arrivals & Co=1 08820 El Prat".
        platform::Geocoder::setService([](const platform::Location& at, const platform::Geocoder::Completion& answer) {
            platform::Placemark place;
            place.coordinate = at.coordinate;
            place.name = "Arrivals & Co=1";  // "&" and "=" must not start parameters
            place.postalCode = "08820";
            place.locality = "El Prat";
            answer({place}, std::nullopt);
        });
        // One straight route between the requested ends, with a fixed distance and duration, so
        // the expected arrival time does not depend on where the user or the entrance lies.
        platform::Directions::setService(
            [](const platform::DirectionsRequest& request, const platform::Directions::Completion& answer) {
                platform::OutdoorRoute route;
                route.polyline = {request.source.coordinate, request.destination.coordinate};
                route.distance = 20000;
                route.expectedTravelTime = kOutdoorSeconds;
                answer(platform::DirectionsResponse{{route}}, std::nullopt);
            });
        Console::setSink([this](const std::string& line) { console.push_back(line); });
    }
    // Gives the preview its position, outdoor leg and region monitoring. The lambdas read
    // `location` and `airport` when they are called, not when they are wired, so a position set
    // later in a test is the one used.
    void wire(PreRouteNeighbours& neighbours) override {
        neighbours.calculatorSources.userPosition = [this] { return location->position; };
        OutdoorRouteCalculator::Sources outdoor;
        // Dereferences the position without testing it, so a test must set one before an outdoor
        // leg is calculated; routeFromOutside does so before it opens the card.
        outdoor.userPosition = [this]() -> std::optional<platform::LocationCoordinate2D> {
            return platform::LocationCoordinate2D{location->position->lat, location->position->lon};
        };
        // The outdoor leg ends at the entrance the airport finds for the place. A place without
        // one gives no transition point. The fields are filled by position: longitude, latitude,
        // level.
        outdoor.transitionPointFor = [this](const PointToVisit& place) -> std::optional<TransitionPoint> {
            const auto point = airport->transitionPointForPoi(place);
            if (!point) return std::nullopt;
            return TransitionPoint{point->lon, point->lat, point->level};
        };
        neighbours.calculatorSources.outdoorLeg = RouteCalculator::outdoorLegFrom(outdoor);
        neighbours.regionMonitoring = regions;
    }
    // These services belong to shared objects that outlive the test. The console sink captures
    // this fixture, so it has to be gone before the fixture is; otherwise a later line would be
    // written into a destroyed vector.
    void TearDown() override {
        Console::setSink(nullptr);
        platform::Application::shared().setURLOpener(nullptr);
        platform::Geocoder::setService({});
        platform::Directions::setService({});
        PreviewOnStoredAirportTest::TearDown();
    }

    // The buildings' entrances from the outside ("OIT..." element points) as the element import stores them.
    void storeEntrances() {
        std::ifstream file(writtenAirport().elementsFile);
        const auto answer = nlohmann::json::parse(file);
        view().performAndWait([&] {
            // Goes through every feature of the elements file, but only ids that begin with "OIT"
            // become stored points. A missing property makes `at` throw, so a malformed file fails
            // the test instead of storing half a point.
            for (const auto& feature : answer.at("features")) {
                const auto& properties = feature.at("properties");
                const auto id = properties.at("id").get<std::string>();
                // Searching backwards from position 0 can match only at the start, which makes
                // this a prefix test: an id with "OIT" further in gives npos and is skipped.
                if (id.rfind("OIT", 0) != 0) continue;
                auto point = _Plc::insertInto(view());
                point->idPlcS = id;
                point->icao = writtenAirport().icao;
                point->building = properties.at("building").get<std::int64_t>();
                point->level = properties.at("level").get<std::int64_t>();
                // Coordinates come in GeoJSON order, longitude first and latitude second.
                point->lon = feature.at("geometry").at("coordinates").at(0).get<double>();
                point->lat = feature.at("geometry").at("coordinates").at(1).get<double>();
            }
            // A failed assertion leaves only this lambda. The test is then marked as failed but
            // SetUp goes on.
            ASSERT_TRUE(view().save());
        });
    }
    // The user 20 km out, routed to the destination: a route with an outdoor leg.
    // `asMarker`: the destination as the map's markers hand it, a copy of the stored POI's fields.
    void routeFromOutside(const std::set<std::string>& openableSchemes, bool asMarker = false) {
        // The opener has to be in place before "Start" is tapped, because the schemes it can open
        // decide which apps the chooser lists. It also records the links, which the tests read
        // back through `opened()`.
        opener = std::make_shared<platform::RecordingURLOpener>(openableSchemes);
        platform::Application::shared().setURLOpener(opener);
        InLocation outside;
        // Only the longitude is moved, so the user stands due east of the first place at the same
        // latitude.
        outside.lon = places[0]->lon() + 0.2;
        outside.lat = places[0]->lat();
        outside.buildingID = -1;
        location->position = outside;
        openFromCard(places[2]);
        // Replaces the list after the card has opened but before the origin is chosen, so the
        // route is calculated with the copy and not with the stored object.
        if (asMarker) screen->listOfpois = {std::make_shared<PoiInMap>(*places[2])};
        screen->userPositionChosen(location->position);  // as the search's "your location" row hands it
        settle();
        // Without both of these "Start" would not lead to the chooser. A failure returns from this
        // helper only, so the calling test still runs on.
        ASSERT_TRUE(screen->route);
        ASSERT_TRUE(screen->route->outdoorRoute);
    }
    // Taps "Start" and returns what is presented afterwards, or null when nothing is presented or
    // it is another kind of screen. Callers check for null before use. The pointer does not own
    // the chooser, so it must not be used after the chooser has closed.
    CustomAlertViewController* start() {
        EXPECT_TRUE(platform::ui::ShownViews::tapText(*window, platform::localized("Start")));
        settle();
        return dynamic_cast<CustomAlertViewController*>(navigation->presentedViewController());
    }
    // Collects the chooser's actions from its stack and passes over other views. The map sorts by
    // title, so the order on screen is kept in `titles`. Titles are appended, so a caller that
    // reuses the vector clears it first.
    static std::map<std::string, CustomAlertAction*> buttons(const CustomAlertViewController& chooser, Names& titles) {
        std::map<std::string, CustomAlertAction*> byTitle;
        for (const auto& element : chooser.stack().arrangedSubviews()) {
            if (auto* action = dynamic_cast<CustomAlertAction*>(element.get())) {
                titles.push_back(*action->currentTitle());
                byTitle[titles.back()] = action;
            }
        }
        return byTitle;
    }
    // Keeps the order in which the notification centre lists its requests; the first test compares
    // that order too.
    Names pending() const {
        Names ids;
        for (const auto& request : platform::UserNotificationCenter::current().pendingNotificationRequests())
            ids.push_back(request.identifier);
        return ids;
    }

    std::shared_ptr<platform::RecordingURLOpener> opener;
    std::shared_ptr<CountingRegionStops> regions = std::make_shared<CountingRegionStops>();
    Names console;
};

TEST_F(OutdoorHandOffTest, AChosenAppGetsTheLinkAfterTheTransitionIsSavedAndArmedAndThePreviewCloses) {
    routeFromOutside({"https", MapsAppLinks::googleMapsScheme});
    auto* chooser = start();
    ASSERT_NE(chooser, nullptr) << "no navigation screen for an outdoor leg: the chooser";
    EXPECT_EQ(chooser->titleText().text(), "Usar aplicación de navegacion");
    EXPECT_EQ(chooser->messageText().text(),
              "Elije tu aplicación preferida para que te guíe hasta llegar al aeropuerto");
    Names titles;
    auto byTitle = buttons(*chooser, titles);
    EXPECT_EQ(titles, (Names{"Maps", "Google Maps", "Cancel"}));
    picture("outdoor-hand-off-chooser");

    // Cancelling comes first, while nothing is saved yet, so the empty results below show that
    // opening and dismissing the chooser leaves no trace. The same preview is then used for the
    // real choice.
    ASSERT_TRUE(SimulatedUser::tap(*byTitle.at("Cancel")));
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(navigation->topViewController(), screen.get());
    EXPECT_FALSE(OutdoorTransitionManager::currentSaved());
    EXPECT_TRUE(pending().empty());
    EXPECT_TRUE(opener->opened().empty());

    // Read before the tap, so the saved estimate should be this moment plus 1800 seconds; the
    // tolerance of 5 covers the time the steps in between take.
    const double before = secondsSinceReferenceDate();
    chooser = start();
    ASSERT_NE(chooser, nullptr);
    titles.clear();
    // The first chooser is closed and its buttons must not be tapped again, so the map is rebuilt
    // from the new one.
    byTitle = buttons(*chooser, titles);
    ASSERT_TRUE(SimulatedUser::tap(*byTitle.at("Google Maps")));
    settle();

    const auto saved = OutdoorTransitionManager::currentSaved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->state, OutdoorTransitionManager::State::registered);
    EXPECT_EQ(saved->poiDestinationID, (Names{places[2]->idPoiText().value_or("")}));
    EXPECT_EQ(saved->icao, writtenAirport().icao);
    // The same lookup that `wire` hands to the outdoor leg, so the saved transition must point at
    // the entrance the route was calculated to.
    const auto entrance = airport->transitionPointForPoi(*pointToVisit(places[2]));
    ASSERT_TRUE(entrance) << "the terminal's OIT element point";
    EXPECT_DOUBLE_EQ(saved->lon, entrance->lon);
    EXPECT_DOUBLE_EQ(saved->lat, entrance->lat);
    EXPECT_EQ(saved->level, entrance->level);
    EXPECT_NEAR(saved->estimatedTime, before + kOutdoorSeconds, 5);
    EXPECT_EQ(saved->genericUUID, "F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
    EXPECT_EQ(pending(), (Names{saved->notificationIdentifier(OutdoorTransitionManager::airportAreaSuffix),
                                saved->notificationIdentifier(OutdoorTransitionManager::entranceSuffix)}));
    EXPECT_EQ(regions->stops, 0) << "no transition was registered before";

    // Exactly one link over both rounds: none from "Cancel" and one from the chosen app.
    ASSERT_EQ(opener->opened().size(), 1u);
    const auto link = opener->opened().front();
    EXPECT_EQ(link.rfind("comgooglemaps-x-callback://?daddr=", 0), 0u) << link;
    // Inside the address "&" must appear as %26 and "=" as %3D; left bare, they would end the
    // daddr value at "Arrivals " and start a parameter of their own.
    EXPECT_NE(link.find("Arrivals%20%26%20Co%3D1%2008820%20El%20Prat"), std::string::npos) << link;
    EXPECT_NE(link.find("&x-success=sourceapp%3A%2F%2F%3Fresume%3Dtrue&x-source=MorusaIndoor"), std::string::npos)
        << link;
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front().get()) << "the preview closed";
    // Only the last two map calls matter here: the route is cleared first and the map left
    // afterwards. Earlier calls from opening the preview are ignored.
    EXPECT_EQ(std::vector<std::string>(map->calls.end() - 2, map->calls.end()), (Names{"clear", "leave"}));
}

// Runs with the destination as a marker's copy, so it also shows that the saved transition still
// names the stored POI.
TEST_F(OutdoorHandOffTest, WithOnlyTheHttpsAppTheChooserOffersMapsWhoseLinkCarriesTheAddressAsOneValue) {
    routeFromOutside({"https"}, true);
    auto* chooser = start();
    ASSERT_NE(chooser, nullptr);
    Names titles;
    auto byTitle = buttons(*chooser, titles);
    EXPECT_EQ(titles, (Names{"Maps", "Cancel"}));
    ASSERT_TRUE(SimulatedUser::tap(*byTitle.at("Maps")));
    settle();
    ASSERT_EQ(opener->opened().size(), 1u);
    // The link is parsed back instead of compared as text. A bare "&" in the address would give a
    // second query item, so one item with the full decoded address proves the escaping.
    const auto link = platform::URLComponents::fromString(opener->opened().front());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->scheme, "https");
    EXPECT_EQ(link->host, "maps.apple.com");
    ASSERT_EQ(link->queryItems.size(), 1u);
    EXPECT_EQ(link->queryValue("daddr"), "Arrivals & Co=1 08820 El Prat");
    EXPECT_EQ(pending().size(), 2u);
    EXPECT_EQ(OutdoorTransitionManager::currentSaved()->poiDestinationID, (Names{*places[2]->idPoiText()}))
        << "the marker's stored POI";
}

TEST_F(OutdoorHandOffTest, ATransitionThatCannotBeSavedSchedulesNothingAndStillHandsTheLegOver) {
    routeFromOutside({"https"});
    // A registered transition of an earlier trip, and a destination id that cannot be encoded.
    OutdoorTransitionManager earlier({"1"}, "QXYZ", 0, 0, 0, 0, "");
    // Set before saving so that the stored record carries it. A registered predecessor is what
    // makes the hand-off stop region monitoring once.
    earlier.state = OutdoorTransitionManager::State::registered;
    ASSERT_TRUE(earlier.save());
    // The bytes FF and FE never occur in valid UTF-8. The id is changed only after the route
    // exists, so the calculation is not disturbed and the failure comes when the new transition is
    // saved.
    view().performAndWait([&] { places[2]->idPoiText = std::string("\xff\xfe"); });

    auto* chooser = start();
    ASSERT_NE(chooser, nullptr);
    Names titles;
    ASSERT_TRUE(SimulatedUser::tap(*buttons(*chooser, titles).at("Maps")));
    settle();
    EXPECT_EQ(regions->stops, 1) << "the earlier transition's regions stop";
    // The failed save must leave the earlier record as it was, neither overwritten nor removed,
    // even though its regions have been stopped.
    EXPECT_EQ(OutdoorTransitionManager::currentSaved()->identifier, earlier.identifier);
    EXPECT_TRUE(pending().empty()) << "no notifications without their saved transition";
    // Compares the whole console output, so any further line logged during the test would fail it
    // as well.
    EXPECT_EQ(console, (Names{"The outdoor transition could not be saved; its notifications are not scheduled"}));
    // Losing the saved transition does not hold the user back: the link is opened and the preview
    // closes as in the successful case.
    EXPECT_EQ(opener->opened().size(), 1u);
    EXPECT_EQ(navigation->topViewController(), navigation->viewControllers().front().get());
}

}  // namespace
}  // namespace palvexa::testing
