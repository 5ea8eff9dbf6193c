// Cutting a step's polyline out of a routing result and the small geometry on it.
#include <cmath>

#include <gtest/gtest.h>

#include "Model/Route/Route.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {
namespace {

using platform::NTMapPos;

// The result has no instructions and zero totals, so any length a geometry reports must have been
// measured on the points.
platform::NTRoutingResult resultWith(std::vector<NTMapPos> points) {
    return {std::make_shared<platform::NTEPSG3857>(), platform::NTMapPosVector(std::move(points)), {}, 0, 0};
}

class Polyline : public ::testing::Test {
protected:
    // Length 11: 5 then 6.
    platform::NTRoutingResult result = resultWith({{0, 0, 10}, {3, 4, 10}, {3, 10, 10}});
    // Both point indices are inclusive, so 0 to 2 takes all three points. The geometry is built
    // from the result, which therefore has to be declared first: members are initialized in that
    // order.
    StepGeometry geometry{result, 0, 2, 7, {SpecialStep::bus}};
};

TEST_F(Polyline, IsMeasuredInThePlaneWithItsLevelFromTheHeight) {
    EXPECT_EQ(geometry.points.size(), 3u);
    EXPECT_DOUBLE_EQ(geometry.totalLong, 11);
    ASSERT_TRUE(geometry.bbox);
    EXPECT_EQ(*geometry.bbox, platform::NTMapBounds({0, 0}, {3, 10}));
    EXPECT_EQ(geometry.levelID, 2);
    EXPECT_EQ(geometry.buildingID, 7);
    EXPECT_EQ(geometry.spStep.rawValue, SpecialStep::bus);
}

TEST_F(Polyline, AnswersShareAheadPointsAtLengthsAndSplitLines) {
    // The second argument is the index of the point at or before the position. From (3, 4) the
    // remaining 6 of 11 lie ahead.
    EXPECT_DOUBLE_EQ(geometry.percentPending({3, 4}, 1), 6.0 / 11);
    EXPECT_DOUBLE_EQ(geometry.percentPending({0, 0}, 0), 1);
    EXPECT_DOUBLE_EQ(geometry.percentPending({3, 10}, 2), 0);
    struct Case {
        double length;
        NTMapPos point;
        int before;
    };
    // Length 7 uses up the first segment of 5 and goes 2 into the next, to (3, 6) after point 1.
    // Length 20 exceeds the line and stops at its end, still reported after point 1, the start of
    // the last segment.
    for (const Case& c : {Case{7, {3, 6}, 1}, Case{20, {3, 10, 10}, 1}, Case{2.5, {1.5, 2}, 0}}) {
        const auto found = geometry.pointToLong(c.length);
        ASSERT_TRUE(found);
        EXPECT_NEAR(found->first.getX(), c.point.getX(), 1e-9) << c.length;
        EXPECT_NEAR(found->first.getY(), c.point.getY(), 1e-9) << c.length;
        EXPECT_EQ(found->second, c.before) << c.length;
    }
    // The line up to a position is the points so far plus the position, 1 + 1; the line from it is
    // the position plus the points ahead, 1 + 2. At the last point only the position is left.
    EXPECT_EQ(geometry.lineToDrawToPoint({1, 1}, 0, nullptr)->getPoses().size(), 2u);
    EXPECT_EQ(geometry.lineToDrawFromPoint({1, 1}, 0, nullptr)->getPoses().size(), 3u);
    EXPECT_EQ(geometry.lineToDrawFromPoint({3, 10}, 2, nullptr)->getPoses().size(), 1u);
    const auto nudged = StepGeometry(resultWith({{0, 0}, {1000, 0}}), 0, 1, -1, {}).pointFirstPlusDiferencial();
    ASSERT_TRUE(nudged);
    EXPECT_DOUBLE_EQ(nudged->getX(), 1);
}

TEST(NearestPoint, ClampsToTheSegment) {
    struct Case {
        NTMapPos p, a, b, nearest;
        double distance;
    };
    // (-3, 2) projects before the segment, so its start is nearest, at the root of 9 + 4. The last
    // row has a segment of no length, where a plain projection would divide by zero.
    for (const Case& c :
         {Case{{5, 5}, {0, 0}, {10, 0}, {5, 0}, 5}, Case{{-3, 2}, {0, 0}, {10, 0}, {0, 0}, std::sqrt(13.0)},
          Case{{4, 4}, {1, 1}, {1, 1}, {1, 1}, std::sqrt(18.0)}}) {
        const auto [distance, nearest] = StepGeometry::nearestPointIn(c.p, c.a, c.b);
        EXPECT_NEAR(distance, c.distance, 1e-5);
        EXPECT_NEAR(nearest.getX(), c.nearest.getX(), 1e-5);
        EXPECT_NEAR(nearest.getY(), c.nearest.getY(), 1e-5);
    }
}

// Indices outside the points and geometries too short for an operation answer a defined value.
TEST(ShortGeometry, AnswersDefinedValuesInsteadOfReadingOutOfRange) {
    const auto result = resultWith({{0, 0}, {3, 4}});
    // Equal start and end indices give an empty geometry, not a single point.
    const StepGeometry none(result, 1, 1, 3, {});
    EXPECT_TRUE(none.points.empty());
    EXPECT_EQ(none.totalLong, 0);
    EXPECT_FALSE(none.bbox);
    EXPECT_EQ(none.levelID, 0);
    // The length is 0 here, so the share must not be computed by dividing.
    EXPECT_EQ(none.percentPending({0, 0}, 0), 0);
    EXPECT_FALSE(none.pointFirstPlusDiferencial());
    EXPECT_FALSE(none.pointToLong(1));
    EXPECT_EQ(none.lineToDrawToPoint({0, 0}, 0, nullptr)->getPoses().size(), 0u);
    // A range that reaches past the points is refused as a whole, not cut to those that exist.
    EXPECT_TRUE(StepGeometry(result, 0, 9, 3, {}).points.empty()) << "an end index past the points";
    EXPECT_TRUE(StepGeometry(result, -1, 1, 3, {}).points.empty());
    const StepGeometry line(result, 0, 1, 3, {});
    EXPECT_EQ(line.percentPending({0, 0}, 5), 0);
    EXPECT_EQ(line.lineToDrawFromPoint({0, 0}, 7, nullptr)->getPoses().size(), 0u);
    EXPECT_EQ(line.lineToDrawToPoint({0, 0}, -2, nullptr)->getPoses().size(), 0u);
    StepGeometry onePoint;
    onePoint.points = {{2, 2}};
    const auto single = onePoint.pointToLong(5);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->first, NTMapPos(2, 2));
    // -1 says that no segment start precedes the point.
    EXPECT_EQ(single->second, -1);
}

TEST(Bounds, UnionTakesTheOuterCorners) {
    const platform::NTMapBounds a({0, 0}, {1, 1}), b({-1, 0.5}, {0.5, 3});
    EXPECT_EQ(a + b, platform::NTMapBounds({-1, 0}, {1, 3}));
}

}  // namespace
}  // namespace palvexa
