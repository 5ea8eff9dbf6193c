/*
 * Checks how a beacon turns its numbers into bytes, how it bounds its history of RSSI measures,
 * and how the helper makes readings out of reports. Measures enter through didReceivedRssi and are
 * stamped by the manual clock, so the order of calls and clock advances decides which window each
 * one falls in. The helper takes the RSSI from the report when the beacon was heard and turns to
 * the tracked beacon's history when the report says 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "Beacon/OBNBeacon.h"
#include "Beacon/OBNBeaconHelper.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "SensorTestSupport.h"

namespace {

std::string text(const OBNBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Beacon, NumbersAndByteForms) {
    OBNBeacon beacon(makeBeacon(30000, 5, -70));
    // Major and minor merge as major * 10000 + minor: 30000 * 10000 + 5 = 300000005, which is
    // 0x11e1a305 in the forms below.
    EXPECT_EQ(beacon.majorMinorLongLong(), 300000005);
    EXPECT_EQ(text(beacon.hexBeaconIdentifier()), "0000:00:11:e1:a3:05");
    EXPECT_EQ(text(OBNBeacon(makeBeacon(1, 2, 0)).beaconIdentifier()), "0000:00:00:00:27:12");
    EXPECT_EQ(beacon.majorMinorBytesBigEndian(), (OBNBytes{0x05, 0xa3, 0xe1, 0x11, 0, 0, 0, 0}));
    OBNBytes uuid = beacon.proximityUUIDBytesBigEndian();
    EXPECT_EQ(uuid.size(), 16u);
    EXPECT_EQ(uuid[0], 0xf7);
    EXPECT_EQ(uuid[15], 0x3e);
    EXPECT_EQ(OBNBeacon(makeBeacon(1, 1, 0, "f7826da6-4fa2-4e98-8024-bc5b71e0893e")).proximityUUIDBytesBigEndian(),
              uuid);
    EXPECT_EQ(OBNBeacon(makeBeacon(1, 1, 0, "not a uuid")).proximityUUIDBytesBigEndian(), OBNBytes(16, 0));
    // A different RSSI (-50 against -70) does not break the match; a different minor or UUID does.
    EXPECT_TRUE(beacon.containsBeacon(makeBeacon(30000, 5, -50, "f7826da6-4fa2-4e98-8024-bc5b71e0893e")));
    EXPECT_FALSE(beacon.containsBeacon(makeBeacon(30000, 6, -50)));
    EXPECT_FALSE(beacon.containsBeacon(makeBeacon(30000, 5, -50, "4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615")));
}

TEST(Beacon, MeasureWindowIncludesItsStartAndExcludesItsEnd) {
    platform::ManualExecutor executor;
    OBNBeacon beacon(makeBeacon(1, 1, -70));
    beacon.didReceivedRssi(makeBeacon(1, 1, -71), 0);  // at t0
    executor.advanceBy(5);
    beacon.didReceivedRssi(makeBeacon(1, 1, -72), 0);  // at t0 + 5
    // Now is t0 + 5, so the window runs from t0 up to but not including t0 + 5: the -71 measure
    // lies on its start and counts, the -72 one lies on its end and does not.
    auto found = beacon.findMeasuresBetweenSeconds(5, OBNCurrentDate());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].rssi, -71);
}

TEST(Beacon, ByteRecordsOfMeasures) {
    platform::ManualExecutor executor;
    OBNBeacon beacon(makeBeacon(0, 1, 0));
    OBNDate start = OBNCurrentDate();
    beacon.didReceivedRssi(makeBeacon(0, 1, 0), 2);
    beacon.didReceivedRssi(makeBeacon(0, 1, 0), 2);
    // Silent measures (RSSI 0) yield no record. The -60 one then gives a single record of 16
    // bytes: 8 of time, 4 of index and 4 of RSSI.
    EXPECT_TRUE(beacon.beaconMeasuresInfoForIndex(-1).empty());
    beacon.didReceivedRssi(makeBeacon(0, 1, -60), 2);
    EXPECT_EQ(beacon.beaconMeasuresInfoForIndex(-1).size(), 16u);
    // The newest non-positive measure since the date: number 1, then RSSI -60.
    EXPECT_EQ(beacon.lastUpdatedDataSince(start), (OBNBytes{0, 0, 0, 0, 0, 0, 0, 1, 0xff, 0xff, 0xff, 0xc4}));
    // A measure made at the date itself still counts, as the check above shows, so the clock must
    // move on before the newest one is too old.
    executor.advanceBy(1);
    EXPECT_FALSE(beacon.lastUpdatedDataSince(OBNCurrentDate()).has_value());
}

TEST(Beacon, HistoryStaysBoundedOverAnHour) {
    platform::ManualExecutor executor;
    OBNBeacon beacon(makeBeacon(1, 1, -70));
    for (int second = 0; second < 3600; ++second) {
        beacon.didReceivedRssi(makeBeacon(1, 1, -70), 0);
        executor.advanceBy(1);
    }
    // One measure a second leaves about a minute of history out of 3600; the two bounds allow for
    // the measure on the edge being kept or dropped.
    EXPECT_LE(beacon.measures.size(), 61u);
    EXPECT_GE(beacon.measures.size(), 60u);
}

// A tracked beacon with the given measures, made one a second and ending one second before now.
std::shared_ptr<OBNBeacon> trackedWith(platform::ManualExecutor& executor, const std::vector<int>& rssis,
                                       std::string uuid = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E") {
    auto tracked = std::make_shared<OBNBeacon>(makeBeacon(7, 9, -80, uuid));
    for (int rssi : rssis) {
        tracked->didReceivedRssi(makeBeacon(7, 9, rssi), 0);
        executor.advanceBy(1);
    }
    return tracked;
}

std::shared_ptr<const OBNBleData> reportNow(std::vector<platform::Beacon> beacons) {
    return std::make_shared<OBNBleData>(OBNBleData{std::move(beacons), OBNCurrentDate()});
}

TEST(BeaconHelper, SilentBeaconsAreFilledInFromTheirRecentHistory) {
    struct Case {
        const char* name;
        std::vector<int> history;
        std::optional<std::int64_t> expected;
    };
    // The measures lie one second apart, the newest at now - 1. In {-65, 0, -71, 0, 0} the newest
    // non-zero one, -71, is used. When all are 0, five of them give -90 and four give no reading;
    // a sixth at now - 6 changes nothing.
    const Case cases[] = {
        {"five silent measures", {0, 0, 0, 0, 0}, -90},
        {"four silent measures", {0, 0, 0, 0}, std::nullopt},
        {"six silent measures, five in the window", {0, 0, 0, 0, 0, 0}, -90},
        {"newest heard measure wins", {-65, 0, -71, 0, 0}, -71},
        {"no history", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        platform::ManualExecutor executor;
        auto tracked = trackedWith(executor, c.history);
        OBNDate previousTick = OBNCurrentDate();
        auto report = reportNow({makeBeacon(7, 9, 0)});
        auto readings = OBNBeaconHelper::beaconInfoArrayWithLastUpdatedDataSince(previousTick, {report}, {tracked});
        if (!c.expected) {
            EXPECT_TRUE(readings.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(readings.size(), 1u) << c.name;
        EXPECT_EQ(readings[0].beaconValue, *c.expected) << c.name;
    }
}

TEST(BeaconHelper, KeepsReportsSinceTheDateInOrderAndMatchesSilentBeaconsByNumberOnly) {
    platform::ManualExecutor executor;
    auto tracked = trackedWith(executor, {-60}, "4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615");
    auto before = reportNow({makeBeacon(1, 1, -50)});
    executor.advanceBy(1);
    OBNDate since = OBNCurrentDate();
    // Beacon 7/9 is reported as 0, so its reading comes from the -60 in the tracked history. 3/3
    // is silent too but not tracked and drops out, and 1/1 was reported before the date, which
    // leaves -55, -60 and -57.
    auto first = reportNow({makeBeacon(2, 2, -55), makeBeacon(7, 9, 0)});
    auto second = reportNow({makeBeacon(2, 2, -57), makeBeacon(3, 3, 0)});
    auto readings = OBNBeaconHelper::beaconInfoArrayWithLastUpdatedDataSince(since, {before, first, second}, {tracked});
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(readings[0].beacon.minor, 2);
    EXPECT_EQ(readings[0].beaconValue, -55);
    // The tracked beacon's UUID is carried, not the reported one.
    EXPECT_EQ(readings[1].beacon.uuid, "4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615");
    EXPECT_EQ(readings[1].beaconValue, -60);
    EXPECT_EQ(readings[2].beaconValue, -57);
}

}  // namespace
