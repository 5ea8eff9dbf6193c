// The detector manager and the geofence detector against the loopback kit cloud: the detector the
// request asks for, prepared once, reporting through the manager; the access-point database
// filled from the mapping or from every model; the geofence second opinion.
#include <algorithm>

#include "CloudTestFixture.h"
#include "DetectionRecorder.h"
#include "Location/BuildingDetection/OBNBuildingDetectorManager.h"
#include "Location/BuildingDetection/OBNGPSBasedBuildingDetector.h"
#include "Location/BuildingDetection/OBNGeofenceBuildingDetector.h"
#include "Location/IndoorOutdoor/OBNScansBasedBuildingDetector.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"
#include "SensorTestSupport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/LocationHardware.h"

namespace {

// The small account, with its one geofence marked for building detection.
fixture::FixtureServer::Options accountWithDetectionGeofence(bool withBuildings = true) {
    // The mark is a custom field on the first building's first geofence; its value is itself JSON
    // text, here an empty object.
    fixture::FixtureServer::Options options;
    options.dataset.buildings[0].geofences[0]["custom_fields"] =
        nlohmann::json::array({{{"key", "trainer_metadata"}, {"value", "{}"}}});
    // Cleared last, because the marking above needs the first building to be there.
    if (!withBuildings) options.dataset.buildings.clear();
    return options;
}

// Inside the building's outline and inside its geofence, and a point far from both.
constexpr platform::LocationCoordinate2D kInGeofence{43.30135, -2.9105};
constexpr platform::LocationCoordinate2D kFarAway{43.4, -2.8};

// Each kind of call has its own list, so the order within a kind can be checked but not the order
// between kinds.
struct GeofenceRecorder : OBNGeofenceBuildingDetectorDelegate {
    void didTransitionToBuilding(const std::optional<std::string>& building) override {
        transitions.push_back(building);
    }
    void didChangeToState(std::uint32_t state) override { states.push_back(state); }
    void didFailWithError(const platform::Error& error) override { errors.push_back(error); }

    std::vector<std::optional<std::string>> transitions;
    std::vector<std::uint32_t> states;
    std::vector<platform::Error> errors;
};

// Each test gets a manager on the fixture's network, with a recorder as its delegate and a beacon
// manager set. Location access is granted in the constructor, before any test body asks for a
// detector.
class DetectorManagerTest : public CloudTest {
protected:
    explicit DetectorManagerTest(fixture::FixtureServer::Options options = accountWithDetectionGeofence())
        : CloudTest(std::move(options)) {
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
    }

    void SetUp() override {
        configureWithApiKey();
        manager->setDelegate(recorder);
        manager->setBleManager(OBNBeaconManager::make());
    }

    // Takes a plain number instead of a named detector, so a test can also ask for one that does
    // not exist.
    static OBNLocationRequest requestFor(std::int64_t detector) {
        OBNLocationRequest request;
        request.outdoorLocationOptions->buildingDetector = detector;
        return request;
    }

    // Drains the executor after the fix, so whatever it set off has been reported before the next
    // line of the test.
    void feed(platform::LocationCoordinate2D coordinate) {
        platform::Location fix;
        fix.coordinate = coordinate;
        fix.horizontalAccuracy = 5.0;
        platform::LocationHardware::shared().updateLocations({fix});
        executor.runUntilIdle();
    }
    // The reading goes into the shared buffer on the main queue, and sync returns only once it is
    // there. It is stamped with the time of the call, so a test advances the clock first to have
    // it heard later.
    void hear(std::uint16_t major, std::uint16_t minor) {
        platform::DispatchQueue::main().sync([&] {
            OBNSensorsBuffer::sharedBuffer().addBleReading(
                std::make_shared<OBNBleData>(OBNBleData{{makeBeacon(major, minor, -70)}, OBNCurrentDate()}));
        });
    }
    // A detector appears only after its downloads, so this waits for one of the asked type. A cast
    // of the still empty pointer gives null, which keeps the wait going. The final drain lets work
    // queued at the start finish.
    template <class Detector>
    std::shared_ptr<Detector> preparedDetector() {
        runUntil([&] { return std::dynamic_pointer_cast<Detector>(manager->currentDetector) != nullptr; });
        executor.runUntilIdle();
        return std::dynamic_pointer_cast<Detector>(manager->currentDetector);
    }
    // Compares whole lines, so a test must give the exact text.
    bool saidOnConsole(const std::string& line) const {
        return std::find(consoleLines.begin(), consoleLines.end(), line) != consoleLines.end();
    }

    // The order of these members matters: the manager is built from the repository, which
    // therefore has to be initialized first.
    std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::make(network);
    std::shared_ptr<OBNBuildingDetectorManager> manager = std::make_shared<OBNBuildingDetectorManager>(repository);
    std::shared_ptr<DetectionRecorder> recorder = std::make_shared<DetectionRecorder>();
};

TEST_F(DetectorManagerTest, GpsDetectionDownloadsTheBuildingsOnceAndReportsAsTheManager) {
    // 7 names no detector, and the console line below shows the fallback to GPS.
    manager->detectWithLocationRequest(requestFor(7));
    auto detector = preparedDetector<OBNGPSBasedBuildingDetector>();
    EXPECT_TRUE(saidOnConsole("Orbena>>> Unknown value selected as building detector. Building detector will be GPS."));
    ASSERT_EQ(detector->candidateBuildings.size(), 1u);

    // The far fix gives outdoor and the near one building 101, in that order.
    feed(kFarAway);
    feed(kInGeofence);
    EXPECT_EQ(recorder->detections, (std::vector<DetectionRecorder::Detection>{kOutdoor, indoorIn("101")}));
    // The detector reports to the manager, which passes the result on under its own name, so the
    // delegate never has to know which detector is at work.
    EXPECT_EQ(recorder->senders.back(), manager.get());

    // Again, with the GPS detector asked for by name: the kept detector and its buildings serve.
    const auto buildingRequests = requestsTo("/api/v1/projects").size();
    manager->stopDetecting();
    manager->detectWithLocationRequest(requestFor(OBNOutdoorLocationOptions::kOBNGPS));
    executor.runUntilIdle();
    EXPECT_EQ(manager->currentDetector, detector);
    EXPECT_EQ(requestsTo("/api/v1/projects").size(), buildingRequests);
    feed(kInGeofence);
    EXPECT_EQ(recorder->detections.back(), indoorIn("101"));

    // After a stop, a late answer is not forwarded.
    manager->stopDetecting();
    const auto reported = recorder->detections.size();
    // Calls the manager the way the detector would, to imitate an answer that was already on its
    // way at the stop.
    manager->buildingDetector(*detector, kOBNEnvironmentOutdoor, std::nullopt);
    EXPECT_EQ(recorder->detections.size(), reported);
}

TEST_F(DetectorManagerTest, AFailedBuildingDownloadIsReportedAndNoDetectorStarts) {
    server.failNext("/api/v1/projects", 500);
    // A default request leads to the GPS detector, as the console line expected below tells.
    manager->detectWithLocationRequest(OBNLocationRequest());
    runUntil([&] { return !recorder->errors.empty(); });
    EXPECT_EQ(manager->currentDetector, nullptr);
    EXPECT_TRUE(saidOnConsole(
        "Orbena >>> Failed to bulk download buildings for gps detector. Building detector can not be started."));
}

TEST_F(DetectorManagerTest, AnApiVersionFailureIsReportedAndNoScansDetectorStarts) {
    server.failNext("/api/v1/model", 500);
    manager->detectWithLocationRequest(requestFor(OBNOutdoorLocationOptions::kOBNBLE));
    runUntil([&] { return !recorder->errors.empty(); });
    // The HTTP status of the failed request reaches the delegate as the error's code. Unlike the
    // 404 used further down, a 500 does not start the download of every model.
    EXPECT_EQ(recorder->errors[0].code, 500);
    EXPECT_EQ(manager->currentDetector, nullptr);
}

TEST_F(DetectorManagerTest, BeaconScansAgainstTheCloudsMappingFindTheBuilding) {
    manager->detectWithLocationRequest(requestFor(OBNOutdoorLocationOptions::kOBNBLE));
    // Checked before waiting for the detector: beacon scanning starts with the request, not after
    // the downloads.
    EXPECT_TRUE(manager->bleManager->isRunning());
    auto detector = preparedDetector<OBNScansBasedBuildingDetector>();
    EXPECT_EQ(detector->candidateBuildings, std::vector<std::string>{"101"});
    // A second database object with the default path sees the stored mapping, so it was written to
    // the file and not just held by the manager.
    EXPECT_TRUE(OBNDBManager().existsValidDatabaseWithBuildingIds({"101"}));
    EXPECT_TRUE(saidOnConsole("Orbena >> Finished downloading mapping buildings-aps"));

    // Nothing is heard in the first five seconds, which gives outdoor. The beacon heard after that
    // makes the next evaluation name building 101.
    executor.advanceBy(5.0);
    hear(2, 1);
    executor.advanceBy(5.0);
    EXPECT_EQ(recorder->detections, (std::vector<DetectionRecorder::Detection>{kOutdoor, indoorIn("101")}));
    EXPECT_EQ(recorder->senders.back(), manager.get());
}

TEST_F(DetectorManagerTest, OnTheFirstApiVersionTheDatabaseIsBuiltFromEveryModel) {
    server.failNext("/api/v1/model", 404);  // how the first version answers the mapping
    manager->detectWithLocationRequest(requestFor(OBNOutdoorLocationOptions::kOBNBLE));
    auto detector = preparedDetector<OBNScansBasedBuildingDetector>();
    EXPECT_EQ(detector->candidateBuildings, std::vector<std::string>{"101"});
    EXPECT_TRUE(saidOnConsole("Orbena >>> Finished creating DB and inserting APs data."));
    // Three of the four identifiers belong to building 101 and "9" to none, hence a count of 3.
    EXPECT_EQ(OBNDBManager().selectMatchesWithBuildingsIdentifiers({"101"}, {"10001", "10002", "20001", "9"}),
              (std::vector<OBNBuildingMatch>{{"101", 3}}));
}

TEST_F(DetectorManagerTest, WithoutBeaconsTheGeofenceDetectorGivesTheBuilding) {
    OBNLocationRequest request = requestFor(OBNOutdoorLocationOptions::kOBNBLE);
    // Both switches are needed for the geofence detector; with GPS off it is not activated.
    request.useGps = true;
    request.outdoorLocationOptions->useGeofencesInBuildingSelector = true;
    manager->detectWithLocationRequest(request);
    auto detector = preparedDetector<OBNScansBasedBuildingDetector>();
    ASSERT_NE(detector->geofenceBuildingDetector, nullptr);
    // The geofence detector gets ready on its own, possibly after the scans detector that holds
    // it. Without this wait the fix below could arrive before it is detecting.
    runUntil([&] { return detector->geofenceBuildingDetector->state() == OBNGeofenceBuildingDetector::kDetecting; });

    // The first five seconds bring neither beacon nor fix and give outdoor. The fix then lets the
    // geofence detector name the building although no beacon was ever heard.
    executor.advanceBy(5.0);
    feed(kInGeofence);
    executor.advanceBy(5.0);
    EXPECT_EQ(recorder->detections, (std::vector<DetectionRecorder::Detection>{kOutdoor, indoorIn("101")}));
    EXPECT_TRUE(saidOnConsole("Orbena >>> Detected environment with Geofences: indoor BuildingId->101"));
    // Once its building has been used, the geofence detector is stopped.
    EXPECT_EQ(detector->geofenceBuildingDetector->state(), OBNGeofenceBuildingDetector::kStopped);
}

TEST_F(DetectorManagerTest, TheGeofenceDetectorKeepsItsFirstRequestAndItsLastBuilding) {
    OBNLocationRequest request;
    request.useGps = true;
    request.outdoorLocationOptions->useGeofencesInBuildingSelector = true;
    EXPECT_TRUE(OBNGeofenceBuildingDetector::shouldBeActivated(request));
    // GPS stays off in the request used below. The detector still starts, because calling it
    // directly does not go through shouldBeActivated.
    request.useGps = false;
    EXPECT_FALSE(OBNGeofenceBuildingDetector::shouldBeActivated(request));

    auto geofences = std::make_shared<OBNGeofenceBuildingDetector>(repository);
    auto listener = std::make_shared<GeofenceRecorder>();
    geofences->delegate = listener;
    request.outdoorLocationOptions->computeInterval = 0;
    geofences->startWithLocationRequest(request);
    OBNLocationRequest second = request;
    // The second request gets options of its own. Through a shared pointer the 9000 would also
    // show in the first request, and the check for 0 below could not tell which one was kept.
    second.outdoorLocationOptions = std::make_shared<OBNOutdoorLocationOptions>();
    second.outdoorLocationOptions->computeInterval = 9000;
    geofences->startWithLocationRequest(second);
    runUntil([&] { return geofences->state() == OBNGeofenceBuildingDetector::kDetecting; });
    EXPECT_EQ(geofences->locationRequest->outdoorLocationOptions->computeInterval, 0);
    ASSERT_EQ(geofences->geofences.size(), 1u);

    feed(kInGeofence);
    feed(kFarAway);  // in no geofence: the building stays
    EXPECT_EQ(geofences->detectedBuilding(), "101");
    geofences->stop();
    EXPECT_EQ(geofences->detectedBuilding(), std::nullopt);
    // Starting twice adds no further states: 1 while it prepares, 2 once it detects, 0 after the
    // stop.
    EXPECT_EQ(listener->states, (std::vector<std::uint32_t>{1, 2, 0}));
    // The empty entry comes before the first building and again at the stop. The far fix adds
    // none, since leaving the geofence does not clear the building.
    EXPECT_EQ(listener->transitions, (std::vector<std::optional<std::string>>{std::nullopt, "101", std::nullopt}));
}

// Runs the same setup against an account without buildings; only the server's options differ.
class EmptyAccountTest : public DetectorManagerTest {
protected:
    EmptyAccountTest() : DetectorManagerTest(accountWithDetectionGeofence(false)) {}
};

TEST_F(EmptyAccountTest, TheModelDownloadCompletesWithNoCandidatesAndDetectionSaysOutdoor) {
    // The 404 leads to the download of every model, of which there are none here. That must still
    // count as finished, or no detector would ever appear and the wait below would not be met.
    server.failNext("/api/v1/model", 404);
    manager->detectWithLocationRequest(requestFor(OBNOutdoorLocationOptions::kOBNBLE));
    auto detector = preparedDetector<OBNScansBasedBuildingDetector>();
    EXPECT_TRUE(detector->candidateBuildings.empty());
    // A beacon is heard, but with no candidate buildings it can match nothing, so the one
    // evaluation says outdoor and reports no error.
    hear(1, 1);
    executor.advanceBy(5.0);
    EXPECT_EQ(recorder->detections, std::vector<DetectionRecorder::Detection>{kOutdoor});
    EXPECT_TRUE(recorder->errors.empty());
}

}  // namespace
