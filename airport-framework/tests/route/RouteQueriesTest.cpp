// The queries a computed route answers: matching a position, what remains from a match, the end of a
// stretch, the side of the destination, the steps that follow and the route's start, on hand-made routes.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "Model/Route/Route.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {
namespace {

using platform::NTMapPos;

// The length is the sum of the straight segments. The loop starts at the second point, so an empty
// or one-point list gives length 0.
StepGeometry geometryOf(std::vector<NTMapPos> points, int building, int level, SpecialStep sp = {}) {
    StepGeometry geometry;
    geometry.buildingID = building;
    geometry.levelID = level;
    geometry.spStep = sp;
    for (size_t k = 1; k < points.size(); ++k)
        geometry.totalLong +=
            std::hypot(points[k].getX() - points[k - 1].getX(), points[k].getY() - points[k - 1].getY());
    // The points are moved only after the loop has read them.
    geometry.points = std::move(points);
    return geometry;
}

// Time equals distance, one second per unit, so the tests can read expected times straight off the
// coordinates. A test that needs waits sets them, and the longer time, on the returned step.
Step stepOf(int stretch, int index, std::vector<NTMapPos> points, int building = 1, int level = 0,
            SpecialStep sp = {}) {
    Step step;
    step.stretchIndex = stretch;
    step.index = index;
    step.specialStep = sp;
    step.geometry = geometryOf(std::move(points), building, level, sp);
    step.distance = step.geometry.totalLong;
    step.time = step.distance;
    return step;
}

// Totals are summed here from the steps as they are at this moment. A step changed afterwards
// leaves the stretch's own time and distance as they were, so waits have to be set before the step
// is passed in.
Stretch stretchOf(std::vector<Step> steps) {
    Stretch stretch;
    for (const auto& step : steps) {
        stretch.time += step.time;
        stretch.distance += step.distance;
        stretch.combineSpecialStep = stretch.combineSpecialStep | step.specialStep;
    }
    stretch.steps = std::move(steps);
    return stretch;
}

// Adds up the totals already held by the stretches and doesn't look at their steps again. Hash,
// places and origin flag keep their defaults until a test sets them.
Route routeOf(std::vector<Stretch> stretches) {
    Route route;
    for (const auto& stretch : stretches) {
        route.time += stretch.time;
        route.distance += stretch.distance;
    }
    route.stretchs = std::move(stretches);
    return route;
}

std::shared_ptr<PlainPointToVisit> placeAt(double lon, double lat) {
    auto place = std::make_shared<PlainPointToVisit>();
    place->lonValue = lon;
    place->latValue = lat;
    return place;
}

TEST(RouteMatching, OnlyStepsOnTheAskedFloorOrTransportForAUserOutsideTakePart) {
    const SpecialStep bus{SpecialStep::bus};
    // Steps 0 and 3 share level 2 but lie in different buildings, so a match that compared levels
    // alone would mix them up. The bus step has building -1, which is also what the outside case
    // asks for.
    const Stretch stretch =
        stretchOf({stepOf(0, 0, {{0, 0}, {10, 0}}, 1, 2), stepOf(0, 1, {{10, 0}, {10, 10}}, 1, 3),
                   stepOf(0, 2, {{10, 10}, {60, 10}}, -1, 0, bus), stepOf(0, 3, {{60, 10}, {70, 10}}, 2, 2)});
    struct Case {
        const char* name;
        NTMapPos pos;
        int building, level;
        std::optional<int> step;
        double distance;
        NTMapPos point;
    };
    // All cases ask from (5,4), so only the floor changes the answer. For building 2 the nearest
    // point is the step's start at (60,10), hypot(55, 6) = 55.326 away; for the bus it is (10,10),
    // hypot(5, 6) = 7.810 away.
    const Case cases[] = {
        {"level 2 of building 1", {5, 4}, 1, 2, 0, 4, {5, 0}},
        {"level 3 only", {5, 4}, 1, 3, 1, 5, {10, 4}},
        {"level 2 of building 2 only", {5, 4}, 2, 2, 3, 55.326, {60, 10}},
        {"outside: the bus alone", {5, 4}, -1, 0, 2, 7.810, {10, 10}},
        {"no step on that floor", {5, 4}, 1, 7, std::nullopt, 0, {}},
    };
    for (const auto& c : cases) {
        const auto match = stretch.distanceAndNearPointTo(c.pos, c.building, c.level);
        // The match is dereferenced below, so a wrong presence has to end the test here. The case
        // without a match has nothing further to compare.
        ASSERT_EQ(match.has_value(), c.step.has_value()) << c.name;
        if (!match) continue;
        EXPECT_EQ(match->point.stepIndex, *c.step) << c.name;
        EXPECT_NEAR(match->distance, c.distance, 1e-3) << c.name;
        EXPECT_NEAR(match->point.pos.getX(), c.point.getX(), 1e-3) << c.name;
        EXPECT_NEAR(match->point.pos.getY(), c.point.getY(), 1e-3) << c.name;
        EXPECT_EQ(match->point.buildID, c.building) << c.name << ": the question is echoed";
        EXPECT_EQ(match->point.levelID, c.level) << c.name;
    }
}

TEST(RouteMatching, TiesKeepTheEarlierSegmentStepAndStretch) {
    // A V: (0,10) lies as near to the first segment as to the second.
    const Step vee = stepOf(0, 0, {{-10, 0}, {0, 0}, {10, 0}, {10, 20}});
    const auto onVee = vee.distanceAndNearPointTo({5, 5}, 1, 0);
    ASSERT_TRUE(onVee);
    EXPECT_EQ(onVee->point.geometryIndexBefore, 1) << "(5,0) and (10,5) are both 5 away";

    // The first stretch has two parallel steps, each 5 from (5,5). The second repeats its first
    // point, so it starts with a segment of zero length, which must not spoil the distance of 0
    // found on the next one.
    const Route twins = routeOf({stretchOf({stepOf(0, 0, {{0, 0}, {10, 0}}), stepOf(0, 1, {{0, 10}, {10, 10}})}),
                                 stretchOf({stepOf(1, 0, {{0, 5}, {0, 5}, {10, 5}})})});
    const auto middle = twins.distanceAndNearPointTo({5, 5}, 1, 0);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->point.stretchIndex, 1) << "the second stretch lies on the point";
    // Asked on its own, the first stretch has a tie between its two steps, and the earlier one
    // wins.
    const auto between = twins.stretchs[0].distanceAndNearPointTo({5, 5}, 1, 0);
    ASSERT_TRUE(between);
    EXPECT_EQ(between->point.stepIndex, 0);
    EXPECT_DOUBLE_EQ(between->distance, 5);
}

TEST(RouteMatching, ALocationWithoutBuildingOrFloorIsMatchedOnBuildingZeroLevelZero) {
    const platform::NTEPSG3857 projection;
    const NTMapPos a = projection.fromWgs84({-3.60, 40.49}), b = projection.fromWgs84({-3.59, 40.49});
    // Both steps run along the same line, so distance can't decide between them; only the building
    // and level they carry can.
    const Stretch stretch = stretchOf({stepOf(0, 0, {a, b}, -1, 0, {SpecialStep::train}), stepOf(0, 1, {a, b}, 0, 0)});
    InLocation nowhere{-3.595, 40.4901, false};
    const auto match = stretch.distanceAndNearPointTo(nowhere);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->point.stepIndex, 1) << "never the train step";
    EXPECT_EQ(match->point.buildID, 0);
    // Segments are measured in single precision: half a metre at these coordinates.
    EXPECT_NEAR(match->distance, projection.fromWgs84({-3.595, 40.4901}).getY() - a.getY(), 0.5);
    // The matched point converts back to longitude and latitude, and the result is marked indoor.
    const InLocation back = match->point.location();
    EXPECT_NEAR(back.lon, -3.595, 1e-5);
    EXPECT_TRUE(back.isIndoor);
    EXPECT_EQ(back.status, InLocation::Status::indoor);

    // Once a building is named it is no longer replaced by zero, and no step lies in building 4.
    nowhere.buildingID = 4;
    EXPECT_FALSE(stretch.distanceAndNearPointTo(nowhere));
}

TEST(RouteMatching, AStepWithoutASegmentTakesNoPartAndHasNothingLeft) {
    Stretch stretch = stretchOf({stepOf(0, 0, {{0, 0}}), stepOf(0, 1, {{0, 0}, {10, 0}})});
    const auto match = stretch.distanceAndNearPointTo({0, 3}, 1, 0);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->point.stepIndex, 1);
    // The one-point step is given a length and a time of its own, so that counting it would show:
    // the way left from it is 10, that of the next step alone, and not 14.
    stretch.steps[0].distance = 4;
    stretch.steps[0].time = 4;
    // The fields after the position are the segment index, step index, stretch index, building and
    // level.
    const PointInRoute onTheDot{{0, 0}, 0, 0, 0, 1, 0};
    EXPECT_DOUBLE_EQ(stretch.remainingDistanceAndTime(onTheDot).dist, 10);
    EXPECT_FALSE(stretchOf({stepOf(0, 0, {{0, 0}})}).distanceAndNearPointTo({0, 0}, 1, 0));
}

TEST(RouteMatching, RemainingWayDropsTheEntryWaitAndKeepsTheExitWaitOfTheCurrentStep) {
    // The step is 20 long and takes 90 seconds in all: 30 waiting to enter, 20 walking and 40
    // waiting to leave. The waits are set before the stretch is built so that its totals include
    // them.
    Step control = stepOf(0, 1, {{10, 0}, {20, 0}, {30, 0}});  // 20 m
    control.waitEnter = 30;
    control.waitExit = 40;
    control.time = 20 + 30 + 40;
    Route route = routeOf({stretchOf({stepOf(0, 0, {{0, 0}, {10, 0}}), control, stepOf(0, 2, {{30, 0}, {35, 0}})}),
                           stretchOf({stepOf(1, 0, {{35, 0}, {135, 0}})})});
    struct Case {
        const char* name;
        PointInRoute point;
        double stretchDist, stretchTime, routeDist, routeTime;
    };
    // A quarter in, 15 of the 20 are left: distance 15 + 5 = 20 and time 40 + 15 + 5 = 60, the
    // entry wait being behind the user. The route adds the second stretch's 100 to both. With a
    // step index of 9 the current stretch adds nothing, yet the later stretch still counts.
    const Case cases[] = {
        {"start of the control step", {{10, 0}, 0, 1, 0, 1, 0}, 25, 40 + 20 + 5, 125, 165},
        {"a quarter in", {{15, 0}, 0, 1, 0, 1, 0}, 20, 40 + 15 + 5, 120, 160},
        {"past the middle", {{25, 0}, 1, 1, 0, 1, 0}, 10, 40 + 5 + 5, 110, 150},
        {"step outside the stretch", {{25, 0}, 0, 9, 0, 1, 0}, 0, 0, 100, 100},
    };
    for (const auto& c : cases) {
        const auto inStretch = route.stretchs[0].remainingDistanceAndTime(c.point);
        EXPECT_DOUBLE_EQ(inStretch.dist, c.stretchDist) << c.name;
        EXPECT_DOUBLE_EQ(inStretch.time, c.stretchTime) << c.name;
        const auto inRoute = route.remainingDistanceAndTime(c.point);
        EXPECT_DOUBLE_EQ(inRoute.dist, c.routeDist) << c.name;
        EXPECT_DOUBLE_EQ(inRoute.time, c.routeTime) << c.name;
    }
    EXPECT_DOUBLE_EQ(route.remainingDistanceAndTime({{0, 0}, 0, 0, 5, 1, 0}).dist, 0) << "a stretch of another route";
}

TEST(RouteQueries, AStretchIsFinishedStrictlyWithin15UnitsOfItsEndOnItsLevel) {
    // The second stretch has no steps and so no end to be near.
    const Route route = routeOf({stretchOf({stepOf(0, 0, {{0, 0}, {100, 0}}, 1, 2)}), stretchOf({})});
    struct Case {
        double x;
        int level, stretch;
        bool finished;
    };
    // The end is at x = 100, so 85.1 is 14.9 away and finished, while 85 is exactly 15 away and
    // not. The others stand on the end itself but fail on the level, the empty stretch, or an
    // index outside the route on either side.
    const Case cases[] = {{85.1, 2, 0, true}, {85, 2, 0, false},  {100, 3, 0, false},
                          {100, 2, 1, false}, {100, 2, 2, false}, {100, 2, -1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(route.checkIfRouteHasFinish({{c.x, 0}, 0, 0, c.stretch, 1, c.level}, c.stretch), c.finished)
            << c.x << " on level " << c.level << " of stretch " << c.stretch;
}

TEST(RouteQueries, TheDestinationsSideFollowsTheLastSegmentsHeading) {
    // The last segment heads north; the destination lies 100 m on at a bearing from its end.
    const platform::NTEPSG3857 projection;
    const double lon = -3.6, lat = 40.49, step = 0.0005;
    // Degrees run clockwise from north, so sine moves the longitude and cosine the latitude. The
    // offsets are in degrees, and at this latitude one of longitude is shorter than one of
    // latitude, so the real angle is smaller: 20 comes out at about 15. Keep that in mind when
    // adding cases near the limit between ahead and aside.
    const auto destinationAt = [&](double degrees) {
        const double rad = degrees * std::numbers::pi / 180;
        return placeAt(lon + step * std::sin(rad), lat + step + step * std::cos(rad));
    };
    struct Case {
        double degrees;
        const char* icon;
    };
    // 10 degrees still counts as ahead, 20 to either side doesn't. 190 is the same as -170, behind
    // and slightly to the west, so it has to come out as left.
    const Case cases[] = {{10, "Tu-destino-esta-enfrente-VQ"},
                          {-20, "Tu-destino-esta-a-la-izquierda-VQ"},
                          {20, "Tu-destino-esta-a-la-derecha-VQ"},
                          {190, "Tu-destino-esta-a-la-izquierda-VQ"}};
    // The origin decides which place belongs to stretch 0: the first in the list when the user is
    // the origin, the second otherwise.
    for (bool fromUser : {true, false}) {
        Route route =
            routeOf({stretchOf({stepOf(0, 0,
                                       {projection.fromWgs84({lon, lat - step}), projection.fromWgs84({lon, lat}),
                                        projection.fromWgs84({lon, lat + step})})})});
        route.isUserOrigin = fromUser;
        for (const auto& c : cases) {
            // From a chosen origin the list starts with the origin, which lies behind the user.
            route.pois = fromUser ? PointsToVisit{destinationAt(c.degrees)}
                                  : PointsToVisit{placeAt(lon, lat - 10 * step), destinationAt(c.degrees)};
            EXPECT_EQ(route.relativeDestinationPos(0).second, c.icon)
                << c.degrees << (fromUser ? " from the user" : "");
        }
        // The destination is last in both kinds of list, so this replaces it either way. It now
        // equals the end of the last segment, leaving no direction from one to the other, and the
        // answer falls back to straight ahead.
        route.pois.back() = placeAt(lon, lat + step);
        const auto onIt = route.relativeDestinationPos(0);
        EXPECT_EQ(onIt.first, "Your destination is in front of you");
        EXPECT_EQ(onIt.second, "Tu-destino-esta-enfrente-VQ") << "standing on the destination";
        // There is no stretch 1, which gives an empty text instead of a failure.
        EXPECT_EQ(route.relativeDestinationPos(1).first, "");
    }
    // Both points are the same, so the last segment has no heading to compare the destination
    // with.
    Route still = routeOf({stretchOf({stepOf(0, 0, {{0, 0}, {0, 0}})})});
    still.isUserOrigin = true;
    still.pois = {placeAt(1, 1)};
    EXPECT_EQ(still.relativeDestinationPos(0).second, "Tu-destino-esta-enfrente-VQ") << "no last direction";
}

TEST(RouteQueries, NextStepsCountOnIntoTheFollowingStretches) {
    // The stretches have 3, 1 and 2 steps. Their point lists are empty because only the indices
    // matter here.
    const Route route = routeOf({stretchOf({stepOf(0, 0, {}), stepOf(0, 1, {}), stepOf(0, 2, {})}),
                                 stretchOf({stepOf(1, 0, {})}), stretchOf({stepOf(2, 0, {}), stepOf(2, 1, {})})});
    struct Case {
        int stretch, step, increment;
        std::optional<std::pair<int, int>> next;
    };
    // From step 2 of stretch 0, an increment of 2 passes over the single step of stretch 1 and
    // lands on the first of stretch 2. Running past the last step, or starting from a stretch that
    // doesn't exist, gives nothing.
    const Case cases[] = {{0, 1, 1, {{0, 2}}}, {0, 2, 1, {{1, 0}}},     {0, 1, 2, {{1, 0}}},    {0, 2, 2, {{2, 0}}},
                          {1, 0, 2, {{2, 1}}}, {2, 1, 1, std::nullopt}, {5, 0, 1, std::nullopt}};
    for (const auto& c : cases) {
        const auto next = route.nextStepAfter(c.stretch, c.step, c.increment);
        ASSERT_EQ(next.has_value(), c.next.has_value()) << c.stretch << "/" << c.step << " +" << c.increment;
        // Two absent results also pass the assertion above, so the value is read only when there
        // is one.
        if (next) {
            EXPECT_EQ(std::pair(next->stretchIndex, next->index), *c.next);
        }
    }
}

TEST(RouteQueries, StartLevelsAndFirstPoints) {
    // Two steps share building 2, level 0, and the first of them is empty. The search stops at
    // that step and doesn't go on to (5,6).
    const Route route = routeOf({stretchOf(
        {stepOf(0, 0, {{1, 2}, {3, 4}}, 1, 2), stepOf(0, 1, {}, 2, 0), stepOf(0, 2, {{5, 6}, {7, 8}}, 2, 0)})});
    EXPECT_EQ(route.defaultLevel(1), 2);
    EXPECT_EQ(route.defaultLevel(2), 0);
    EXPECT_FALSE(route.defaultLevel(3));
    EXPECT_EQ(route.firstPointIn(1, 2), NTMapPos(1, 2));
    EXPECT_FALSE(route.firstPointIn(2, 0)) << "the first matching step has no points";
    const PointInRoute start = route.firstPointInRoute();
    EXPECT_EQ(start.pos, NTMapPos(1, 2));
    EXPECT_EQ(start.levelID, 2);
    EXPECT_EQ(start.buildID, 1);
    // An empty route still returns a point, at the origin and in building 0, so callers can't tell
    // from a missing value that there was no start.
    const PointInRoute none = Route{}.firstPointInRoute();
    EXPECT_EQ(none.pos, NTMapPos(0, 0));
    EXPECT_EQ(none.buildID, 0);
}

TEST(RouteQueries, RoutesAreEqualWhatEverTheirHashAndPlaces) {
    Route a = routeOf({stretchOf({stepOf(0, 0, {{0, 0}, {10, 0}})})});
    // Starting from a copy means that each later difference is one set here: hash, places and
    // origin flag together leave the routes equal.
    Route b = a;
    b.routeHash = 42;
    b.pois = {placeAt(1, 1)};
    b.isUserOrigin = true;
    EXPECT_EQ(a, b);
    // Only the step's time changes while the totals of stretch and route stay the same, so the
    // comparison has to reach down to the steps.
    b.stretchs[0].steps[0].time += 1;
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace palvexa
