// The outdoor-navigation mode: outdoor fixes, distance classes and the hand-over back to the kit.
#include <gtest/gtest.h>

#include "Model/LocationService.h"
#include "Position/OutdoorNavigationMode.h"

namespace palvexa {
namespace {

using Distance = DistanceToOutdoorDestination;

// Coordinates come in two orders in these tests: NTMapPos is built longitude first, while a
// Location's coordinate takes latitude first.
const platform::NTMapPos entrance(-3.5930, 40.4920);  // x longitude, y latitude
constexpr std::int64_t kTerminal = 7;
// The same building under two ids: start() receives kTerminal, and the mode translates it through
// the lookup given to its constructor.
constexpr std::int64_t kTerminalKitBuilding = 5032;

// A fix `metres` north of the entrance (one degree of latitude is about 111 km here).
platform::Location fixNorth(double metres, double timestamp = 0) {
    platform::Location location;
    // Only the latitude changes, so the distance to the entrance is `metres` itself; 40 m adds
    // about 0.00036 degrees.
    location.coordinate = {entrance.getY() + metres / 111'030.0, entrance.getX()};
    location.horizontalAccuracy = 8;
    location.timestamp = timestamp;
    return location;
}

OutdoorNavigationMode makeMode() {
    return OutdoorNavigationMode([](std::int64_t building) -> std::optional<std::int64_t> {
        if (building == kTerminal) return kTerminalKitBuilding;
        // An id the lookup doesn't know gives nullopt, which the mode reports as kit building 0.
        return std::nullopt;
    });
}

TEST(OutdoorNavigation, DistanceClassesAndTheirBuffers) {
    struct Case {
        std::optional<double> metres;
        Distance expected;
        int buffer;
    };
    // Each limit belongs to the nearer class: 300 m is already enoughtToOpen while 300.1 m is
    // outOfRange, and 50, 25 and 15 work the same way. An absent distance counts as closest, not
    // farthest, so it also gets the shortest buffer.
    const Case cases[] = {{300.1, Distance::outOfRange, 40},
                          {300, Distance::enoughtToOpen, 40},
                          {50.1, Distance::enoughtToOpen, 40},
                          {50, Distance::middleDistance, 30},
                          {25, Distance::nearToDestination, 10},
                          {15, Distance::closeToDestination, 5},
                          {std::nullopt, Distance::closeToDestination, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(distanceClass(c.metres), c.expected) << c.metres.value_or(-1);
        EXPECT_EQ(handOverBuffer(c.expected), c.buffer);
    }
}

TEST(OutdoorNavigation, OutdoorFixesMoveThePositionAndTightenTheBufferOnTheWayIn) {
    OutdoorNavigationMode mode = makeMode();
    EXPECT_FALSE(mode.processLocations({fixNorth(10)}));  // off until a route starts it

    mode.start(entrance, kTerminal, 1204, OutdoorLegKind::withoutFixPoint, std::nullopt);
    EXPECT_EQ(mode.outdoorDestOrbenaId(), kTerminalKitBuilding);
    mode.processLocations({fixNorth(400)});
    EXPECT_EQ(mode.nearEnoughtDestination(), Distance::outOfRange);
    // The buffer is 10 here, not the 40 that handOverBuffer gives for outOfRange: a fix beyond 300
    // m leaves it alone.
    EXPECT_EQ(mode.outdoorBuffer(), 10);

    const auto position = mode.processLocations({fixNorth(40)});
    ASSERT_TRUE(position);
    // The position takes its coordinates and its accuracy of 8 from the fix, with -1 and 0 as
    // building and floor. Its status is indoor although isIndoor is false, so the two must not be
    // treated as one flag.
    EXPECT_EQ(*position, (InLocation{entrance.getX(), fixNorth(40).coordinate.latitude, false, -1, 0, std::nullopt, 8.0,
                                     InLocation::Status::indoor}));
    EXPECT_EQ(mode.outdoorBuffer(), 30);
    mode.processLocations({fixNorth(20)});
    EXPECT_EQ(mode.outdoorBuffer(), 10);
    mode.processLocations({fixNorth(10)});
    EXPECT_EQ(mode.outdoorBuffer(), 5);
    // Without the latch this fix would set the buffer back to 30, as the first one at 40 m did.
    mode.processLocations({fixNorth(40)});  // close once, close until the next start
    EXPECT_EQ(mode.outdoorBuffer(), 5);
    EXPECT_EQ(mode.nearEnoughtDestination(), Distance::closeToDestination);

    mode.cancel();
    EXPECT_FALSE(mode.modeOutdoor());
    EXPECT_FALSE(mode.outdoorDestBuild());
    EXPECT_EQ(mode.nearEnoughtDestination(), Distance::closeToDestination);
    // Cancelling leaves the class at closeToDestination; it is start() that puts it back to
    // outOfRange, before any fix has come in.
    mode.start(entrance, 99, 1, OutdoorLegKind::withoutFixPoint, std::nullopt);
    EXPECT_EQ(mode.nearEnoughtDestination(), Distance::outOfRange);
    EXPECT_EQ(mode.outdoorDestOrbenaId(), 0);  // not a building of the open airport
}

TEST(OutdoorNavigation, ABatchGivesItsNewestFix) {
    OutdoorNavigationMode mode = makeMode();
    mode.start(entrance, kTerminal, 1204, OutdoorLegKind::withoutFixPoint, std::nullopt);
    // The timestamp decides, not the place in the batch: the fix at 20 m carries 102 and wins from
    // the middle. Taking the last element would give 120 m and enoughtToOpen.
    const auto position = mode.processLocations({fixNorth(200, 100), fixNorth(20, 102), fixNorth(120, 101)});
    ASSERT_TRUE(position);
    EXPECT_DOUBLE_EQ(position->lat, fixNorth(20).coordinate.latitude);
    EXPECT_EQ(mode.nearEnoughtDestination(), Distance::nearToDestination);
}

TEST(OutdoorNavigation, KitFixesInTheDestinationHandBackAfterTheBuffer) {
    OutdoorNavigationMode mode = makeMode();
    EXPECT_TRUE(mode.admitKitFix(false));  // no outdoor leg: every fix goes on

    mode.start(entrance, kTerminal, 1204, OutdoorLegKind::withoutFixPoint, std::nullopt);
    EXPECT_FALSE(mode.admitKitFix(true));  // nothing qualifies before an outdoor fix within 300 m
    // At 5 m the class is closeToDestination, so the buffer for the counts below is 5.
    mode.processLocations({fixNorth(5)});
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(mode.admitKitFix(true));
    EXPECT_FALSE(mode.admitKitFix(false));  // another building starts the count again
    EXPECT_EQ(mode.bufferOrbena(), 0);
    // The four fixes before the reset no longer count. With a buffer of 5, six fixes in a row are
    // still held back.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(mode.admitKitFix(true)) << i;
    EXPECT_TRUE(mode.admitKitFix(true));  // the seventh in a row
    // Admitting that fix is also what ends the outdoor mode; no cancel() is needed.
    EXPECT_FALSE(mode.modeOutdoor());

    const InLocation platformStop{-3.60,        40.48,        false, std::nullopt,
                                  std::nullopt, std::nullopt, 3.0,   InLocation::Status::indoor};
    mode.start(entrance, kTerminal, 1204, OutdoorLegKind::train, platformStop);
    // On a train leg the position handed to start() is returned in place of the fix's own
    // coordinates.
    EXPECT_EQ(mode.processLocations({fixNorth(500)}), platformStop);
    mode.admitKitFix(false);
    // A train leg hands over at the second destination fix in a row, even though the only outdoor
    // fix was 500 m away; the 300 m condition of the other leg does not hold here.
    EXPECT_FALSE(mode.admitKitFix(true));
    EXPECT_TRUE(mode.admitKitFix(true));
    EXPECT_FALSE(mode.isTrain());
}

}  // namespace
}  // namespace palvexa
