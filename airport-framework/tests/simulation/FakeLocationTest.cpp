// The simulated location source: which recorded fix the map's mode picks, and that each fix goes
// through the shared processing into the source's own state, never the live service's.
#include <gtest/gtest.h>

#include "Model/Geofence/GeofenceManager.h"
#include "Position/FakeLocation.h"
#include "Position/MultisourceLocation.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/testing/HardwareSandbox.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using Mode = SimulationMap::Mode;

// Feeds a recorded walk through the simulated source and follows each fix to the map screen, the
// user position, the upload batch and the geofence session. One Neighbours object plays the
// airport, the screens and the map's mode, and that mode decides which record newDummyLocation()
// takes and whether the source's index moves. The index lives in the source and carries over
// between calls, so the steps of a test build on each other. Fixes are emitted on the main queue.
constexpr std::int64_t kTerminal = 101;
constexpr std::int64_t kFirstFloorLevel = 1001;
constexpr std::int64_t kUpperFloorLevel = 1002;

// The terminal the walk was recorded in, as an open airport: the kit's building 7473 with two of its floors.
OpenAirport recordedTerminal() {
    // The terminal and its levels have ids of their own beside the kit's: floor 16700 is level
    // 1001 and floor 16702 is level 1002. A position with building 101 and level 1001 therefore
    // shows that the kit's ids were looked up.
    AirportBuilding terminal{AirportBuildingId{kTerminal}, KitBuildingId{7473}, {}};
    terminal.levels = {{AirportLevelId{kFirstFloorLevel}, KitFloorId{16700}},
                       {AirportLevelId{kUpperFloorLevel}, KitFloorId{16702}}};
    return {"TEST", std::vector<AirportBuilding>{terminal}, {}};
}

struct RecordingMap : LocationMapScreen {
    std::vector<InLocation> locations;
    void userNewLocation(const InLocation& location) override { locations.push_back(location); }
    void userNewHeading(float) override {}
    void messageNeedPermisionBluetoothOrLocation(bool) override {}
};

// The neighbours both sources share in these tests: the airport, the map screen and its mode.
struct Neighbours : LocationAirportData, LocationScreens, SimulationMap {
    // Empty means that no map is open: sharedMap() then answers nullptr, although the recording
    // map still exists.
    std::optional<Mode> mode;
    std::shared_ptr<RecordingMap> map = std::make_shared<RecordingMap>();
    int geofenceAsks = 0;

    std::optional<OpenAirport> openAirport() const override { return recordedTerminal(); }
    // Answers within the call, with a session that has an empty list of geofences and the
    // airport's code to recognise it by.
    void currentGeofence(const std::string& icao, std::function<void(GeofenceManager)> completion) override {
        ++geofenceAsks;
        GeofenceManager session;
        session.icao = icao;
        session._geofences = std::vector<Geofence>{};
        completion(session);
    }
    std::shared_ptr<AirportLite> makeAirportLite() override { return AirportLite::make(); }
    std::shared_ptr<LocationMapScreen> sharedMap() const override { return mode ? map : nullptr; }
    std::optional<Mode> sharedMapMode() const override { return mode; }
};

class FakeLocationTest : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;  // the upload batches save what is unsent
    platform::ManualExecutor executor;
    platform::testing::HardwareSandbox sandbox;
    std::shared_ptr<Neighbours> neighbours = std::make_shared<Neighbours>();
    // Members are built in order of declaration, so the source must come after the neighbours it
    // is given and the folder, executor and sandbox it runs on.
    FakeLocation source{{neighbours, neighbours, neighbours}};

    // sync returns once the task has finished, so a test can read the results on its next line.
    static void onMain(const platform::Task& task) { platform::DispatchQueue::main().sync(task); }
    // Emits `calls` fixes with the map in `mode`; answers the records the map was shown, by index.
    std::vector<std::size_t> emit(Mode mode, int calls) {
        neighbours->mode = mode;
        // Clearing the list limits the answer to this call's fixes. The source's index is not
        // reset, so a second emit goes on where the first stopped.
        neighbours->map->locations.clear();
        onMain([&] {
            for (int i = 0; i < calls; ++i) source.newDummyLocation();
        });
        std::vector<std::size_t> shown;
        for (const auto& location : neighbours->map->locations) shown.push_back(recordAt(location));
        return shown;
    }
    // Compares coordinates for exact equality, which works because the map receives a kit fix with
    // the recorded numbers unchanged. If two records share a place, the lower index is answered.
    std::size_t recordAt(const InLocation& location) const {
        const auto& track = source.simulator().mockRoute;
        for (std::size_t i = 0; i < track.size(); ++i) {
            if (track[i].longitude == location.lon && track[i].latitude == location.lat) return i;
        }
        // No record matches, as for a fix with other coordinates. The value can't be mistaken for
        // a real index.
        return SIZE_MAX;
    }
};

TEST_F(FakeLocationTest, ANewSourceHoldsTheWalkAndHasNoPositionYet) {
    EXPECT_EQ(source.simulator().mockRoute.size(), 1439u);
    EXPECT_EQ(source.startIndex(), 0u);
    EXPECT_EQ(source.state().outdoor.outdoorBuffer(), 10);
    EXPECT_TRUE(source.state().modeRouteOff);
    // The source reports itself available before it has emitted a fix; having a position is a
    // separate matter.
    EXPECT_EQ(source.locationAvailable(), LocationStatus::available);
    EXPECT_TRUE(source.bluetoothAvaible());
    EXPECT_FALSE(source.userPosition());
    EXPECT_TRUE(source.state().postObjec->data().empty());
}

TEST_F(FakeLocationTest, ARecordBecomesAHighQualityIndoorKitFixWithItsBearingAsRecorded) {
    const auto& track = source.simulator().mockRoute;
    const OBNLocation first = track[0].orbenaLocation();
    ASSERT_TRUE(first.position);
    EXPECT_EQ(first.position->buildingIdentifier, "7473");
    EXPECT_EQ(first.position->floorIdentifier, "16700");
    EXPECT_EQ(first.provider, "Simulator");
    EXPECT_EQ(first.quality, 1);
    EXPECT_EQ(first.timestamp, 0.0);
    EXPECT_NEAR(first.accuracy, 4.715, 1e-3);
    // The recorded bearing is passed on as it stands, so the same number comes back from both
    // bearings.
    EXPECT_NEAR(first.bearing->degrees(), 301.009, 1e-3);
    EXPECT_NEAR(first.cartesianBearing->radians(), 301.009, 1e-3);
    ASSERT_TRUE(first.position->cartesianCoordinate);
    EXPECT_EQ(first.position->cartesianCoordinate->x, 0.0);

    EXPECT_NEAR(track[2].orbenaLocation().cartesianBearing->radians(), 377.20276, 1e-3);  // not reduced
    const OBNLocation outside = track[1355].orbenaLocation();
    EXPECT_EQ(outside.position->buildingIdentifier, "-1");
    EXPECT_TRUE(outside.position->isIndoor());  // the record's own flag is not passed on
}

TEST_F(FakeLocationTest, TheMapsModePicksTheRecord) {
    EXPECT_TRUE(emit(Mode::route, 0).empty());
    // The mode has to be cleared by hand and the source called directly, because emit() would set
    // a mode again.
    neighbours->mode.reset();
    onMain([&] { source.newDummyLocation(); });  // no map: nothing happens
    EXPECT_EQ(source.startIndex(), 0u);
    EXPECT_FALSE(source.userPosition());

    // On a route a record is shown first and the index moves afterwards, so three calls show 0, 1
    // and 2 and leave it at 3. Before the route the record at the index is repeated, and exploring
    // goes back to 0 without moving on.
    EXPECT_EQ(emit(Mode::route, 3), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(source.startIndex(), 3u);
    EXPECT_EQ(emit(Mode::preRoute, 2), (std::vector<std::size_t>{3, 3}));
    EXPECT_EQ(source.startIndex(), 3u);
    EXPECT_EQ(emit(Mode::explore, 1), (std::vector<std::size_t>{0}));
    EXPECT_EQ(source.startIndex(), 0u);

    // With two records the walk stops on the last one: the index goes from 0 to 1 and stays there,
    // so record 1 is repeated.
    source.simulator().mockRoute.resize(2);
    EXPECT_EQ(emit(Mode::route, 4), (std::vector<std::size_t>{0, 1, 1, 1}));
    EXPECT_EQ(source.startIndex(), 1u);
    source.simulator().mockRoute.resize(1);
    // The index is still 1, past the end of the shortened track. Exploring brings it back to 0
    // before the route is tried.
    emit(Mode::explore, 1);
    EXPECT_EQ(emit(Mode::route, 2), (std::vector<std::size_t>{0, 0}));
    EXPECT_EQ(source.startIndex(), 0u);
    // An empty track emits nothing, even in route mode.
    source.simulator().mockRoute.clear();
    EXPECT_TRUE(emit(Mode::route, 2).empty());
}

TEST_F(FakeLocationTest, FixesReachTheSourcesOwnPositionBatchAndGeofencesNeverTheLiveServices) {
    // The live service shares the same airport and screens and exists before the first fix, so a
    // fix that went to it would show in the checks below.
    const auto live = MultisourceLocation::make({nullptr, neighbours, neighbours, nullptr});
    emit(Mode::route, 3);
    executor.runUntilIdle();  // the geofence session arrives on the main queue

    ASSERT_TRUE(source.userPosition());
    EXPECT_EQ(source.userPosition()->buildingID, kTerminal);
    EXPECT_EQ(source.userPosition()->floorLevel, kFirstFloorLevel);
    EXPECT_EQ(source.userPosition()->status, InLocation::Status::indoor);
    EXPECT_TRUE(source.userPosition()->indoorLocHighQuality);
    // One entry per emitted fix, three in all.
    EXPECT_EQ(source.state().postObjec->data().size(), 3u);
    ASSERT_TRUE(source.state().geofenceManager);
    EXPECT_EQ(source.state().geofenceManager->icao, "TEST");

    EXPECT_FALSE(live->userPosition());
    EXPECT_TRUE(live->postObjec()->data().empty());
    EXPECT_FALSE(live->geofenceManager());

    // The walk's upper floor is resolved like a live kit fix.
    onMain([&] {
        while (source.startIndex() < 460) source.newDummyLocation();
    });
    // The loop ends when the index reaches 460, so the last fix came from record 459, on the kit's
    // floor 16702.
    EXPECT_EQ(source.userPosition()->floorLevel, kUpperFloorLevel);
}

TEST_F(FakeLocationTest, OnAnOutdoorLegTheGpsFixGoesFirstUntilTheKitTakesOver) {
    const auto& first = source.simulator().mockRoute[0];
    onMain([&] {
        // The outdoor leg has to be started before any fix is emitted. Its destination is the GPS
        // position of the walk's first record, on the terminal's first level.
        source.startOutdoorNavModeWithDestination(platform::NTMapPos(first.longitudeGps, first.latitudeGps), kTerminal,
                                                  kFirstFloorLevel, OutdoorLegKind::withoutFixPoint, std::nullopt);
    });
    neighbours->mode = Mode::route;
    // Stops when the outdoor mode ends. The limit of 20 ends the loop even without a handover, and
    // the checks below then fail.
    onMain([&] {
        while (source.state().outdoor.modeOutdoor() && source.startIndex() < 20) source.newDummyLocation();
    });
    const auto& locations = neighbours->map->locations;
    // At least one GPS fix and one kit fix are needed; this also guards the use of back() below.
    ASSERT_GE(locations.size(), 2u);
    // Every call showed the GPS fix; the kit's fix came after it in the call that handed over.
    for (std::size_t i = 0; i + 1 < locations.size(); ++i) {
        EXPECT_EQ(locations[i].lon, first.longitudeGps);
        EXPECT_EQ(locations[i].lat, first.latitudeGps);
    }
    EXPECT_FALSE(source.state().outdoor.modeOutdoor());
    // The index has already moved past the record that was shown last, hence the minus one.
    EXPECT_EQ(recordAt(locations.back()), source.startIndex() - 1);
    EXPECT_EQ(source.userPosition()->floorLevel, kFirstFloorLevel);
}

}  // namespace
}  // namespace palvexa
