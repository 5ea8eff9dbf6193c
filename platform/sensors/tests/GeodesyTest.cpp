#include <gtest/gtest.h>

#include "platform/sensors/Geodesy.h"

namespace platform {
namespace {

double degrees(double d, double m, double s) { return (d < 0 ? -1 : 1) * (std::abs(d) + m / 60 + s / 3600); }

TEST(GeodesyTest, DistancesOnTheEllipsoid) {
    struct Case {
        LocationCoordinate2D from, to;
        double metres, tolerance;
    };
    const std::vector<Case> cases{
        // The classic survey pair of Vincenty's paper.
        {{degrees(-37, 57, 3.72030), degrees(144, 25, 29.52440)},
         {degrees(-37, 39, 10.15610), degrees(143, 55, 35.38390)},
         54972.271,
         0.001},
        {{40.4168, -3.7038}, {40.4168, -3.7038}, 0.0, 0.0},
        // One degree of longitude on the equator: a × π / 180.
        {{0.0, 0.0}, {0.0, 1.0}, 111319.491, 0.001},
        // Pole to pole along a meridian: twice the quarter meridian.
        {{90.0, 0.0}, {-90.0, 0.0}, 20003931.459, 0.01},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(geodesicDistance(c.from, c.to), c.metres, c.tolerance);
        EXPECT_NEAR(geodesicDistance(c.to, c.from), c.metres, c.tolerance);
    }
}

TEST(GeodesyTest, NearlyAntipodalPointsStillGiveAFiniteHalfCircumference) {
    const double distance = geodesicDistance({0.0, 0.0}, {0.5, 179.7});
    EXPECT_GT(distance, 19'900'000.0);
    EXPECT_LT(distance, 20'050'000.0);
}

TEST(GeodesyTest, LocationsMeasureBetweenTheirCoordinates) {
    Location a;
    a.coordinate = {40.4168, -3.7038};
    a.altitude = 650.0;
    Location b;
    b.coordinate = {40.4178, -3.7038};
    EXPECT_NEAR(a.distanceFrom(b), 111.0, 0.5);
}

}  // namespace
}  // namespace platform
