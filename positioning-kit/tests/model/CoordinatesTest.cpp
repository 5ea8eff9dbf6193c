// Building metres and WGS84, angles, bounds, byte order and point distances.
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "Model/OBNBuilding.h"
#include "Model/OBNCoordinateConverter.h"
#include "Model/OBNEndiannessConversor.h"
#include "Model/OBNPoint.h"

namespace {
constexpr double kDegreeTolerance = 5e-10;  // nine decimals of the golden values

// A building 100 m wide and 50 m high centred on (40, -3); only the rotation varies, so expected
// values can be worked out from offsets of 50 m and 25 m.
OBNCoordinateConverter converterAt40(float rotationDegrees) {
    return OBNCoordinateConverter(std::make_shared<OBNDimensions>(100, 50), {40, -3},
                                  OBNAngle::initWithDegrees(rotationDegrees));
}

void expectCoordinate(OBNCoordinate2D actual, double latitude, double longitude) {
    EXPECT_NEAR(actual.latitude, latitude, kDegreeTolerance);
    EXPECT_NEAR(actual.longitude, longitude, kDegreeTolerance);
}
}  // namespace

TEST(KitCoordinateConverter, MetresPerDegreeAtLatitude) {
    struct Case {
        double latitude, metersLatitude, metersLongitude, tolerance;
    };
    // On the ellipsoid a degree of latitude grows slightly towards the poles, while a degree of
    // longitude shrinks roughly with the cosine: at 60 degrees it is about half its length at the
    // equator.
    for (const Case& c : {Case{40, 111034.605, 85393.826, 5e-4}, Case{0, 110574.2727, 111319.458, 5e-4},
                          Case{60, 111412.2402, 55799.979, 5e-4}}) {
        auto meters = OBNCoordinateConverter::lengthOfDegreeOfLatitudeAndLongitudeInMetersAtLatitude(c.latitude);
        EXPECT_NEAR(meters.metersFrom1DegreeLatitude, c.metersLatitude, c.tolerance) << c.latitude;
        EXPECT_NEAR(meters.metersFrom1DegreeLongitude, c.metersLongitude, c.tolerance) << c.latitude;
    }
}

TEST(KitCoordinateConverter, UnrotatedBuildingMapsCornersAndCentre) {
    auto converter = converterAt40(0);
    // Building metres start at the south-west corner, 25 m south and 50 m west of the centre. 25 /
    // 111034.605 is 0.000225155 degrees of latitude, and 50 / 85393.826 is 0.000585522 degrees of
    // longitude.
    expectCoordinate(converter.bounds().southWest, 39.999774845, -3.000585522);
    expectCoordinate(converter.coordinateFromPoint(0, 0), 39.999774845, -3.000585522);
    expectCoordinate(converter.toLocationCoordinate(OBNCartesianCoordinate(100, 50)), 40.000225155, -2.999414478);
    expectCoordinate(converter.coordinateFromPoint(50, 25), 40.0, -3.0);
    auto bounds = converter.bounds();
    EXPECT_NEAR(bounds.northEast.latitude, 40.000225155, kDegreeTolerance);
    EXPECT_NEAR(bounds.northWest.longitude, -3.000585522, kDegreeTolerance);
}

TEST(KitCoordinateConverter, RotatedBuildingRoundTrips) {
    auto converter = converterAt40(30);
    // The rotation turns the building clockwise about its centre. The corner at (-50, -25) from
    // the centre moves to about (-55.80, 3.35), so it now lies slightly north of latitude 40 and
    // further west than before.
    expectCoordinate(converter.coordinateFromPoint(0, 0), 40.000030165, -3.000653458);
    // The centre is the fixed point of the rotation, so it maps to half the width and half the
    // height whatever the angle.
    auto centre = converter.toCartesianCoordinate({40, -3});
    EXPECT_NEAR(centre->x, 50, 1e-9);
    EXPECT_NEAR(centre->y, 25, 1e-9);
    // The cosine of the latitude difference makes the round trip inexact, as the stored data expects.
    auto back = converter.toCartesianCoordinate(converter.coordinateFromPoint(10, 20));
    EXPECT_NEAR(back->x, 9.9999993, 1e-6);
    EXPECT_NEAR(back->y, 19.9999996, 1e-6);
}

TEST(KitCoordinateConverter, RotatedBoundsExchangeEastAndWest) {
    auto converter = converterAt40(0);
    // Even with a rotation of 0 the corners swap sides: each one holds its east-west neighbour
    // while the latitudes stay. Code that reads rotated bounds must not assume that "west" is the
    // smaller longitude.
    auto rotated = converter.rotatedBounds();
    auto box = converter.bounds();
    expectCoordinate(rotated.southWest, box.southEast.latitude, box.southEast.longitude);
    expectCoordinate(rotated.southEast, box.southWest.latitude, box.southWest.longitude);
    expectCoordinate(rotated.northEast, box.northWest.latitude, box.northWest.longitude);
    expectCoordinate(rotated.northWest, box.northEast.latitude, box.northEast.longitude);
    // The cache is filled on first use and not refreshed by later changes.
    auto cached = converter.boundsRotated();
    // Changing the rotation after the first boundsRotated() call has no effect on the result, so a
    // converter whose rotation changes keeps giving the old box.
    converter.rotation = OBNAngle::initWithDegrees(45);
    EXPECT_EQ(converter.boundsRotated().northEast.latitude, cached.northEast.latitude);
}

TEST(KitCoordinateConverter, CompassBearingToBuildingAngle) {
    struct Case {
        float rotation, bearing, expectedDegrees;
    };
    // The result is 90 minus bearing minus rotation, brought into 0 to 360: 90 - 200 - 30 = -140,
    // which becomes 220. It comes in whole degrees, so a bearing of 45.7 gives 44 and not 44.3.
    for (const Case& c : {Case{0, 0, 90}, Case{0, 45.7f, 44}, Case{0, 180, 270}, Case{30, 200, 220}}) {
        auto converter = converterAt40(c.rotation);
        auto angle = converter.convertBearingToCartesianAngle(*OBNAngle::initWithDegrees(c.bearing));
        EXPECT_NEAR(angle->degrees(), c.expectedDegrees, 1e-4) << c.bearing;
    }
}

TEST(KitCoordinateConverter, YawBecomesAngleClockwiseFromEast) {
    auto converter = converterAt40(30);
    float yaw = 0.25f;
    // The angle is the rotation minus the yaw, in radians: 30 degrees is about 0.5236, so a yaw of
    // 0.25 gives about 0.2736. angleFromYaw() must agree with toAngle().
    EXPECT_FLOAT_EQ(converter.toAngle(OBNAngle(yaw))->radians(), converter.rotation->angle - yaw);
    EXPECT_FLOAT_EQ(converter.angleFromYaw(yaw), converter.rotation->angle - yaw);
    // The mapping is its own inverse.
    auto twice = converter.toCartesianAngle(*converter.toAngle(OBNAngle(yaw)));
    EXPECT_NEAR(twice->radians(), yaw, 1e-6);
}

TEST(KitAngle, WrapsOnceAndReadsClockwise) {
    // 270 degrees is 3π/2, above π, so one full turn is taken off and -π/2 remains.
    EXPECT_NEAR(OBNAngle::initWithDegrees(270)->radiansMinusPiPi(), -std::numbers::pi / 2, 1e-6);
    float minusThreeHalfPi = static_cast<float>(-3 * std::numbers::pi / 2);
    // -3π/2 is below -π and yet comes back unchanged, hence the exact comparison. The result is
    // not bound to the range the method's name suggests.
    EXPECT_EQ(OBNAngle(minusThreeHalfPi).radiansMinusPiPi(), minusThreeHalfPi);
    // Clockwise reading is 360 - 90 = 270.
    EXPECT_NEAR(OBNAngle::initWithDegrees(90)->degressClockwise(), 270, 1e-4);
    // The text is rounded to three decimals, not cut: 1.23456 reads "1.235".
    EXPECT_EQ(OBNAngle(1.23456f).description(), "1.235");
}

TEST(KitPoint, DefaultPointIsIndoorWithoutIdentifiers) {
    OBNPoint point;
    // A new point counts as indoor although it has no building, floor or coordinates, so
    // isIndoor() does not prove that the point can be used. "-1" marks a missing identifier.
    EXPECT_TRUE(point.isIndoor());
    EXPECT_EQ(point.buildingIdentifier, "-1");
    EXPECT_EQ(point.floorIdentifier, "-1");
    EXPECT_FALSE(point.cartesianCoordinate);
    EXPECT_FALSE(point.latitude);
}

TEST(KitPoint, IndoorDistanceIgnoresFloors) {
    // Both points share one geographic coordinate, so a distance taken from degrees would be 0.
    // The metres differ by 3 and 4, which gives 5, and the different floors add nothing.
    OBNPoint first({0, 0}, "b", "1", OBNCartesianCoordinate::coordinateWithX(1, 1));
    OBNPoint second({0, 0}, "b", "2", OBNCartesianCoordinate::coordinateWithX(4, 5));
    EXPECT_FLOAT_EQ(first.distanceToPoint(second), 5.0f);
}

TEST(KitPoint, OutdoorDistanceIsGeodesic) {
    // A point built from a coordinate alone is outdoor, and this is what makes the distance use
    // degrees instead of metres.
    OBNPoint first(OBNCoordinate2D{40, -3});
    OBNPoint second(OBNCoordinate2D{40.001, -3});
    EXPECT_TRUE(first.isOutdoor);
    // One thousandth of a degree of latitude at 40° is about 111.03 m on the ellipsoid.
    EXPECT_NEAR(first.distanceToPoint(second), 111.03, 0.05);
}

TEST(KitPoint, BuildingPointsConvertThroughTheBuilding) {
    auto building = std::make_shared<OBNBuilding>(
        std::string("7"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, OBNCoordinate2D{40, -3},
        std::nullopt, OBNDimensions(100, 50), OBNAngle::initWithDegrees(0), nullptr, nullptr);
    // (50, 25) is the middle of the 100 by 50 building, so it must land on the building's centre.
    // The point built from degrees below makes the same trip the other way.
    OBNPoint fromMetres(building, "2", OBNCartesianCoordinate::coordinateWithX(50, 25));
    EXPECT_EQ(fromMetres.buildingIdentifier, "7");
    EXPECT_EQ(fromMetres.floorIdentifier, "2");
    EXPECT_NEAR(fromMetres.coordinate().latitude, 40, 1e-9);
    OBNPoint fromDegrees(building, "2", OBNCoordinate2D{40, -3});
    EXPECT_NEAR(fromDegrees.cartesianCoordinate->x, 50, 1e-6);
    // Without a building the given floor is not kept: "2" is dropped and the identifier reads
    // "-1".
    OBNPoint withoutBuilding(nullptr, "2", OBNCoordinate2D{40, -3});
    EXPECT_EQ(withoutBuilding.floorIdentifier, "-1");
}

TEST(KitEndiannessConversor, PacksBigEndian) {
    // Copies the value's bytes in memory order, so the expectation is the same on any host: a
    // little-endian one must swap them, a big-endian one must leave them alone.
    auto bytesOf = [](auto value) {
        std::array<unsigned char, sizeof value> bytes;
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    EXPECT_EQ(bytesOf(OBNEndiannessConversor::longLongHostToBig(0x0102030405060708LL)),
              (std::array<unsigned char, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(bytesOf(OBNEndiannessConversor::intHostToBig(0x01020304)), (std::array<unsigned char, 4>{1, 2, 3, 4}));
    // 1.0f is 0x3F800000.
    EXPECT_EQ(bytesOf(OBNEndiannessConversor::floatHostToBig(1.0f)),
              (std::array<unsigned char, 4>{0x3F, 0x80, 0x00, 0x00}));
}
