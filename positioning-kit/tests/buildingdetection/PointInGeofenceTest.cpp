// Points against geofences and outlines: the non-zero winding rule, and edges and corners inside.
#include <gtest/gtest.h>

#include "Location/BuildingDetection/OBNGeofenceManager.h"

namespace {

// An empty corner list still gives a geofence, one without points, which the empty-geofence test
// relies on.
std::shared_ptr<OBNGeofence> geofenceThrough(const std::vector<OBNCoordinate2D>& corners) {
    std::vector<std::shared_ptr<OBNPoint>> points;
    for (const auto& corner : corners) points.push_back(std::make_shared<OBNPoint>(corner));
    return OBNGeofenceBuilder().setBuildingIdentifier("7").setPolygonPoints(points).build();
}

// A square of 0.001° turned either way, and a five-pointed star drawn in one stroke, whose
// middle pentagon is wound twice: inside by the non-zero rule, outside by even-odd.
const std::vector<OBNCoordinate2D> kSquare{{40.0, -3.0}, {40.001, -3.0}, {40.001, -2.999}, {40.0, -2.999}};
// The same corners in reverse order, which flips the sign of the winding number; a check for a
// positive value instead of a non-zero one would fail here.
const std::vector<OBNCoordinate2D> kSquareOtherWay{{40.0, -3.0}, {40.0, -2.999}, {40.001, -2.999}, {40.001, -3.0}};
const std::vector<OBNCoordinate2D> kStar{{43.0, 0.0}, {37.0, 2.0}, {41.0, -3.0}, {41.0, 3.0}, {37.0, -2.0}};

// Puts each case through the static test and both instance methods. Outside must be the exact
// negation of inside, so a boundary point counts as inside and never as both.
TEST(PointInGeofenceTest, InsideFollowsTheWindingRuleWithTheBoundaryInside) {
    struct Case {
        const char* what;
        // A reference, so the polygon must outlive the table; the namespace constants do.
        const std::vector<OBNCoordinate2D>& polygon;
        OBNCoordinate2D point;
        bool inside;
    };
    // The point at 40.002 lies on the line of the west edge, which ends at 40.001, so being
    // collinear is not enough and the edge's extent has to be checked. At latitude 42 the star's
    // tip spans about -0.33 to 0.33, which puts longitude 0 inside and 2 outside.
    const Case cases[] = {
        {"middle", kSquare, {40.0005, -2.9995}, true},
        {"middle, other turn", kSquareOtherWay, {40.0005, -2.9995}, true},
        {"east of it", kSquare, {40.0005, -2.998}, false},
        {"on the west edge", kSquare, {40.0005, -3.0}, true},
        {"on the north edge, other turn", kSquareOtherWay, {40.001, -2.9995}, true},
        {"on a corner", kSquare, {40.001, -2.999}, true},
        {"on the edge's line beyond the corner", kSquare, {40.002, -3.0}, false},
        {"star centre, wound twice", kStar, {40.0, 0.0}, true},
        {"star point", kStar, {42.0, 0.0}, true},
        {"between star points", kStar, {42.0, 2.0}, false},
    };
    OBNGeofenceManager manager;
    for (const Case& c : cases) {
        EXPECT_EQ(OBNGeofenceManager::isCoordinate(c.point, c.polygon), c.inside) << c.what;
        EXPECT_EQ(manager.isPointInsideGeofence(OBNPoint(c.point), *geofenceThrough(c.polygon)), c.inside) << c.what;
        EXPECT_EQ(manager.isPointOutsideGeofence(OBNPoint(c.point), *geofenceThrough(c.polygon)), !c.inside) << c.what;
    }
}

TEST(PointInGeofenceTest, EmptyGeofencesAndPointsWithoutCoordinatesHoldNothing) {
    OBNGeofenceManager manager;
    EXPECT_FALSE(manager.isPointInsideGeofence(OBNPoint({40.0005, -2.9995}), *geofenceThrough({})));
    EXPECT_FALSE(manager.isPointInsideGeofence(OBNPoint(), *geofenceThrough(kSquare)));
    // Results keep the order and length of the list. At latitude 40.0005 the star begins near
    // longitude -1.75, so -2.9995 misses it and only the square matches; the null entry counts as
    // not inside, and therefore as outside.
    const std::vector<std::shared_ptr<OBNGeofence>> list{geofenceThrough(kStar), geofenceThrough(kSquare), nullptr};
    EXPECT_EQ(manager.isPointInsideGeofences(OBNPoint({40.0005, -2.9995}), list),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ(manager.isPointOutsideGeofences(OBNPoint({40.0005, -2.9995}), list),
              (std::vector<bool>{true, false, true}));
}

}  // namespace
