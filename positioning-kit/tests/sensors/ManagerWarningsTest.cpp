// Managers write their warnings to the kit's console, where a test can read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Beacon/OBNBeaconManager.h"
#include "DebugTool/OBNConsole.h"
#include "Location/IndoorOutdoor/internal/OBNDBManager.h"
#include "Location/Internal/Sensors/OBNGPSManager.h"
#include "SensorTestSupport.h"
#include "platform/testing/ScratchFolder.h"

namespace {

// Collects every console line written while a test runs. The sink is set through a static call and
// its lambda captures this, so the destructor has to take it off before the vector it writes to is
// destroyed.
class ManagerWarningsTest : public SensorTest {
protected:
    ManagerWarningsTest() {
        OBNConsole::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~ManagerWarningsTest() override { OBNConsole::setSink(nullptr); }

    // Matches a whole line exactly; a line with extra text before or after the expected words
    // doesn't count.
    bool wrote(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    std::vector<std::string> lines;
};

TEST_F(ManagerWarningsTest, ALocationFailureReachesTheConsole) {
    auto gps = OBNGPSManager::initWithCLLocationManager(platform::LocationManager::make());
    ASSERT_TRUE(gps->startReportingGPSLocationForBuilding(makeBuilding(0.0f)));
    platform::Error failure("kCLErrorDomain", 1);
    platform::LocationHardware::shared().failLocation(failure);
    // Main queue work that is due runs here, before the console lines are read.
    drain();
    EXPECT_TRUE(wrote("GPS MANAGER ERROR: " + failure.localizedDescription()));
}

TEST_F(ManagerWarningsTest, AnInvalidBeaconFilterReachesTheConsole) {
    auto manager = OBNBeaconManager::make();
    OBNBeaconFilter invalid("not-a-uuid");
    manager->startReportingBeaconMeasuresWithLocationRequest(OBNLocationRequest(), {invalid});
    drain();
    manager->stopReportingBeaconMeasures();
    EXPECT_TRUE(wrote("Filter : " + invalid.description() + " is not valid"));
}

TEST_F(ManagerWarningsTest, AnUnopenableDatabaseReachesTheConsole) {
    platform::testing::ScratchFolder scratch;
    // Nothing creates missing-folder, so the database file can't be created inside it and opening
    // fails. The failed clear then has to return false as well as write its line.
    OBNDBManager manager(scratch.path() / "missing-folder" / "orbena_aps.db");
    EXPECT_FALSE(manager.clearDatabaseTables());
    EXPECT_TRUE(wrote("SQL Error in DB open"));
}

}  // namespace
