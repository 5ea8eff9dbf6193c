/*
 * Checks how long Bluetooth reports stay in the process-wide sensor buffer. Adding a report prunes
 * the old ones, whereas filtering on read returns a selection and leaves the buffer as it was.
 * Both count a report exactly at the age limit as still valid. Additions run on the main queue,
 * and ages are measured against the manual executor's clock.
 */
#include <gtest/gtest.h>

#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"

namespace {

class SensorsBufferTest : public ::testing::Test {
protected:
    // The buffer outlives each test, so it is emptied both before and after; a leftover report
    // would change the sizes checked here.
    void SetUp() override { buffer.bleReadings.clear(); }
    void TearDown() override { buffer.bleReadings.clear(); }

    // Dates the report back from the virtual clock, so its age is exact until a test advances the
    // time.
    std::shared_ptr<const OBNBleData> reportAged(double secondsAgo) {
        auto report = std::make_shared<OBNBleData>();
        report->timestamp = OBNDateFromSecondsSince1970(executor.clock().secondsSince1970() - secondsAgo);
        return report;
    }

    // The buffer is main queue only.
    static void onMain(const platform::Task& task) { platform::DispatchQueue::main().sync(task); }

    platform::ManualExecutor executor;
    OBNSensorsBuffer& buffer = OBNSensorsBuffer::sharedBuffer();
};

TEST_F(SensorsBufferTest, IsOneProcessWideBuffer) { EXPECT_EQ(&OBNSensorsBuffer::sharedBuffer(), &buffer); }

TEST_F(SensorsBufferTest, AddingDropsReportsOlderThanThirtySecondsBoundIncluded) {
    auto old = reportAged(31);
    auto exactlyThirty = reportAged(30);
    auto recent = reportAged(29);
    // Filled directly rather than through addBleReading, which would already have pruned the 31 s
    // report.
    buffer.bleReadings = {old, exactlyThirty, recent};
    auto fresh = reportAged(0);
    onMain([&] { buffer.addBleReading(fresh); });
    EXPECT_EQ(buffer.bleReadings, (std::vector<std::shared_ptr<const OBNBleData>>{exactlyThirty, recent, fresh}));
}

TEST_F(SensorsBufferTest, FilteringOnReadLeavesTheBufferAlone) {
    onMain([&] {
        buffer.addBleReading(reportAged(0));
        buffer.addBleReading(reportAged(0));
    });
    executor.advanceBy(15);
    // Both reports are 15 s old by now: a limit of 10 leaves them out of the result, and a limit
    // of 15 still includes them.
    EXPECT_TRUE(buffer.filterOldBLEReadingsWithEpirationTime(10).empty());
    EXPECT_EQ(buffer.bleReadings.size(), 2u);
    EXPECT_EQ(buffer.filterOldBLEReadingsWithEpirationTime(15).size(), 2u);
}

TEST_F(SensorsBufferTest, StaysBoundedOverAnHourOfRanging) {
    for (int second = 0; second < 3600; ++second) {
        onMain([&] { buffer.addBleReading(reportAged(0)); });
        executor.advanceBy(1);
    }
    // Only adding prunes, so the clock's last step removes nothing. At the last addition the ages
    // ran from 0 to 30 s, which makes 31 reports.
    EXPECT_EQ(buffer.bleReadings.size(), 31u);  // the one from 30 s ago is kept
}

}  // namespace
