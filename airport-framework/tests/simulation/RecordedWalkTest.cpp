// The built-in recorded walk: its telling records as promised and the shape of the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Model/RouteSimulator/Simulator.h"
#include "platform/foundation/Dates.h"
#include "platform/sensors/Geodesy.h"

namespace palvexa {
namespace {

// Expected values of one record, compared field by field with EXPECT_EQ. The doubles are compared
// exactly, so the literals need all their digits; a rounded one fails its test.
struct Telling {
    int index;
    double longitude, latitude;
    const char* building;
    const char* floor;
    double bearing;
    bool indoor;
    double accuracy;
    bool bearingHighQuality, locationHighQuality;
    const char* dateTime;
};

// The rows sit at both ends of the walk and on both sides of its changes: 448 and 449 around the
// change of floor, 1354 and 1355 around the step outdoors, 1361 and 1363 after the return indoors.
// Bearings above 360, such as 377.20276, are kept as recorded and not folded back into one turn.
// Each index is used to read the track directly, so it must stay below 1439.
const Telling kTelling[] = {
    {0, 2.076942849664456, 41.289878211422796, "7473", "16700", 301.0091, true, 4.7150764, false, true,
     "2020-10-29T14:45:41Z"},
    {2, 2.0769467930256593, 41.28987944163936, "7473", "16700", 377.20276, true, 3.7710874, false, true,
     "2020-10-29T14:45:43Z"},
    {448, 2.0746828650579596, 41.2893046689081, "7473", "16700", 191.29382, true, 4.677161, true, true,
     "2020-10-29T14:53:47Z"},
    {449, 2.074692448037735, 41.288990650978086, "7473", "16702", 189.11374, true, 8.845648, true, false,
     "2020-10-29T14:53:48Z"},
    {1354, 2.071650872409323, 41.2902064995352, "7473", "16702", 319.92618, true, 2.0771172, true, true,
     "2020-10-29T15:10:14Z"},
    {1355, 2.0717585, 41.2903709, "-1", "-1", 114.16638, false, 35.523, true, true, "2020-10-29T15:10:17Z"},
    {1361, 2.0686028582163742, 41.28790771032512, "7473", "16698", 373.63113, true, 12.025748, false, false,
     "2020-10-29T15:10:27Z"},
    {1363, 2.073016005840141, 41.29064083770117, "7473", "16702", 385.4152, true, 7.595777, true, false,
     "2020-10-29T15:10:29Z"},
    {1438, 2.071895309799626, 41.29026036911651, "7473", "16702", 120.50659, true, 1.7650111, true, true,
     "2020-10-29T15:11:51Z"},
};

// Passes latitude before longitude, the reverse of the order in Telling; swapping them would still
// compile and give wrong distances.
double metresBetween(const MockRoute& a, const MockRoute& b) {
    return platform::geodesicDistance({a.latitude, a.longitude}, {b.latitude, b.longitude});
}

// Takes the list by value because nth_element reorders it, and the caller still counts over its
// own list afterwards. The list must not be empty. For an even count the upper of the two middle
// values is returned: with 448 steps that is index 224 in sorted order.
double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

class RecordedWalkTest : public ::testing::Test {
protected:
    // The track is built once, on the first call, and then shared by the tests of this fixture as
    // a constant reference. A test that wants to change the route needs a Simulator of its own, as
    // the first test has.
    static const std::vector<MockRoute>& walk() {
        static const std::vector<MockRoute> track = [] {
            Simulator simulator;
            simulator.configureRoute_7();
            return simulator.mockRoute;
        }();
        return track;
    }
    // Distance from the record before to the record at this index, so jumpInto(449) measures 448
    // to 449. The index must be at least 1, since 0 would read before the start of the track.
    static double jumpInto(int index) { return metresBetween(walk()[index - 1], walk()[index]); }
};

TEST_F(RecordedWalkTest, HoldsTheTellingRecordsExactlyAndTheSameGpsFixInEveryRecord) {
    Simulator simulator;
    // Three records are put in first and the route is configured twice, to show that configuring
    // replaces what is there. Appending would give 3 + 2 * 1439 = 2881 records instead of 1439.
    simulator.mockRoute.resize(3);
    simulator.configureRoute_7();
    simulator.configureRoute_7();
    ASSERT_EQ(simulator.mockRoute.size(), 1439u);

    for (const auto& t : kTelling) {
        SCOPED_TRACE(t.index);
        const MockRoute& r = simulator.mockRoute[t.index];
        EXPECT_EQ(r.longitude, t.longitude);
        EXPECT_EQ(r.latitude, t.latitude);
        EXPECT_EQ(r.buildingId, t.building);
        EXPECT_EQ(r.floorId, t.floor);
        EXPECT_EQ(r.bearing, t.bearing);
        EXPECT_EQ(r.isIndoor, t.indoor);
        EXPECT_EQ(r.accuracy, t.accuracy);
        EXPECT_EQ(r.bearingHighQuality, t.bearingHighQuality);
        EXPECT_EQ(r.locationHighQuality, t.locationHighQuality);
        EXPECT_EQ(r.dateTime, t.dateTime);
    }
    // ASSERT stops at the first differing record, where EXPECT could print a failure for each of
    // the 1439.
    for (const auto& r : simulator.mockRoute) {
        ASSERT_EQ(r.longitudeGps, 2.06881377);
        ASSERT_EQ(r.latitudeGps, 41.287417);
        ASSERT_EQ(r.accuracyGps, 4.288);
        ASSERT_EQ(r.speedGps, 0.0);
    }
}

TEST_F(RecordedWalkTest, FloorsBuildingsAndTimesFollowTheWalksSegments) {
    const auto& track = walk();
    std::map<long long, int> gaps;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const int n = static_cast<int>(i);
        const bool outdoor = n >= 1355 && n <= 1360;
        // The order of the conditions matters: outdoors is decided first, then the start floor up
        // to 448, then the two records 1361 and 1362. What falls through is 449 to 1354 and 1363
        // to 1438, both on 16702.
        const char* floor = outdoor ? "-1" : n <= 448 ? "16700" : (n == 1361 || n == 1362) ? "16698" : "16702";
        ASSERT_EQ(track[i].floorId, floor) << n;
        ASSERT_EQ(track[i].buildingId, outdoor ? "-1" : "7473") << n;
        ASSERT_EQ(track[i].isIndoor, !outdoor) << n;
        if (i == 0) continue;
        const auto before = platform::dates::parseIso8601(track[i - 1].dateTime);
        const auto at = platform::dates::parseIso8601(track[i].dateTime);
        // Both times must have parsed before they are dereferenced below.
        ASSERT_TRUE(before && at);
        ++gaps[static_cast<long long>(*at - *before)];
        if (n == 1355) {
            EXPECT_EQ(*at - *before, 3);
        }
    }
    // The counts add up to 1307 + 130 + 1 = 1438, one gap fewer than there are records. The
    // seconds add up too: 1307 + 2 * 130 + 3 = 1570, which is the 26 min 10 s from 14:45:41 to
    // 15:11:51.
    EXPECT_EQ(gaps, (std::map<long long, int>{{1, 1307}, {2, 130}, {3, 1}}));
}

TEST_F(RecordedWalkTest, BearingsAccuraciesAndQualityFlagsStayInTheirRanges) {
    // A floor gets an entry on its first bearing above 360, so the absence of "-1" from the
    // expected map also states that no outdoor bearing exceeds a full turn.
    std::map<std::string, int> aboveFullTurn;
    std::map<std::string, std::pair<double, double>> accuracy;
    double lowest = 1e9, highest = 0;
    int lowBearings = 0, lowPositions = 0;
    for (const auto& r : walk()) {
        lowest = std::min(lowest, r.bearing);
        highest = std::max(highest, r.bearing);
        if (r.bearing > 360) ++aboveFullTurn[r.floorId];
        // try_emplace sets the starting pair for a floor not met before and leaves a known one
        // alone. The names are bound by reference, so the two lines below update the map itself.
        auto& [least, most] = accuracy.try_emplace(r.floorId, 1e9, 0).first->second;
        least = std::min(least, r.accuracy);
        most = std::max(most, r.accuracy);
        lowBearings += !r.bearingHighQuality;
        lowPositions += !r.locationHighQuality;
    }
    EXPECT_EQ(lowest, 72.10661);
    EXPECT_EQ(highest, 448.36234);
    EXPECT_EQ(aboveFullTurn, (std::map<std::string, int>{{"16700", 82}, {"16702", 244}, {"16698", 2}}));
    using Range = std::pair<double, double>;
    EXPECT_EQ(accuracy, (std::map<std::string, Range>{{"16700", {2.2453346, 7.9576473}},
                                                      {"16702", {1.1434286, 9.775242}},
                                                      {"16698", {12.025748, 12.025748}},
                                                      {"-1", {35.523, 35.823}}}));
    EXPECT_EQ(lowBearings, 63);
    EXPECT_EQ(lowPositions, 208);
    // Record 1362 has no row in kTelling, so its flags are checked here.
    EXPECT_FALSE(walk()[1362].bearingHighQuality || walk()[1362].locationHighQuality);
}

TEST_F(RecordedWalkTest, PositionsKeepTheWalksBoundsStepsJumpsAndRepeats) {
    const auto& track = walk();
    double west = 1e9, east = -1e9, south = 1e9, north = -1e9;
    int repeats = 0;
    std::vector<double> firstFloorSteps, upperFloorSteps;
    for (std::size_t i = 0; i < track.size(); ++i) {
        west = std::min(west, track[i].longitude);
        east = std::max(east, track[i].longitude);
        south = std::min(south, track[i].latitude);
        north = std::max(north, track[i].latitude);
        if (i == 0) continue;
        const auto& before = track[i - 1];
        // A repeat is a position equal to the previous one in both coordinates. It must keep the
        // accuracy but have a new bearing, so it is not a copy of the whole record.
        if (track[i].longitude == before.longitude && track[i].latitude == before.latitude) {
            ++repeats;
            EXPECT_EQ(track[i].accuracy, before.accuracy) << i;
            EXPECT_NE(track[i].bearing, before.bearing) << i;
        }
        // The step into 449, the change of floor, goes into neither list; it is a jump of about 35
        // m and is checked separately below.
        if (i <= 448) firstFloorSteps.push_back(jumpInto(static_cast<int>(i)));
        if (i > 449 && i <= 1354) upperFloorSteps.push_back(jumpInto(static_cast<int>(i)));
    }
    // West and south both come from record 1361, whose coordinates stand in kTelling.
    EXPECT_EQ(west, 2.0686028582163742);
    EXPECT_EQ(east, 2.077320572226251);
    EXPECT_EQ(south, 41.28790771032512);
    EXPECT_EQ(north, 41.29107716476763);
    EXPECT_EQ(repeats, 12);
    // The median is used because the few jumps of tens of metres would pull a mean upwards.
    EXPECT_NEAR(median(firstFloorSteps), 0.5, 0.2);
    EXPECT_NEAR(median(upperFloorSteps), 0.7, 0.2);
    // With 448 steps the limit is 403.2, so at least 404 of them must be shorter than 2 m.
    EXPECT_GT(std::count_if(firstFloorSteps.begin(), firstFloorSteps.end(), [](double m) { return m < 2; }),
              0.9 * firstFloorSteps.size());

    EXPECT_NEAR(jumpInto(103), 58, 3);
    EXPECT_NEAR(jumpInto(400), 58, 3);
    EXPECT_NEAR(jumpInto(449), 35, 3);
    // Two runs of long jumps, 17 records here and 8 in the next loop, each jump within 36 to 47 m.
    for (int i = 458; i <= 474; ++i) EXPECT_TRUE(jumpInto(i) >= 36 && jumpInto(i) <= 47) << i;
    for (int i = 741; i <= 748; ++i) EXPECT_TRUE(jumpInto(i) >= 36 && jumpInto(i) <= 47) << i;
    EXPECT_NEAR(metresBetween(track[1360], track[1361]), 380, 20);
    EXPECT_NEAR(jumpInto(1363), 478, 5);
    EXPECT_NEAR(jumpInto(1364), 152, 1);
}

}  // namespace
}  // namespace palvexa
