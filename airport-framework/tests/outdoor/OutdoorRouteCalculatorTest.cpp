// The outdoor leg over stand-in directions and geocoding services.
#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/RouteModel/OutdoorRouteCalculator.h"
#include "Model/_Poi.h"
#include "platform/sensors/Geocoder.h"

namespace palvexa {
namespace {

using platform::LocationCoordinate2D;
using platform::Placemark;

// Builds a two-point line from a fixed start. The tests look at where the line ends, since that
// end can become the transition point.
platform::OutdoorRoute routeEndingAt(LocationCoordinate2D end, double seconds) {
    platform::OutdoorRoute route;
    route.polyline = {{59.0, 10.0}, end};
    route.expectedTravelTime = seconds;
    return route;
}

// Collects what the completion handler received, together with how often it ran, so a test can
// tell a missing or doubled answer from a failed one.
struct RouteAnswer {
    int calls = 0;
    bool success = false;
    std::optional<std::vector<platform::OutdoorRoute>> routes;
    std::optional<TransitionPoint> point;
    std::optional<platform::Error> error;
};

class OutdoorRouteCalculatorTest : public ::testing::Test {
protected:
    platform::ManualExecutor executor;
    // Read through the calculator's callback at request time, so resetting it in the middle of a
    // test acts as a lost user position.
    std::optional<LocationCoordinate2D> user = LocationCoordinate2D{59.9, 10.7};
    std::optional<TransitionPoint> storedTransition;
    std::vector<platform::DirectionsRequest> asked;
    int geocoded = 0;

    OutdoorRouteCalculator calculator{{[this] { return user; },
                                       [this](const PointToVisit& destination) {
                                           // The stored point is looked up by the destination's
                                           // building, so the building number set in route() has
                                           // to arrive here unchanged.
                                           EXPECT_EQ(destination.building(), 10);
                                           return storedTransition;
                                       }}};

    void SetUp() override {
        // The geocoding and directions services are set through static functions and their lambdas
        // capture this fixture. TearDown has to replace them, or later calls would reach a
        // destroyed object.
        platform::Geocoder::setService(
            [this](const platform::Location& at, const platform::Geocoder::Completion& answer) {
                ++geocoded;
                Placemark place;
                // The place is returned at the very coordinate that was asked for, so geocoding
                // does not move the destination.
                place.coordinate = at.coordinate;
                place.name = "Terminal 1";
                place.locality = "Oslo";
                answer({place}, std::nullopt);
            });
        platform::Directions::setService([this](const platform::DirectionsRequest& request,
                                                const platform::Directions::Completion& answer) {
            asked.push_back(request);
            // The two routes end at different coordinates, which lets a test see which route
            // supplied the transition point.
            answer(
                platform::DirectionsResponse{{routeEndingAt({60.19, 11.10}, 2400), routeEndingAt({60.2, 11.0}, 2700)}},
                std::nullopt);
        });
    }
    void TearDown() override {
        platform::Geocoder::setService({});
        platform::Directions::setService({});
    }

    RouteAnswer route() {
        RouteAnswer answer;
        auto destination = std::make_shared<PlainPointToVisit>();
        destination->lonValue = 11.09;
        destination->latValue = 60.19;
        destination->buildingValue = 10;
        calculator.routeToPoi(destination, [&](bool success, auto routes, auto point, auto error) {
            // The count is raised first and then carried into the new value, because the
            // assignment overwrites the whole struct and would otherwise set the count back to
            // zero.
            ++answer.calls;
            answer = {answer.calls, success, std::move(routes), point, std::move(error)};
        });
        // The completion writes to a local variable through a reference, so the queued work has to
        // finish before this function returns.
        executor.runUntilIdle();
        return answer;
    }
};

TEST_F(OutdoorRouteCalculatorTest, AStoredTransitionPointEndsTheDirectionsAndComesBackWithItsLevel) {
    // TransitionPoint takes longitude, latitude and level, while LocationCoordinate2D takes
    // latitude first. Here 11.0925 is the longitude and 60.1939 the latitude, as the checks on the
    // request confirm.
    storedTransition = TransitionPoint{11.0925, 60.1939, 2};
    const auto answer = route();
    EXPECT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.success);
    ASSERT_TRUE(answer.routes);
    EXPECT_EQ(answer.routes->size(), 2u);
    // The point comes back as it was stored, level 2 included, and is not replaced by the end of a
    // returned route, which lies at 60.19, 11.10.
    EXPECT_EQ(answer.point, storedTransition);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_DOUBLE_EQ(asked[0].destination.coordinate.latitude, 60.1939);
    EXPECT_DOUBLE_EQ(asked[0].destination.coordinate.longitude, 11.0925);
    EXPECT_DOUBLE_EQ(asked[0].source.coordinate.latitude, 59.9);
    EXPECT_TRUE(asked[0].requestsAlternateRoutes);
}

TEST_F(OutdoorRouteCalculatorTest, WithoutATransitionPointTheFirstRoutesEndIsThePointOnLevelThree) {
    const auto answer = route();
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(answer.routes->size(), 2u);
    // The first route ends at latitude 60.19 and longitude 11.10, so the point is {11.10, 60.19}
    // with the fixed level. The second route's end at 60.2, 11.0 is not used.
    EXPECT_EQ(answer.point, (TransitionPoint{11.10, 60.19, OutdoorRouteCalculator::kRouteEndLevel}));
    ASSERT_EQ(asked.size(), 1u);
    // Without a stored point the request is aimed at the geocoded place, so the destination
    // carries a placemark and not just a coordinate.
    ASSERT_TRUE(asked[0].destination.placemark);
    EXPECT_EQ(asked[0].destination.placemark->name, "Terminal 1");
}

TEST_F(OutdoorRouteCalculatorTest, NoUserPositionNoPlaceOrNoRouteIsAFailureWithoutAnError) {
    // The steps build on each other: a removed service stays removed for the rest of the test. The
    // directions go first, while geocoding still answers, so that the missing route is what fails.
    platform::Directions::setService({});  // no router
    const auto noRoute = route();
    EXPECT_EQ(noRoute.calls, 1);
    EXPECT_FALSE(noRoute.success);
    // None of the three values may be set on this failure; callers have to go by the success flag,
    // as there is no error to inspect.
    EXPECT_FALSE(noRoute.routes || noRoute.point || noRoute.error);

    platform::Geocoder::setService({});  // no place
    const auto noPlace = route();
    EXPECT_FALSE(noPlace.success);
    EXPECT_FALSE(noPlace.error);

    user.reset();
    const int geocodedBefore = geocoded;
    const auto noUser = route();
    EXPECT_EQ(noUser.calls, 1);
    EXPECT_FALSE(noUser.success);
    EXPECT_EQ(geocoded, geocodedBefore);
}

class PoiAddress : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    // Built with empty callbacks, because an address needs neither the user's position nor a
    // stored transition point.
    OutdoorRouteCalculator calculator{{}};

    void TearDown() override { platform::Geocoder::setService({}); }

    // Geocodes a fresh POI to the given place and returns the text and the error that the
    // calculator reports.
    std::pair<std::optional<std::string>, std::optional<platform::Error>> addressWith(Placemark place) {
        // The place is captured by value because the service stays installed after this function
        // has returned.
        platform::Geocoder::setService(
            [place](const platform::Location&, const platform::Geocoder::Completion& answer) {
                answer({place}, std::nullopt);
            });
        std::pair<std::optional<std::string>, std::optional<platform::Error>> result;
        // The POI is created and read inside its own context. The queue is drained after the
        // block, and the result is read once the answer may have arrived.
        importContext->performAndWait([&] {
            auto poi = _Poi::insertInto(*importContext);
            poi->lat = 59.91;
            poi->lon = 10.75;
            calculator.addressForPoi(*poi, [&](bool success, auto text, auto error) {
                // Success and text go together: a success without a text, or a text with a
                // failure, fails the test.
                EXPECT_EQ(success, text.has_value());
                result = {text, error};
            });
        });
        executor.runUntilIdle();
        return result;
    }
};

TEST_F(PoiAddress, NamePostalCodeAndLocalityArePercentEncodedForAMapsLink) {
    Placemark oslo;
    oslo.name = "Terminal 1";
    oslo.locality = "Oslo";
    // The space becomes %20 and the three parts are joined with plus signs. The missing postal
    // code leaves its part empty, which is why two plus signs stand side by side.
    EXPECT_EQ(addressWith(oslo).first, "Terminal%201++Oslo");

    Placemark crafted;
    // The name contains characters that separate parameters in a link. They become %26 and %3D,
    // while the joining plus signs stay unencoded.
    crafted.name = "A&b=c";
    crafted.postalCode = "2060";
    crafted.locality = "Gardermoen";
    EXPECT_EQ(addressWith(crafted).first, "A%26b%3Dc+2060+Gardermoen") << "a place name adds no link parameters";

    const platform::Error offline("platform.geocoding", 2);
    // An answer with no place and an error, in contrast to a removed service. The geocoder's own
    // error has to reach the caller, which the code 2 shows.
    platform::Geocoder::setService(
        [&](const platform::Location&, const platform::Geocoder::Completion& answer) { answer({}, offline); });
    std::optional<platform::Error> failed;
    // Starts as true so that a completion that is not called fails the test instead of looking
    // like the expected failure.
    bool succeeded = true;
    importContext->performAndWait([&] {
        calculator.addressForPoi(*_Poi::insertInto(*importContext), [&](bool success, auto, auto error) {
            succeeded = success;
            failed = error;
        });
    });
    executor.runUntilIdle();
    EXPECT_FALSE(succeeded);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, 2);
}

}  // namespace
}  // namespace palvexa
