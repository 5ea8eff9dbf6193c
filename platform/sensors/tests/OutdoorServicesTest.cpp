/*
 * Checks the route and place lookups, whose real work is done by a replaceable service function. A
 * request goes to the installed service, or to a default when there is none, and the completion is
 * called later from the main queue. The tests therefore start the requests first, run the
 * executor, and only then look at the answers.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/Geocoder.h"
#include "platform/sensors/OutdoorDirections.h"

namespace platform {
namespace {

class OutdoorServicesTest : public ::testing::Test {
protected:
    ManualExecutor executor;
    // The services are static and outlast a test, while an installed one may hold references to
    // that test's locals. Setting an empty function brings back the default for the next test.
    void TearDown() override {
        Directions::setService({});
        Geocoder::setService({});
    }
};

TEST_F(OutdoorServicesTest, ByDefaultThereIsNoRouteAndNoPlace) {
    int answers = 0;
    // The temporary Directions object is gone at the end of this statement, while the answer comes
    // only in runUntilIdle. A pending request must not depend on the object that made it.
    Directions({}).calculate([&](std::optional<DirectionsResponse> response, std::optional<Error> error) {
        ++answers;
        EXPECT_FALSE(response);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, DirectionsErrorCode::directionsNotFound);
    });
    // The two defaults differ: no route is an error, whereas no place is an empty list without an
    // error.
    Geocoder().reverseGeocodeLocation({}, [&](std::vector<Placemark> places, std::optional<Error> error) {
        ++answers;
        EXPECT_TRUE(places.empty());
        EXPECT_FALSE(error);
    });
    EXPECT_EQ(answers, 0);  // never within the caller's own call
    executor.runUntilIdle();
    EXPECT_EQ(answers, 2);
}

TEST_F(OutdoorServicesTest, InstalledServicesAnswerOnceOnTheMainQueue) {
    DirectionsRequest seen;
    Directions::setService([&](const DirectionsRequest& request, const Directions::Completion& answer) {
        seen = request;
        OutdoorRoute route;
        route.polyline = {request.source.coordinate, request.destination.coordinate};
        answer(DirectionsResponse{{route}}, std::nullopt);
        answer(std::nullopt, std::nullopt);  // a second answer is dropped
    });
    Geocoder::setService([](const Location& location, const Geocoder::Completion& answer) {
        Placemark place;
        place.coordinate = location.coordinate;
        place.name = "Terminal 1";
        answer({place}, std::nullopt);
    });

    DirectionsRequest request;
    request.source.coordinate = {40.0, -3.6};
    request.destination.coordinate = {40.5, -3.5};
    request.requestsAlternateRoutes = true;
    std::vector<std::string> heard;
    Directions(request).calculate([&](std::optional<DirectionsResponse> response, std::optional<Error>) {
        EXPECT_TRUE(DispatchQueue::main().isCurrent());
        // A second answer getting through would show up as an extra "none" in the log.
        heard.push_back(response ? std::to_string(response->routes.size()) + " route" : "none");
    });
    Location there;
    there.coordinate = {40.5, -3.5};
    Geocoder().reverseGeocodeLocation(there, [&](std::vector<Placemark> places, std::optional<Error>) {
        EXPECT_TRUE(DispatchQueue::main().isCurrent());
        heard.push_back(places.at(0).name.value_or(""));
    });
    executor.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"1 route", "Terminal 1"}));
    // The service must see the caller's request unchanged, options included.
    EXPECT_TRUE(seen.requestsAlternateRoutes);
    EXPECT_DOUBLE_EQ(seen.destination.coordinate.latitude, 40.5);
}

}  // namespace
}  // namespace platform
